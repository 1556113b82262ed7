// SPDX-License-Identifier: MIT
// The screen-cell copies in a page of one byte a character: each cell gives
// its byte's character, and a paste takes each character to its byte.
#include "console/console.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace {

console::ScreenCell cell_of(char32_t character, std::uint16_t attribute = 15) {
    console::ScreenCell cell{};
    cell.character[0] = character;
    cell.attribute = attribute;
    return cell;
}

TEST(ScreenCellsInPage1252, CopyGivesEachBytesCharacter) {
    test_support::MemoryConsole memory;
    console::set_text_color(14);
    console::put_string("O\xE1\x80");  // O, a with an acute accent, the euro sign
    std::array<console::ScreenCell, 4> copied{};
    ASSERT_NE(console::copy_screen_cells(1, 1, 4, 1, copied.data()), 0);
    const char32_t expected[] = {U'O', U'\u00E1', U'\u20AC', U' '};
    const std::uint16_t attributes[] = {14, 14, 14, 15};
    for (std::size_t k = 0; k < copied.size(); ++k) {
        EXPECT_EQ(copied[k].character[0], expected[k]) << k;
        EXPECT_EQ(copied[k].character[1], U'\0') << k;
        EXPECT_EQ(copied[k].attribute, attributes[k]) << k;
    }
}

TEST(ScreenCellsInPage1252, PasteTakesEachCharacterToItsByte) {
    test_support::MemoryConsole memory;
    const std::array<console::ScreenCell, 4> pasted{cell_of(U'\u00E7', 0x1E), cell_of(U'\u4E2D'), cell_of(U'\u20AC'),
                                                    cell_of(U'A')};
    ASSERT_NE(console::paste_screen_cells(2, 3, 5, 3, pasted.data()), 0);
    const auto& screen = memory.stand_in.screen();
    auto at = [&](int column) { return screen.cells[static_cast<std::size_t>(2 * screen.width + column)]; };
    EXPECT_EQ(at(1).character, 0xE7u);
    EXPECT_EQ(at(1).attribute, 0x1E);
    EXPECT_EQ(at(2).character, static_cast<std::uint32_t>('?'));  // 1252 has no CJK
    EXPECT_EQ(at(3).character, 0x80u);
    EXPECT_EQ(at(4).character, static_cast<std::uint32_t>('A'));
}

TEST(ScreenCellsInPage1252, CopyThenPasteRestoresEveryByte) {
    test_support::MemoryConsole memory;
    std::array<unsigned char, 2 * 256> bytes{};
    for (int k = 0; k < 256; ++k) {
        bytes[static_cast<std::size_t>(2 * k)] = static_cast<unsigned char>(k == 0 ? 1 : k);
        bytes[static_cast<std::size_t>(2 * k + 1)] = static_cast<unsigned char>(k);
    }
    ASSERT_NE(console::paste_screen_area(1, 1, 64, 4, bytes.data()), 0);
    std::array<console::ScreenCell, 256> cells{};
    ASSERT_NE(console::copy_screen_cells(1, 1, 64, 4, cells.data()), 0);
    console::clear_window();
    ASSERT_NE(console::paste_screen_cells(1, 1, 64, 4, cells.data()), 0);
    std::array<unsigned char, 2 * 256> again{};
    ASSERT_NE(console::copy_screen_area(1, 1, 64, 4, again.data()), 0);
    EXPECT_EQ(again, bytes);
}

TEST(ScreenCellsInPage1252, ReversedEdgesTouchNothing) {
    test_support::MemoryConsole memory;
    console::ScreenCell untouched = cell_of(U'x', 7);
    EXPECT_EQ(console::copy_screen_cells(3, 1, 2, 1, &untouched), 0);
    EXPECT_EQ(untouched.character[0], U'x');
    EXPECT_EQ(console::paste_screen_cells(1, 2, 1, 1, &untouched), 0);
}

}  // namespace

