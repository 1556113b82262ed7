// SPDX-License-Identifier: MIT
// The exact bytes of every sequence the stand-in sends, builder by builder.
#include "console/posix/terminal_sequences.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace console::posix;

TEST(TerminalSequences, EachBuilderSendsExactlyItsBytes) {
    struct Case {
        const char* name;
        // A std::function rather than a plain function pointer, as some of the lambdas capture
        // red_on_blue.
        std::function<void(std::string&)> build;
        const char* bytes;
    };
    // Foreground 91 and background 44. Some rows use it as the colours in force, others as the
    // colours wanted.
    const DrawnColours red_on_blue{91, 44};
    // Rows and columns go in counted from 0 and out counted from 1, and a 1 is left off where
    // nothing follows it: (11, 0) sends 12 alone, while (0, 6) needs 1;7. Counts go out unchanged,
    // again without a lone 1. The sign of a scroll picks its direction, so -7 sends 7T.
    const Case cases[] = {
        {"reset colours", [](std::string& out) { append_reset_colours(out); }, "\x1b[0m"},
        {"to the defaults", [&](std::string& out) { append_colour_sequence(out, red_on_blue, default_colours); },
         "\x1b[0m"},
        {"foreground and background",
         [&](std::string& out) { append_colour_sequence(out, default_colours, red_on_blue); }, "\x1b[91;44m"},
        {"foreground alone",
         [&](std::string& out) {
             // Background 44 is already in force, so only the foreground goes out.
             append_colour_sequence(out, red_on_blue, {32, 44});
         },
         "\x1b[32m"},
        {"background alone",
         [&](std::string& out) {
             // 49 is the default background. The foreground stays 91, so the full reset, sent when
             // both go to the defaults, would lose it.
             append_colour_sequence(out, red_on_blue, {91, 49});
         },
         "\x1b[49m"},
        {"no change", [&](std::string& out) { append_colour_change(out, red_on_blue, red_on_blue); }, ""},
        {"hidden cursor", [](std::string& out) { append_cursor_shape(out, false, true); }, "\x1b[?25l"},
        {"block cursor", [](std::string& out) { append_cursor_shape(out, true, true); }, "\x1b[?25h\x1b[2 q"},
        {"underline cursor", [](std::string& out) { append_cursor_shape(out, true, false); }, "\x1b[?25h\x1b[4 q"},
        {"default cursor", [](std::string& out) { append_default_cursor(out); }, "\x1b[?25h\x1b[0 q"},
        {"home", [](std::string& out) { append_cursor_position(out, 0, 0); }, "\x1b[H"},
        {"start of a row", [](std::string& out) { append_cursor_position(out, 11, 0); }, "\x1b[12H"},
        {"a column of the first row", [](std::string& out) { append_cursor_position(out, 0, 6); }, "\x1b[1;7H"},
        {"far position", [](std::string& out) { append_cursor_position(out, 1023, 199); }, "\x1b[1024;200H"},
        {"up one", [](std::string& out) { append_cursor_up(out, 1); }, "\x1b[A"},
        {"down", [](std::string& out) { append_cursor_down(out, 12); }, "\x1b[12B"},
        {"right", [](std::string& out) { append_cursor_right(out, 3); }, "\x1b[3C"},
        {"left one", [](std::string& out) { append_cursor_left(out, 1); }, "\x1b[D"},
        {"first column", [](std::string& out) { append_cursor_column(out, 0); }, "\x1b[G"},
        {"column", [](std::string& out) { append_cursor_column(out, 41); }, "\x1b[42G"},
        {"first row", [](std::string& out) { append_cursor_row(out, 0); }, "\x1b[d"},
        {"row", [](std::string& out) { append_cursor_row(out, 24); }, "\x1b[25d"},
        {"scroll region", [](std::string& out) { append_scroll_region(out, 2, 19); }, "\x1b[3;20r"},
        {"whole screen region", [](std::string& out) { append_whole_screen_region(out); }, "\x1b[r"},
        {"scroll up one", [](std::string& out) { append_scroll(out, 1); }, "\x1b[S"},
        {"scroll down", [](std::string& out) { append_scroll(out, -7); }, "\x1b[7T"},
        {"clear screen", [](std::string& out) { append_clear_screen(out); }, "\x1b[r\x1b[H\x1b[2J"},
        {"erase below", [](std::string& out) { append_erase_below(out); }, "\x1b[J"},
        {"erase line", [](std::string& out) { append_erase_line(out); }, "\x1b[K"},
        {"erase one cell", [](std::string& out) { append_erase_cells(out, 1); }, "\x1b[X"},
        {"erase cells", [](std::string& out) { append_erase_cells(out, 40); }, "\x1b[40X"},
        {"insert one line", [](std::string& out) { append_insert_lines(out, 1); }, "\x1b[L"},
        {"insert lines", [](std::string& out) { append_insert_lines(out, 3); }, "\x1b[3L"},
        {"delete one line", [](std::string& out) { append_delete_lines(out, 1); }, "\x1b[M"},
        {"delete lines", [](std::string& out) { append_delete_lines(out, 12); }, "\x1b[12M"},
    };
    for (const Case& c : cases) {
        // With something in front, a builder that overwrites the string fails. The row with no
        // change must leave just the x.
        std::string out = "x";  // builders append
        c.build(out);
        EXPECT_EQ(out, std::string("x") + c.bytes) << c.name << ": " << test_support::visible(out);
    }
}

