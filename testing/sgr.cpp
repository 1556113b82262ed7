// SPDX-License-Identifier: MIT
#include "testing/sgr.hpp"

namespace sgr {
namespace {

// Code 39, the terminal's own foreground, counts here too, so it replaces an earlier colour.
bool is_foreground(int code) { return (code >= 30 && code <= 37) || code == 39 || (code >= 90 && code <= 97); }
bool is_background(int code) { return (code >= 40 && code <= 47) || code == 49 || (code >= 100 && code <= 107); }

}  // namespace

// Parameters act from left to right on the colours passed in: "0;31;44" first resets to 39 and 49,
// then leaves 31 on 44.
void apply(Colours& colours, std::string_view parameters) {
    for (;;) {
        const std::size_t end = parameters.find(';');
        int code = 0;
        // An empty parameter leaves the code at 0, so ESC[m resets as ESC[0m does.
        for (char c : parameters.substr(0, end)) code = code * 10 + (c - '0');
        if (code == 0)
            colours = Colours{};
        else if (is_foreground(code))
            colours.foreground = code;
        else if (is_background(code))
            colours.background = code;
        if (end == std::string_view::npos) return;
        parameters.remove_prefix(end + 1);
    }
}

}  // namespace sgr
