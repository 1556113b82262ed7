// SPDX-License-Identifier: MIT
// What the code pages promise, as tables that run on the stand-in in the
// POSIX build (read back from a terminal emulator) and on a real console in
// the Windows build (read back with the console's wide-character read), so
// that characters are compared, not bytes. Every expected character is
// written out by hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace code_page_examples {

// Bytes written in a page, and the characters a console then shows for
// them, as UTF-8. Where Wine's console holds other characters, `on_wine`
// has them and `wine_departure` says why.
struct Shown {
    std::string name;
    std::uint32_t page;
    std::string bytes;
    std::string shows;
    std::string on_wine{};
    std::string wine_departure{};
};

const std::vector<Shown>& shown_table();

// UTF-8 text and what from_utf8 gives for it in a page.
struct Converted {
    std::string name;
    std::uint32_t page;
    std::string text;
    std::string bytes;
};

// Chosen cases: frames, accents, signs a page lacks, glyphs, ill-formed
// UTF-8.
const std::vector<Converted>& from_utf8_table();

// Every character of pages 437, 850 and 1252 (from the hand-written tables
// of tests/support/code_page_tables.hpp), one case each, and one outside
// them all.
std::vector<Converted> every_character();

// Pages set_code_page refuses: UTF-8, the symbolic pages, the East Asian
// pages of two bytes a character, a page whose ASCII half is not ASCII
// (EBCDIC), one with combining accents, and pages no system has.
inline constexpr std::uint32_t refused_pages[] = {0, 1, 932, 936, 949, 950, 37, 1258, 12345, 4000000000};

// The code points of UTF-8 text, read by the test's own decoder (the text
// is the test's own and well formed).
std::u32string code_points(std::string_view utf8);

}  // namespace code_page_examples