// Only the step to the right is built here; the table above shows up, down and left in the same
// form with another final letter.
TEST(TerminalSequences, AStepsLengthIsItsBytes) {
    // Values on both sides of a change in digits, and 1, which sends no number: 1 gives 3 bytes, 2
    // and 9 give 4, 10 and 99 give 5, 100 gives 6 and 1023 gives 7.
    for (int count : {1, 2, 9, 10, 99, 100, 1023}) {
        std::string out;
        append_cursor_right(out, count);
        EXPECT_EQ(cursor_step_length(count), out.size()) << count;
    }
}

// The drawing weighs CUP, CHA and VPA by these lengths before it builds
// one: each must be the length of the bytes the move sends.
TEST(TerminalSequences, APlacesLengthIsItsBytes) {
    struct Case {
        const char* name;
        std::size_t length;
        const char* bytes;
    };
    // Lengths follow the numbers as sent, one above the arguments: column 8 goes out as 9 and
    // takes 4 bytes, column 9 as 10 and takes 5. (9, 99) becomes 10;100, 9 bytes in all.
    const Case cases[] = {
        {"home", cursor_position_length(0, 0), "\x1b[H"},
        {"start of a row", cursor_position_length(11, 0), "\x1b[12H"},
        {"a column of the first row", cursor_position_length(0, 6), "\x1b[1;7H"},
        {"row and column of two digits", cursor_position_length(9, 99), "\x1b[10;100H"},
        {"far position", cursor_position_length(1023, 199), "\x1b[1024;200H"},
        {"first column", cursor_column_length(0), "\x1b[G"},
        {"column", cursor_column_length(8), "\x1b[9G"},
        {"column of two digits", cursor_column_length(9), "\x1b[10G"},
        {"first row", cursor_row_length(0), "\x1b[d"},
        {"row", cursor_row_length(24), "\x1b[25d"},
        {"row of four digits", cursor_row_length(1023), "\x1b[1024d"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.length, std::string(c.bytes).size()) << c.name;
}

// A console colour's red and blue bits trade places on a terminal; 15 on
// 0 is the terminal's own colours, and background 0 its own background.
TEST(TerminalSequences, ConsoleColoursAsTerminalColours) {
    struct Case {
        std::uint16_t attribute;
        DrawnColours colours;
    };
    // The low four bits are the foreground and the next four the background, each with 1 for blue,
    // 4 for red and 8 for bright. 0x0C is bright red, 90 + 1 = 91. 0x1F is 15 on 1, not on 0, so
    // it is spelled out as 97 and 44. 0xC7 has bright red behind, 100 + 1 = 101. The bit above the
    // low byte in 0x10F changes nothing.
    const Case cases[] = {{0x0F, default_colours}, {0x01, {34, 49}}, {0x04, {31, 49}},  {0x0C, {91, 49}},
                          {0x09, {94, 49}},        {0x1F, {97, 44}}, {0xC7, {37, 101}}, {0x10F, default_colours}};
    // A failure shows the attribute in decimal: 0x1F reads as 31.
    for (const Case& c : cases) EXPECT_EQ(colours_of(c.attribute), c.colours) << c.attribute;
}

}  // namespace