namespace {

// What the model holds at row `row` (from 1), columns 1..count, read back
// through the public copy: each cell's code points, "" for a right half.
std::u32string row_cells(std::int32_t row, std::int32_t count, std::vector<std::u32string>& out) {
    std::vector<console::ScreenCell> cells(static_cast<std::size_t>(count));
    console::copy_screen_cells(1, row, count, row, cells.data());
    out.clear();
    std::u32string joined;
    for (const auto& cell : cells) {
        std::u32string points;
        for (char32_t c : cell.character)
            if (c != 0) points += c;
        out.push_back(points);
        joined += points.empty() ? U"|" : points;
    }
    return joined;
}

struct Utf8Case {
    const char* name;
    std::int32_t window_right;  // the window's right edge, from 1
    const char* text;           // UTF-8, put at (column, 1)
    std::int32_t column;
    std::int32_t cursor_column;  // after it, on row cursor_row
    std::int32_t cursor_row;
    const char32_t* row1;  // what row 1 shows from column 1, "|" for a right half
    const char32_t* row2;
};

// Written out by hand from the rules: a wide character takes two cells, a
// mark joins the cell before it, a wide character that does not fit goes
// whole to the next row.
const Utf8Case utf8_cases[] = {
    {"portuguese", 80, "Ol\xC3\xA1 a\xC3\xA7\xC3\xA3o", 1, 9, 1, U"Olá ação  ", U"          "},
    {"greek", 80, "\xCE\xB1\xCE\xB2\xCE\xB3", 1, 4, 1, U"αβγ       ", U"          "},
    {"cjk", 80, "\xE4\xB8\xAD\xE6\x96\x87", 1, 5, 1, U"中|文|      ", U"          "},
    {"hangul", 80, "\xED\x95\x9C", 1, 3, 1, U"한|        ", U"          "},
    {"emoji", 80, "\xF0\x9F\x98\x80!", 1, 4, 1, U"😀|!       ", U"          "},
    {"combining", 80, "e\xCC\x81x", 1, 3, 1, U"e\u0301x        ", U"          "},
    {"joiner", 80, "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 1, 5, 1, U"👨\u200D|👩|      ", U"          "},
    {"ill-formed", 80,
     "a\xE4\xB8"
     "b\xFF",
     1, 5, 1, U"a\uFFFDb\uFFFD      ", U"          "},
    {"wide across the 20-column edge", 20, "\xE4\xB8\xAD", 20, 3, 2, U"          ", U"中|        "},
    {"narrow at the 20-column edge", 20, "\xC3\xA7", 20, 1, 2, U"          ", U"          "},
};

void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8Cells : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Cells, ModelHoldsTheCharactersInCells) {
    const Utf8Case& c = GetParam();
    test_support::MemoryConsole memory;
    ASSERT_TRUE(console::set_code_page(65001));
    console::set_window(1, 1, static_cast<std::uint8_t>(c.window_right), 25);
    console::move_cursor(c.column, 1);
    console::put_string(c.text);
    std::vector<std::u32string> cells;
    EXPECT_EQ(console::cursor_column(), c.cursor_column);
    EXPECT_EQ(console::cursor_row(), c.cursor_row);
    if (c.column == 1) {
        EXPECT_EQ(row_cells(1, 10, cells), std::u32string(c.row1));
    } else {
        const std::u32string edge = row_cells(1, c.window_right, cells);
        EXPECT_EQ(edge.back(), c.text[0] == '\xC3' ? U'\u00E7' : U' ');
        EXPECT_EQ(row_cells(2, 10, cells), std::u32string(c.row2));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8Cells, testing::ValuesIn(utf8_cases),
                         [](const testing::TestParamInfo<Utf8Case>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace

namespace {

// The cells of row `row` (from 1), columns first..last, as code points, a
// right half as "".
std::vector<std::u32string> cells_of_row(std::int32_t row, std::int32_t first, std::int32_t last) {
    std::vector<console::ScreenCell> cells(static_cast<std::size_t>(last - first + 1));
    console::copy_screen_cells(first, row, last, row, cells.data());
    std::vector<std::u32string> out;
    for (const auto& cell : cells) {
        std::u32string points;
        for (char32_t c : cell.character)
            if (c != 0) points += c;
        out.push_back(points);
    }
    return out;
}

using Row = std::vector<std::u32string>;

TEST(Utf8Window, ACharacterSplitAcrossPutCharsIsOneCharacter) {
    test_support::MemoryConsole memory;
    ASSERT_TRUE(console::set_code_page(65001));
    console::put_char(0xE4);
    console::put_char(0xB8);
    EXPECT_EQ(console::cursor_column(), 1);
    EXPECT_EQ(cells_of_row(1, 1, 2), (Row{U" ", U" "}));
    console::put_char(0xAD);
    EXPECT_EQ(console::cursor_column(), 3);
    EXPECT_EQ(cells_of_row(1, 1, 3), (Row{U"中", U"", U" "}));
}

// A mark in a call of its own joins the character written before it, even
// where that one ended the row and the cursor went on to the next.
TEST(Utf8Window, AMarkInACallOfItsOwnJoinsTheCharacterBefore) {
    test_support::MemoryConsole memory;
    ASSERT_TRUE(console::set_code_page(65001));
    console::set_window(1, 1, 20, 5);
    console::move_cursor(20, 1);
    console::put_string("e");
    console::put_string("\xCC\x81");
    EXPECT_EQ(cells_of_row(1, 20, 21), (Row{U"e\u0301", U" "}));
    EXPECT_EQ(cells_of_row(2, 1, 1), (Row{U" "}));
    EXPECT_EQ(console::cursor_column(), 1);
    EXPECT_EQ(console::cursor_row(), 2);
}

// Once the cursor was moved, a mark joins the cell before the cursor, as
// the console joins one written there, not the character written last.
TEST(Utf8Window, AMarkAfterACursorMoveJoinsTheCellBeforeTheCursor) {
    test_support::MemoryConsole memory;
    ASSERT_TRUE(console::set_code_page(65001));
    console::put_string("ab");
    console::move_cursor(5, 1);
    console::put_string("\xCC\x81");
    EXPECT_EQ(cells_of_row(1, 1, 5), (Row{U"a", U"b", U" ", U" \u0301", U" "}));
    EXPECT_EQ(console::cursor_column(), 5);
}

TEST(Utf8Window, ClearingFromARightHalfBlanksTheWholeCharacter) {
    test_support::MemoryConsole memory;
    ASSERT_TRUE(console::set_code_page(65001));
    console::put_string("\xE4\xB8\xAD\xE6\x96\x87");
    console::move_cursor(2, 1);
    console::clear_to_end_of_line();
    EXPECT_EQ(cells_of_row(1, 1, 5), (Row{U" ", U" ", U" ", U" ", U" "}));
}

// A window narrower than the screen moves its rows alone: a wide character
// across its right edge is cut, and both halves become blanks.
TEST(Utf8Window, LineMovesOfANarrowWindowBlankTheCharactersTheyCut) {
    for (const bool inserting : {true, false}) {
        test_support::MemoryConsole memory;
        ASSERT_TRUE(console::set_code_page(65001));
        console::set_window(1, 1, 20, 5);
        console::ScreenCell wide[3]{};
        wide[0].character[0] = U'a';
        wide[1].character[0] = U'中';
        wide[0].attribute = wide[1].attribute = wide[2].attribute = 15;
        ASSERT_NE(console::paste_screen_cells(19, 3, 21, 3, wide), 0);  // a, then 中 in columns 20 and 21
        ASSERT_EQ(cells_of_row(3, 19, 21), (Row{U"a", U"中", U""}));
        console::move_cursor(1, 2);
        if (inserting) {
            console::insert_line();  // row 3 moves to row 4 inside the window
            EXPECT_EQ(cells_of_row(4, 19, 21), (Row{U"a", U" ", U" "})) << "inserting";
        } else {
            console::delete_line();  // row 3 moves to row 2 inside the window
            EXPECT_EQ(cells_of_row(2, 19, 21), (Row{U"a", U" ", U" "})) << "deleting";
        }
        EXPECT_EQ(cells_of_row(3, 20, 21), (Row{U" ", U" "})) << inserting;
    }
}

// Copied out and pasted elsewhere, a wide character whose right half the
// rectangle leaves out is pasted as a blank, and so is a right half alone.
TEST(Utf8Window, APasteOfHalfACharacterGivesABlank) {
    test_support::MemoryConsole memory;
    ASSERT_TRUE(console::set_code_page(65001));
    console::put_string("\xE4\xB8\xAD\xE6\x96\x87");  // columns 1 to 4
    console::ScreenCell cells[2]{};
    ASSERT_NE(console::copy_screen_cells(2, 1, 3, 1, cells), 0);  // 中's right half, 文's left
    ASSERT_NE(console::paste_screen_cells(1, 3, 2, 3, cells), 0);
    EXPECT_EQ(cells_of_row(3, 1, 3), (Row{U" ", U" ", U" "}));
}

// The old two-byte copy gives ASCII as it is and '?' for anything else,
// each half of a wide character included.
TEST(Utf8Window, TheTwoByteCopyGivesAsciiOrAQuestionMark) {
    test_support::MemoryConsole memory;
    ASSERT_TRUE(console::set_code_page(65001));
    console::put_string(
        "a\xC3\xA7\xE4\xB8\xAD"
        "e\xCC\x81");
    unsigned char bytes[2 * 6] = {};
    ASSERT_NE(console::copy_screen_area(1, 1, 6, 1, bytes), 0);
    const unsigned char characters[] = {'a', '?', '?', '?', '?', ' '};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(bytes[2 * k], characters[k]) << k;
}

}  // namespace
