// SPDX-License-Identifier: MIT
// Bytes sent to a terminal: what the library writes for one screen or one
// operation, on a terminal in memory, beside the fewest bytes that could show
// the same thing.
#include "bench/console_in_place.hpp"
#include "bench/table.hpp"
#include "console/console.hpp"
#include "registry/registry.hpp"
#include "testing/sgr.hpp"

#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// ---- The fewest bytes for a coloured text ------------------------------------

int digits(int code) { return code >= 100 ? 3 : 2; }

// The shortest SGR sequence from one pair of colours to another: ESC [ m
// for the defaults, else ESC [ with only the codes that change, then m.
std::size_t shortest_sgr(const sgr::Colours& from, const sgr::Colours& to) {
    if (from == to) return 0;
    if (to == sgr::Colours{}) return 3;
    std::size_t length = 3;
    if (from.foreground != to.foreground) length += digits(to.foreground);
    if (from.background != to.background) length += digits(to.background);
    if (from.foreground != to.foreground && from.background != to.background) length += 1;
    return length;
}

// The text a terminal received, each character in the colours it was shown
// in, written again with nothing but its characters and one shortest SGR
// sequence wherever the colours of the text change. A line break shows no
// colour, so it needs none.
std::size_t fewest_bytes_for(std::string_view sent) {
    sgr::Colours drawn;
    std::size_t bytes = 0;
    sgr::for_each_shown_byte(sent, [&](char byte, const sgr::Colours& colours) {
        if (byte != '\n') {
            bytes += shortest_sgr(drawn, colours);
            drawn = colours;
        }
        ++bytes;
    });
    return bytes;
}

// ---- Measurements ---------------------------------------------------------------

void main_menu_screen() {
    bench::MemoryTerminal terminal;
    registry::show_main_menu();
    const std::size_t sent = terminal.bytes_sent();
    const std::size_t floor = fewest_bytes_for(terminal.device.output);
    bench::print_row("bytes: main menu screen", bench::with_unit(sent, "B"),
                     bench::with_unit(floor, "B") + " (text + 1 SGR a colour change)",
                     static_cast<double>(floor) / sent);
}

// Scrolling the terminal by one line: the window is as tall as the
// terminal, so its region is the whole screen and ESC [ S alone does it.
constexpr std::size_t scroll_region_bytes = 3;

// A full-width 80 x 25 window full of text: 24 rows of 80 characters, the
// bottom row left empty with the cursor at its start.
std::string row_of_text(int row) {
    std::string text(80, ' ');
    for (int column = 0; column < 80; ++column) text[column] = static_cast<char>('a' + (row + column) % 26);
    return text;
}

void fill_all_but_the_bottom_row() {
    console::set_window(1, 1, 80, 25);
    for (int row = 0; row < 24; ++row) console::put_string(row_of_text(row).c_str());
}

template <typename Operation>
std::size_t bytes_of(bench::MemoryTerminal& terminal, Operation operation) {
    const std::size_t before = terminal.bytes_sent();
    operation();
    return terminal.bytes_sent() - before;
}

void scroll_by_a_line_of_text() {
    bench::MemoryTerminal terminal;
    fill_all_but_the_bottom_row();
    const std::string line = row_of_text(24);
    const std::size_t sent = bytes_of(terminal, [&] { console::put_string(line.c_str()); });
    const std::size_t floor = scroll_region_bytes + line.size();
    bench::print_row("bytes: scroll, 80-char line put on the bottom row", bench::with_unit(sent, "B"),
                     bench::with_unit(floor, "B") + " (ESC[S + the line)", static_cast<double>(floor) / sent);
}

void scroll_by_put_char() {
    bench::MemoryTerminal terminal;
    fill_all_but_the_bottom_row();
    console::put_string(row_of_text(24).substr(0, 79).c_str());
    const std::size_t sent = bytes_of(terminal, [] { console::put_char('#'); });
    const std::size_t floor = scroll_region_bytes + 1;
    bench::print_row("bytes: scroll, put_char in the bottom-right cell", bench::with_unit(sent, "B"),
                     bench::with_unit(floor, "B") + " (ESC[S + the char)", static_cast<double>(floor) / sent);
}

void scroll_by_delete_line() {
    bench::MemoryTerminal terminal;
    fill_all_but_the_bottom_row();
    console::put_string(row_of_text(24).substr(0, 79).c_str());
    console::move_cursor(1, 1);
    const std::size_t sent = bytes_of(terminal, [] { console::delete_line(); });
    const std::size_t floor = scroll_region_bytes;
    bench::print_row("bytes: scroll, delete_line at row 1", bench::with_unit(sent, "B"),
                     bench::with_unit(floor, "B") + " (ESC[S; the new row is blank)",
                     static_cast<double>(floor) / sent);
}

// 1 MiB of text through the whole-screen window in pieces of 79 characters,
// so that pieces and rows never line up and the window keeps scrolling.
void text_through_a_scrolling_window() {
    bench::MemoryTerminal terminal;
    console::set_window(1, 1, 80, 25);
    constexpr std::size_t total = 1 << 20;
    std::string piece(79, ' ');
    const std::size_t before = terminal.bytes_sent();
    std::size_t written = 0;
    for (std::size_t n = 0; written < total; ++n) {
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('!' + (n + i) % 94);
        console::put_string(piece.c_str());
        written += piece.size();
    }
    const double per_character = static_cast<double>(terminal.bytes_sent() - before) / written;
    bench::print_row("bytes: per char, 1 MiB of put_string, scrolling 80x25 window",
                     bench::number(per_character) + " B", "1 B", 1.0 / per_character);
}

}  // namespace

int main() {
    main_menu_screen();
    scroll_by_a_line_of_text();
    scroll_by_put_char();
    scroll_by_delete_line();
    text_through_a_scrolling_window();
    return 0;
}
