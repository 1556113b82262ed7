// SPDX-License-Identifier: MIT
#include "tests/support/transcript.hpp"
#include "testing/sgr.hpp"

#include <sstream>

namespace test_support {
namespace {

// Console colour from terminal colour: blue and red bits swap back.
int console_colour(int terminal) { return (terminal & 0b1010) | ((terminal & 1) << 2) | ((terminal >> 2) & 1); }

// The console's colours for the SGR codes in force: the terminal's own
// are the normal 15 on 0.
struct Colours {
    int foreground = 15;
    int background = 0;
    bool operator==(const Colours&) const = default;
};

// Bright codes are tested first, and 39 or 49 falls through to `own`. Code 94 becomes 94 - 90 + 8
// = 12, which console_colour turns into 9.
int console_colour_of_code(int code, int first, int bright_first, int own) {
    if (code >= bright_first) return console_colour(code - bright_first + 8);
    if (code >= first && code < first + 8) return console_colour(code - first);
    return own;
}

// Code 39 and code 97 both give 15, so a switch between them leaves no mark in the transcript.
Colours console_colours(const sgr::Colours& codes) {
    return {console_colour_of_code(codes.foreground, 30, 90, 15), console_colour_of_code(codes.background, 40, 100, 0)};
}

std::string mark(const Colours& colours) {
    std::ostringstream out;
    out << '{' << colours.foreground;
    if (colours.background != 0) out << '/' << colours.background;
    out << '}';
    return out.str();
}

}  // namespace

std::string transcript(std::string_view bytes) {
    std::string out;
    bool marked = false;
    Colours last_mark;
    sgr::for_each_shown_byte(bytes, [&](char byte, const sgr::Colours& codes) {
        const Colours current = console_colours(codes);
        // `marked` forces a mark before the first byte even when it is 15 on 0. Colours are
        // compared only at shown bytes, so changes with no text between them leave one mark at
        // most.
        if (!marked || !(current == last_mark)) {
            out += mark(current);
            last_mark = current;
            marked = true;
        }
        out += byte;
    });
    return out;
}

std::string shown(std::string_view pieces) {
    std::string out;
    std::string_view last_mark;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i] == '{') {
            // Every '{' is read as the start of a mark, so pieces need a closing '}' and no braces
            // in their text.
            std::size_t end = pieces.find('}', i);
            std::string_view mark = pieces.substr(i, end - i + 1);
            // Marks are compared as written: "{15}a{15}b{9}c" becomes "{15}ab{9}c", but {15/0}
            // would not match {15}.
            if (mark != last_mark) out += mark;
            last_mark = mark;
            i = end;
            continue;
        }
        out += pieces[i];
    }
    return out;
}

}  // namespace test_support
