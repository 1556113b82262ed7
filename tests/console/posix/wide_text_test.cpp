// SPDX-License-Identifier: MIT
// The table of texts in code page 65001 (tests/support/wide_text_table.hpp)
// on the stand-in: the model read back through copy_screen_cells, and what
// the bytes it drew show, replayed in libvterm.
#include "console/console.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/memory_console.hpp"
#include "tests/support/wide_text_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <termios.h>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace test_support {

// Each case of the table is played through the console's free functions by one shared helper and
// then checked from two sides. One test reads the cells back with copy_screen_cells; the other
// feeds the bytes the device collected to a libvterm terminal and reads its cells. Both compare
// with the same expected runs and cursor, so a model that is right but drawn wrongly still fails.
// Each test builds its MemoryConsole before the helper runs, because the helper is handed no
// console.
void PrintTo(const WideTextCase& c, std::ostream* out) { *out << c.name; }

}  // namespace test_support

namespace {

using test_support::Then;
using test_support::WideTextCase;

// Returns void because the ASSERT macros leave by a plain return. A failed one ends only this
// function; the calling test goes on to its own checks.
void run(const WideTextCase& c) {
    ASSERT_TRUE(console::set_code_page(65001));
    console::set_window(1, 1, static_cast<std::uint8_t>(c.window_right), 25);
    console::move_cursor(c.column, c.row);
    console::put_string(c.text);
    switch (c.then) {
    case Then::nothing: break;
    case Then::overwrite_second_cell:
        console::move_cursor(2, 1);
        console::put_string("x");
        break;
    // Columns 1 to 10 of row 1 go to a block starting at column 3 of row 2, so column 10 lands in
    // column 12.
    case Then::move_to_row_2_column_3: console::move_text(1, 1, 10, 1, 3, 2); break;
    case Then::copy_clear_paste: {
        std::array<console::ScreenCell, 10> cells{};
        ASSERT_NE(console::copy_screen_cells(1, 1, 10, 1, cells.data()), 0);
        // Without the clear, cells left from the first writing could pass for pasted ones.
        console::clear_window();
        ASSERT_NE(console::paste_screen_cells(1, 1, 10, 1, cells.data()), 0);
        break;
    }
    }
}

// A cell's code points as copy_screen_cells gives them: "" for a right half.
std::u32string code_points(const console::ScreenCell& cell) {
    std::u32string points;
    // Unused places in the array are zero; a cell holding only zeros gives "".
    for (char32_t c : cell.character)
        if (c != 0) points += c;
    return points;
}

// What libvterm shows in a cell, the same way: "" for the right half of a
// wide character, " " for a cell nothing was written in.
std::u32string shown_points(const test_support::EmulatedTerminal& terminal, int column, int row) {
    const VTermScreenCell cell = terminal.cell(column, row);
    if (cell.chars[0] == static_cast<std::uint32_t>(-1)) return U"";
    // A blank of the model reads as a space, so an unwritten cell must too for both tests to share
    // one table.
    if (cell.chars[0] == 0) return U" ";
    std::u32string points;
    for (std::uint32_t c : cell.chars) {
        if (c == 0) break;
        points += static_cast<char32_t>(c);
    }
    return points;
}

class WideText : public testing::TestWithParam<WideTextCase> {};

TEST_P(WideText, TheModelHoldsTheCells) {
    const WideTextCase& c = GetParam();
    test_support::MemoryConsole memory;
    run(c);
    EXPECT_EQ(console::cursor_column(), c.cursor_column);
    EXPECT_EQ(console::cursor_row(), c.cursor_row);
    for (const test_support::CellsFrom& run_of : c.expected) {
        // Both edges are inclusive: two cells from column 3 are read as columns 3 to 4.
        const auto count = static_cast<int>(run_of.cells.size());
        std::vector<console::ScreenCell> cells(run_of.cells.size());
        ASSERT_NE(
            console::copy_screen_cells(run_of.column, run_of.row, run_of.column + count - 1, run_of.row, cells.data()),
            0);
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(code_points(cells[static_cast<std::size_t>(k)]), run_of.cells[static_cast<std::size_t>(k)])
                << "row " << run_of.row << ", column " << run_of.column + k;
    }
}

TEST_P(WideText, TheTerminalShowsTheCells) {
    const WideTextCase& c = GetParam();
    test_support::MemoryConsole memory;
    run(c);
    // Bytes still held back would be missing from the replay.
    memory.stand_in.flush_output();
    test_support::EmulatedTerminal terminal(25, 80);
    const termios& mode = memory.device.mode;
    // A real terminal's driver turns "\n" into "\r\n" under these two flags. The device holds the
    // bytes as written, so the emulator has to add the return itself.
    terminal.line_feed_returns = (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
    terminal.catch_up(memory.device.output);
    for (const test_support::CellsFrom& run_of : c.expected) {
        for (std::size_t k = 0; k < run_of.cells.size(); ++k) {
            // The table counts from 1 and libvterm from 0.
            const int column = run_of.column + static_cast<int>(k) - 1;
            EXPECT_EQ(shown_points(terminal, column, run_of.row - 1), run_of.cells[k])
                << "row " << run_of.row << ", column " << column + 1;
        }
    }
    const VTermPos cursor = terminal.cursor();
    EXPECT_EQ(cursor.col + 1, c.cursor_column);
    EXPECT_EQ(cursor.row + 1, c.cursor_row);
}

INSTANTIATE_TEST_SUITE_P(Texts, WideText, testing::ValuesIn(test_support::wide_text_cases()),
                         [](const testing::TestParamInfo<WideTextCase>& param) { return param.param.name; });

}  // namespace
