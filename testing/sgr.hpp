// SPDX-License-Identifier: MIT
// The colours a terminal shows text in, read from the SGR sequences sent to
// it: for the tests' transcript form and for the benchmark that weighs the
// bytes the library sends against the fewest that would show the same.
#pragma once

#include <cstddef>
#include <string_view>

namespace sgr {

// The SGR codes of the colours in force: 30 to 37 and 90 to 97 for the
// foreground, 40 to 47 and 100 to 107 for the background, 39 and 49 for the
// terminal's own.
struct Colours {
    int foreground = 39;
    int background = 49;
    bool operator==(const Colours&) const = default;
};

// The colours after one SGR sequence, given its parameters (what lies
// between ESC [ and m): the sixteen colours and the resets, the only ones
// the library sends. Other codes (bold, underline) change nothing.
void apply(Colours& colours, std::string_view parameters);

// Reads the bytes sent to a terminal: each control sequence (ESC [ up to
// its final byte) is taken out, an SGR one changing the colours, and every
// other byte goes to shown(byte, colours) with the colours it shows in.
template <typename Shown>
void for_each_shown_byte(std::string_view bytes, Shown shown) {
    Colours colours;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
            if (end < bytes.size() && bytes[end] == 'm') apply(colours, bytes.substr(i + 2, end - i - 2));
            i = end;
            continue;
        }
        shown(bytes[i], colours);
    }
}

}  // namespace sgr
