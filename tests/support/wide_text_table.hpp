// SPDX-License-Identifier: MIT
// One table of texts in code page 65001, each written in a text window and
// then changed, with the cells it must leave, written out by hand. Plain
// data, so that each platform's harness runs the same table: the stand-in
// (the model read back, and the terminal it drew, replayed in libvterm) and
// a console that holds the cells itself.
//
// Each case, from a program's start: set_code_page(65001), set_window(1, 1,
// window_right, 25), move_cursor(column, row), put_string(text), then:
//   overwrite_second_cell   move_cursor(2, 1), put_string("x");
//   move_to_row_2_column_3  move_text(1, 1, 10, 1, 3, 2);
//   copy_clear_paste        copy_screen_cells(1, 1, 10, 1, cells),
//                           clear_window(), paste_screen_cells(1, 1, 10, 1,
//                           cells);
// after which cursor_column() and cursor_row() give the cursor, and each
// run of `cells` lies from (column, row) on, in window coordinates. A
// cell is its code points, the base first; "" is the right half of the
// wide character on its left, " " a blank. The widths are Unicode's East
// Asian widths, as utf8proc and libvterm both give them for these texts.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct CellsFrom {
    int row;
    int column;
    std::vector<std::u32string> cells;
};

struct WideTextCase {
    enum class Then { nothing, overwrite_second_cell, move_to_row_2_column_3, copy_clear_paste };
    const char* name;
    const char* text;  // UTF-8
    int window_right;
    int column;
    int row;
    Then then;
    int cursor_column;
    int cursor_row;
    std::vector<CellsFrom> expected;
};

using Then = WideTextCase::Then;

