// SPDX-License-Identifier: MIT
// The registry's main menu as the calls that draw it, for the benchmarks
// that set it beside ncurses: the library's side makes the registry's own
// print_colored calls (registry/main_menu.cpp, then the prompt), ncurses'
// side the same texts in the same colours with its own calls.
#pragma once

#include "tests/support/registry_texts.hpp"

#include <curses.h>

#include <string>
#include <vector>

namespace bench {

// One print_colored call: text (code page 1252), repeat, colour, line breaks.
struct MenuLine {
    std::string text;
    int repeat;
    int colour;
    int line_breaks;
};

inline constexpr int rule_colour = 9;

// show_main_menu, then the main prompt.
inline std::vector<MenuLine> main_menu_lines() {
    namespace texts = registry_texts;
    return {
        {"=", static_cast<int>(texts::rule_length), rule_colour, 1},
        {texts::option_1, 1, 15, 0},
        {texts::create_account, 1, 10, 1},
        {texts::option_2, 1, 15, 0},
        {texts::show_account, 1, 10, 1},
        {texts::option_3, 1, 15, 0},
        {texts::end_program, 1, 12, 1},
        {"-", static_cast<int>(texts::rule_length), rule_colour, 1},
        {texts::main_prompt, 1, 10, 0},
    };
}

// ---- ncurses' side ----------------------------------------------------------------

// The colour pair of a console colour: pair n shows colour n (bit 0 blue,
// bit 1 green, bit 2 red, bit 3 bright) on the default background, as the
// library draws it; colour 15 is the terminal's default, pair 0.
inline int peer_pair(int colour) { return colour == 15 ? 0 : colour; }

inline int terminal_colour(int colour) { return (colour & 0b1010) | ((colour & 1) << 2) | ((colour >> 2) & 1); }

// After start_color and use_default_colors.
inline void peer_init_pairs() {
    for (int colour = 1; colour < 15; ++colour)
        init_pair(static_cast<short>(colour), static_cast<short>(terminal_colour(colour)), -1);
}

// print_colored with ncurses' calls: the text in its colour, the line
// breaks, back to the default colours. The locale must be a UTF-8 one.
inline void peer_print_colored(const MenuLine& line) {
    attrset(COLOR_PAIR(peer_pair(line.colour)));
    const std::string text = registry_texts::utf8(line.text);
    for (int i = 0; i < line.repeat; ++i) addstr(text.c_str());
    for (int i = 0; i < line.line_breaks; ++i) addch('\n');
    attrset(A_NORMAL);
}

}  // namespace bench
