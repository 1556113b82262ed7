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
