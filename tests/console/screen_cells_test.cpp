// SPDX-License-Identifier: MIT
// The screen-cell copies in a page of one byte a character: each cell gives
// its byte's character, and a paste takes each character to its byte.
#include "console/console.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

#include <array>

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
