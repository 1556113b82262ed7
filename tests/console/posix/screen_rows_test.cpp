// SPDX-License-Identifier: MIT
// The rows of the terminal's record and of the model, moved without moving
// their cells: what they hold after each move, written out by hand.
#include "console/posix/cell_rows.hpp"
#include "console/posix/sliding_cells.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console::posix {
namespace {

using records::Cell;

// One letter a row, every cell of the row that letter.
CellRows lettered(std::int32_t columns, const std::string& letters) {
    CellRows rows;
    rows.assign(columns, static_cast<std::int32_t>(letters.size()), Cell{' ', 15});
    for (std::int32_t row = 0; row < rows.rows(); ++row)
        for (std::int32_t column = 0; column < columns; ++column)
            rows.row_to_write(row)[column] = Cell{static_cast<std::uint8_t>(letters[row]), 15};
    return rows;
}

// Each row's first cell, top first.
std::string letters_of(const CellRows& rows) {
    std::string letters;
    for (std::int32_t row = 0; row < rows.rows(); ++row) letters += static_cast<char>(rows.row(row)[0].character);
    return letters;
}

TEST(CellRows, ShiftsMoveRowsAsATerminalScrollsThem) {
    struct Case {
        std::int32_t top, bottom, count;
        std::string after;
    };
    const Case cases[] = {
        {0, 4, 1, "bcde "}, {0, 4, 2, "cde  "},  {0, 4, -1, " abcd"},
        {1, 3, 1, "acd e"}, {1, 3, -2, "a  be"}, {0, 4, 5, "     "},
    };
    for (const Case& c : cases) {
        CellRows rows = lettered(3, "abcde");
        rows.shift(c.top, c.bottom, c.count, Cell{' ', 15});
        EXPECT_EQ(letters_of(rows), c.after) << c.top << ".." << c.bottom << " by " << c.count;
        // Every cell of a row moved with it; the rows brought in are blank throughout.
        for (std::size_t k = 0; k < rows.size(); ++k)
            EXPECT_EQ(rows[k].character, static_cast<std::uint8_t>(c.after[k / 3])) << k;
    }
}

TEST(CellRows, ATryTakenBackLeavesTheRowsAsBeforeAndAKeptOneStays) {
    CellRows rows = lettered(4, "abcd");
    const std::vector<Cell> before(rows.begin(), rows.end());
    rows.try_out();
    rows.shift(0, 3, 1, Cell{' ', 15});
    rows.row_to_write(0)[2] = Cell{'x', 12};
    rows.row_to_write(3)[0] = Cell{'y', 12};
    EXPECT_EQ(letters_of(rows), "bcdy");
    rows.take_back();
    EXPECT_EQ(rows, before);
    // Tried again after taking back, and kept.
    rows.shift(0, 3, -1, Cell{' ', 15});
    rows.row_to_write(1)[1] = Cell{'z', 12};
    rows.keep();
    EXPECT_EQ(letters_of(rows), " abc");
    EXPECT_EQ(rows[4 + 1], (Cell{'z', 12}));
    EXPECT_EQ(rows[4 + 0], (Cell{'a', 15}));
}

// Two tries, the first set aside: taking the second back and bringing the
// first back leaves what the first left, whichever rows each wrote.
TEST(CellRows, ATrySetAsideComesBackOnceTheNextIsTakenBack) {
    CellRows rows = lettered(2, "abcd");
    rows.try_out();
    rows.shift(0, 3, 1, Cell{' ', 15});
    rows.row_to_write(1)[1] = Cell{'x', 12};
    const std::vector<Cell> first(rows.begin(), rows.end());
    rows.set_aside();
    EXPECT_EQ(letters_of(rows), "abcd");
    rows.shift(1, 2, -1, Cell{' ', 15});
    rows.row_to_write(0)[0] = Cell{'y', 12};
    rows.row_to_write(3)[0] = Cell{'z', 12};
    EXPECT_EQ(letters_of(rows), "y bz");
    rows.take_back();
    rows.bring_back();
    rows.keep();
    EXPECT_EQ(letters_of(rows), "bcd ");
    EXPECT_EQ(rows, first);
    EXPECT_EQ(rows[2 + 1], (Cell{'x', 12}));
}

// A run of cells scrolled up a row at a time, far past the room its store
// has, holds after each slide what it would hold had every cell been moved.
TEST(SlidingCells, ARunSlidFarPastItsStoreHoldsTheRowsBelow) {
    constexpr std::size_t width = 3;
    constexpr std::size_t height = 4;
    std::vector<Cell> expected(width * height);
    for (std::size_t k = 0; k < expected.size(); ++k) expected[k] = Cell{static_cast<std::uint8_t>(k / width), 15};
    SlidingCells cells(expected);
    for (std::uint8_t row = static_cast<std::uint8_t>(height); row < 40; ++row) {
        cells.slide(width, Cell{row, 7});
        expected.erase(expected.begin(), expected.begin() + width);
        expected.insert(expected.end(), width, Cell{row, 7});
        ASSERT_EQ(std::vector<Cell>(cells), expected) << "after the row " << int{row};
        ASSERT_EQ(cells.size(), width * height);
    }
}

}  // namespace
}  // namespace console::posix
