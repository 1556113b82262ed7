// SPDX-License-Identifier: MIT
// The texts written in page 65001 on Wine's console, as plain data: each
// one's UTF-8 bytes, the cells a terminal shows it in (a base and the marks
// that join it; an empty cell for the right half of a wide character),
// written out by hand, and, where Wine's console departs from that, the
// departure in a few words.
#pragma once

#include <string>
#include <vector>

namespace utf8_texts {

struct Text {
    const char* name;
    std::string bytes;
    std::vector<std::u32string> cells;
    const char* wine_departure;  // "" where Wine's console shows what a terminal does
};

// Wine's console gives every UTF-16 unit a cell of its own, as it comes:
// it measures no widths and joins no marks.
inline constexpr const char* one_unit_a_cell =
    "Wine's console gives a wide character one cell and a mark a cell of its own";

// A character beyond the BMP is its two surrogates there, one a cell, and
// writing over one leaves the other.
inline constexpr const char* surrogates_alone =
    "Wine's console keeps the other surrogate of a character written over by half";

inline std::vector<Text> texts() {
    return {
        {"Portuguese", "a\xC3\xA7\xC3\xA3o", {U"a", U"\u00E7", U"\u00E3", U"o"}, ""},
        {"Greek",
         "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1",
         {U"\u03A9", U"\u03BC", U"\u03AD", U"\u03B3", U"\u03B1"},
         ""},
        {"CJK", "\xE4\xB8\xAD\xE6\x96\x87", {U"\u4E2D", U"", U"\u6587", U""}, one_unit_a_cell},
        {"Hangul", "\xED\x95\x9C\xEA\xB5\xAD", {U"\uD55C", U"", U"\uAD6D", U""}, one_unit_a_cell},
        // Its two surrogates take the two cells it takes on a terminal.
        {"an emoji", "\xF0\x9F\x98\x80", {U"\U0001F600", U""}, surrogates_alone},
        {"combining marks",
         "e\xCC\x81"
         "a\xCC\x83\xCC\x81",
         {U"e\u0301", U"a\u0303\u0301"},
         one_unit_a_cell},
        {"a zero-width joiner sequence",
         "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB",
         {U"\U0001F469\u200D", U"", U"\U0001F4BB", U""},
         one_unit_a_cell},
        // Each maximal ill-formed part is one U+FFFD: a stray byte, a
        // character cut short, an overlong form's two bytes.
        {"ill-formed bytes",
         "a\xFF"
         "b\xE4\xB8"
         "c\xC0\x80",
         {U"a", U"\uFFFD", U"b", U"\uFFFD", U"c", U"\uFFFD", U"\uFFFD"},
         ""},
    };
}

}  // namespace utf8_texts