// Portuguese, Greek, CJK, Hangul, an emoji, a combining accent, a man and a
// woman joined by U+200D, and ill-formed bytes (E4 B8 broken off by 'b', a
// lone FF): at the left edge, across the right edge of an 80-column window
// and of a 20-column one, at the bottom row (one scroll), overwritten by
// half, moved by move_text, copied out and pasted back.
inline const std::vector<WideTextCase>& wide_text_cases() {
    // One case a line, as the table reads best.
    // clang-format off
    static const std::vector<WideTextCase> cases{
        {"portuguese_at_the_left_edge", "Ol\xC3\xA1", 80, 1, 1, Then::nothing, 4, 1, {{1, 1, {U"O", U"l", U"á", U" "}}}},
        {"portuguese_across_the_80_column_edge", "Ol\xC3\xA1", 80, 80, 1, Then::nothing, 3, 2, {{1, 80, {U"O"}}, {2, 1, {U"l", U"á", U" "}}}},
        {"portuguese_across_the_20_column_edge", "Ol\xC3\xA1", 20, 20, 1, Then::nothing, 3, 2, {{1, 20, {U"O"}}, {2, 1, {U"l", U"á", U" "}}, {1, 21, {U" "}}}},
        {"portuguese_at_the_bottom_row", "Ol\xC3\xA1", 80, 80, 25, Then::nothing, 3, 25, {{24, 80, {U"O"}}, {25, 1, {U"l", U"á", U" "}}}},
        {"portuguese_overwritten_by_half", "Ol\xC3\xA1", 80, 1, 1, Then::overwrite_second_cell, 3, 1, {{1, 1, {U"O", U"x", U"á", U" "}}}},
        {"portuguese_moved_by_move_text", "Ol\xC3\xA1", 80, 1, 1, Then::move_to_row_2_column_3, 4, 1, {{1, 1, {U" ", U" ", U" ", U" "}}, {2, 1, {U" ", U" ", U"O", U"l", U"á", U" "}}}},
        {"portuguese_copied_and_pasted_back", "Ol\xC3\xA1", 80, 1, 1, Then::copy_clear_paste, 4, 1, {{1, 1, {U"O", U"l", U"á", U" "}}}},
        {"greek_at_the_left_edge", "\xCE\xB1\xCE\xB2\xCE\xB3", 80, 1, 1, Then::nothing, 4, 1, {{1, 1, {U"α", U"β", U"γ", U" "}}}},
        {"greek_across_the_80_column_edge", "\xCE\xB1\xCE\xB2\xCE\xB3", 80, 80, 1, Then::nothing, 3, 2, {{1, 80, {U"α"}}, {2, 1, {U"β", U"γ", U" "}}}},
        {"greek_across_the_20_column_edge", "\xCE\xB1\xCE\xB2\xCE\xB3", 20, 20, 1, Then::nothing, 3, 2, {{1, 20, {U"α"}}, {2, 1, {U"β", U"γ", U" "}}, {1, 21, {U" "}}}},
        {"greek_at_the_bottom_row", "\xCE\xB1\xCE\xB2\xCE\xB3", 80, 80, 25, Then::nothing, 3, 25, {{24, 80, {U"α"}}, {25, 1, {U"β", U"γ", U" "}}}},
        {"greek_overwritten_by_half", "\xCE\xB1\xCE\xB2\xCE\xB3", 80, 1, 1, Then::overwrite_second_cell, 3, 1, {{1, 1, {U"α", U"x", U"γ", U" "}}}},
        {"greek_moved_by_move_text", "\xCE\xB1\xCE\xB2\xCE\xB3", 80, 1, 1, Then::move_to_row_2_column_3, 4, 1, {{1, 1, {U" ", U" ", U" ", U" "}}, {2, 1, {U" ", U" ", U"α", U"β", U"γ", U" "}}}},
        {"greek_copied_and_pasted_back", "\xCE\xB1\xCE\xB2\xCE\xB3", 80, 1, 1, Then::copy_clear_paste, 4, 1, {{1, 1, {U"α", U"β", U"γ", U" "}}}},
        {"cjk_at_the_left_edge", "\xE4\xB8\xAD\xE6\x96\x87", 80, 1, 1, Then::nothing, 5, 1, {{1, 1, {U"中", U"", U"文", U"", U" "}}}},
        {"cjk_across_the_80_column_edge", "\xE4\xB8\xAD\xE6\x96\x87", 80, 80, 1, Then::nothing, 5, 2, {{1, 80, {U" "}}, {2, 1, {U"中", U"", U"文", U"", U" "}}}},
        {"cjk_across_the_20_column_edge", "\xE4\xB8\xAD\xE6\x96\x87", 20, 20, 1, Then::nothing, 5, 2, {{1, 20, {U" "}}, {2, 1, {U"中", U"", U"文", U"", U" "}}, {1, 21, {U" "}}}},
        {"cjk_at_the_bottom_row", "\xE4\xB8\xAD\xE6\x96\x87", 80, 80, 25, Then::nothing, 5, 25, {{24, 80, {U" "}}, {25, 1, {U"中", U"", U"文", U"", U" "}}}},
        {"cjk_overwritten_by_half", "\xE4\xB8\xAD\xE6\x96\x87", 80, 1, 1, Then::overwrite_second_cell, 3, 1, {{1, 1, {U" ", U"x", U"文", U"", U" "}}}},
        {"cjk_moved_by_move_text", "\xE4\xB8\xAD\xE6\x96\x87", 80, 1, 1, Then::move_to_row_2_column_3, 5, 1, {{1, 1, {U" ", U" ", U" ", U" ", U" "}}, {2, 1, {U" ", U" ", U"中", U"", U"文", U"", U" "}}}},
        {"cjk_copied_and_pasted_back", "\xE4\xB8\xAD\xE6\x96\x87", 80, 1, 1, Then::copy_clear_paste, 5, 1, {{1, 1, {U"中", U"", U"文", U"", U" "}}}},
        {"hangul_at_the_left_edge", "\xED\x95\x9C\xEA\xB8\x80", 80, 1, 1, Then::nothing, 5, 1, {{1, 1, {U"한", U"", U"글", U"", U" "}}}},
        {"hangul_across_the_80_column_edge", "\xED\x95\x9C\xEA\xB8\x80", 80, 80, 1, Then::nothing, 5, 2, {{1, 80, {U" "}}, {2, 1, {U"한", U"", U"글", U"", U" "}}}},
        {"hangul_across_the_20_column_edge", "\xED\x95\x9C\xEA\xB8\x80", 20, 20, 1, Then::nothing, 5, 2, {{1, 20, {U" "}}, {2, 1, {U"한", U"", U"글", U"", U" "}}, {1, 21, {U" "}}}},
        {"hangul_at_the_bottom_row", "\xED\x95\x9C\xEA\xB8\x80", 80, 80, 25, Then::nothing, 5, 25, {{24, 80, {U" "}}, {25, 1, {U"한", U"", U"글", U"", U" "}}}},
        {"hangul_overwritten_by_half", "\xED\x95\x9C\xEA\xB8\x80", 80, 1, 1, Then::overwrite_second_cell, 3, 1, {{1, 1, {U" ", U"x", U"글", U"", U" "}}}},
        {"hangul_moved_by_move_text", "\xED\x95\x9C\xEA\xB8\x80", 80, 1, 1, Then::move_to_row_2_column_3, 5, 1, {{1, 1, {U" ", U" ", U" ", U" ", U" "}}, {2, 1, {U" ", U" ", U"한", U"", U"글", U"", U" "}}}},
        {"hangul_copied_and_pasted_back", "\xED\x95\x9C\xEA\xB8\x80", 80, 1, 1, Then::copy_clear_paste, 5, 1, {{1, 1, {U"한", U"", U"글", U"", U" "}}}},
        {"emoji_at_the_left_edge", "\xF0\x9F\x98\x80", 80, 1, 1, Then::nothing, 3, 1, {{1, 1, {U"😀", U"", U" "}}}},
        {"emoji_across_the_80_column_edge", "\xF0\x9F\x98\x80", 80, 80, 1, Then::nothing, 3, 2, {{1, 80, {U" "}}, {2, 1, {U"😀", U"", U" "}}}},
        {"emoji_across_the_20_column_edge", "\xF0\x9F\x98\x80", 20, 20, 1, Then::nothing, 3, 2, {{1, 20, {U" "}}, {2, 1, {U"😀", U"", U" "}}, {1, 21, {U" "}}}},
        {"emoji_at_the_bottom_row", "\xF0\x9F\x98\x80", 80, 80, 25, Then::nothing, 3, 25, {{24, 80, {U" "}}, {25, 1, {U"😀", U"", U" "}}}},
        {"emoji_overwritten_by_half", "\xF0\x9F\x98\x80", 80, 1, 1, Then::overwrite_second_cell, 3, 1, {{1, 1, {U" ", U"x", U" "}}}},
        {"emoji_moved_by_move_text", "\xF0\x9F\x98\x80", 80, 1, 1, Then::move_to_row_2_column_3, 3, 1, {{1, 1, {U" ", U" ", U" "}}, {2, 1, {U" ", U" ", U"😀", U"", U" "}}}},
        {"emoji_copied_and_pasted_back", "\xF0\x9F\x98\x80", 80, 1, 1, Then::copy_clear_paste, 3, 1, {{1, 1, {U"😀", U"", U" "}}}},
        {"combining_at_the_left_edge", "e\xCC\x81", 80, 1, 1, Then::nothing, 2, 1, {{1, 1, {U"e\u0301", U" "}}}},
        {"combining_across_the_80_column_edge", "e\xCC\x81", 80, 80, 1, Then::nothing, 1, 2, {{1, 80, {U"e\u0301"}}, {2, 1, {U" "}}}},
        {"combining_across_the_20_column_edge", "e\xCC\x81", 20, 20, 1, Then::nothing, 1, 2, {{1, 20, {U"e\u0301"}}, {2, 1, {U" "}}, {1, 21, {U" "}}}},
        {"combining_at_the_bottom_row", "e\xCC\x81", 80, 80, 25, Then::nothing, 1, 25, {{24, 80, {U"e\u0301"}}, {25, 1, {U" "}}}},
        {"combining_overwritten_by_half", "e\xCC\x81", 80, 1, 1, Then::overwrite_second_cell, 3, 1, {{1, 1, {U"e\u0301", U"x", U" "}}}},
        {"combining_moved_by_move_text", "e\xCC\x81", 80, 1, 1, Then::move_to_row_2_column_3, 2, 1, {{1, 1, {U" ", U" "}}, {2, 1, {U" ", U" ", U"e\u0301", U" "}}}},
        {"combining_copied_and_pasted_back", "e\xCC\x81", 80, 1, 1, Then::copy_clear_paste, 2, 1, {{1, 1, {U"e\u0301", U" "}}}},
        {"joiner_at_the_left_edge", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 80, 1, 1, Then::nothing, 5, 1, {{1, 1, {U"👨\u200D", U"", U"👩", U"", U" "}}}},
        {"joiner_across_the_80_column_edge", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 80, 80, 1, Then::nothing, 5, 2, {{1, 80, {U" "}}, {2, 1, {U"👨\u200D", U"", U"👩", U"", U" "}}}},
        {"joiner_across_the_20_column_edge", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 20, 20, 1, Then::nothing, 5, 2, {{1, 20, {U" "}}, {2, 1, {U"👨\u200D", U"", U"👩", U"", U" "}}, {1, 21, {U" "}}}},
        {"joiner_at_the_bottom_row", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 80, 80, 25, Then::nothing, 5, 25, {{24, 80, {U" "}}, {25, 1, {U"👨\u200D", U"", U"👩", U"", U" "}}}},
        {"joiner_overwritten_by_half", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 80, 1, 1, Then::overwrite_second_cell, 3, 1, {{1, 1, {U" ", U"x", U"👩", U"", U" "}}}},
        {"joiner_moved_by_move_text", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 80, 1, 1, Then::move_to_row_2_column_3, 5, 1, {{1, 1, {U" ", U" ", U" ", U" ", U" "}}, {2, 1, {U" ", U" ", U"👨\u200D", U"", U"👩", U"", U" "}}}},
        {"joiner_copied_and_pasted_back", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 80, 1, 1, Then::copy_clear_paste, 5, 1, {{1, 1, {U"👨\u200D", U"", U"👩", U"", U" "}}}},
        {"ill_formed_at_the_left_edge", "a\xE4\xB8" "b\xFF", 80, 1, 1, Then::nothing, 5, 1, {{1, 1, {U"a", U"\uFFFD", U"b", U"\uFFFD", U" "}}}},
        {"ill_formed_across_the_80_column_edge", "a\xE4\xB8" "b\xFF", 80, 80, 1, Then::nothing, 4, 2, {{1, 80, {U"a"}}, {2, 1, {U"\uFFFD", U"b", U"\uFFFD", U" "}}}},
        {"ill_formed_across_the_20_column_edge", "a\xE4\xB8" "b\xFF", 20, 20, 1, Then::nothing, 4, 2, {{1, 20, {U"a"}}, {2, 1, {U"\uFFFD", U"b", U"\uFFFD", U" "}}, {1, 21, {U" "}}}},
        {"ill_formed_at_the_bottom_row", "a\xE4\xB8" "b\xFF", 80, 80, 25, Then::nothing, 4, 25, {{24, 80, {U"a"}}, {25, 1, {U"\uFFFD", U"b", U"\uFFFD", U" "}}}},
        {"ill_formed_overwritten_by_half", "a\xE4\xB8" "b\xFF", 80, 1, 1, Then::overwrite_second_cell, 3, 1, {{1, 1, {U"a", U"x", U"b", U"\uFFFD", U" "}}}},
        {"ill_formed_moved_by_move_text", "a\xE4\xB8" "b\xFF", 80, 1, 1, Then::move_to_row_2_column_3, 5, 1, {{1, 1, {U" ", U" ", U" ", U" ", U" "}}, {2, 1, {U" ", U" ", U"a", U"\uFFFD", U"b", U"\uFFFD", U" "}}}},
        {"ill_formed_copied_and_pasted_back", "a\xE4\xB8" "b\xFF", 80, 1, 1, Then::copy_clear_paste, 5, 1, {{1, 1, {U"a", U"\uFFFD", U"b", U"\uFFFD", U" "}}}},
    };
    // clang-format on
    return cases;
}

}  // namespace test_support
