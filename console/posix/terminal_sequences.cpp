// SPDX-License-Identifier: MIT
#include "console/posix/terminal_sequences.hpp"

#include <charconv>
#include <cstdlib>

namespace console::posix {
namespace {

// Builds terminal escape sequences as bytes appended to the caller's string; nothing is sent from
// here and no state is kept between calls. The counted moves, scrolls and line edits share one
// helper that drops a parameter of 1. The length functions work out the same byte counts without
// building anything, so a change to how a sequence is shortened has to be made in both places.
void append_number(std::string& out, int number) {
    char digits[12];
    // The longest int, -2147483648, takes 11 characters, so the buffer always suffices. to_chars
    // writes no terminator; ptr marks the end.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// Holds for numbers from 0 up: 0 gives 1, and 120 shrinks to 12, then 1, giving 3.
std::size_t digit_count(int number) {
    std::size_t count = 1;
    for (; number >= 10; number /= 10) ++count;
    return count;
}

// CSI n X, or CSI X where n is 1.
void append_counted(std::string& out, int count, char final_byte) {
    out += "\x1b[";
    if (count != 1) append_number(out, count);
    out += final_byte;
}

}  // namespace

// ---- Colours and the cursor's look ------------------------------------------------

void append_reset_colours(std::string& out) { out += "\x1b[0m"; }

// Equal colours other than the defaults would add no code and leave a bare CSI m, which terminals
// take as a reset, hence the need for them to differ.
void append_colour_sequence(std::string& out, const DrawnColours& from, const DrawnColours& to) {
    if (to == default_colours) return append_reset_colours(out);
    const bool starts_again = (from.bold && !to.bold) || (from.reverse && !to.reverse);
    // After a reset the comparison is with the defaults, so colours that did not change are sent
    // again: bold 37 on 44 to plain 31 on 44 gives CSI 0;31;44 m.
    const DrawnColours& base = starts_again ? default_colours : from;
    out += "\x1b[";
    bool first = true;
    auto code = [&](int number) {
        if (!first) out += ';';
        first = false;
        append_number(out, number);
    };
    if (starts_again) code(0);
    if (to.bold && !base.bold) code(1);
    if (to.reverse && !base.reverse) code(7);
    if (base.foreground != to.foreground) code(to.foreground);
    if (base.background != to.background) code(to.background);
    out += 'm';
}

void append_cursor_shape(std::string& out, const TerminalCapabilities& can, bool visible, bool block) {
    if (!visible) {
        if (can.cursor_visibility) out += "\x1b[?25l";
        return;
    }
    if (can.cursor_visibility) out += "\x1b[?25h";
    if (can.cursor_shape) out += block ? "\x1b[2 q" : "\x1b[4 q";
}

void append_default_cursor(std::string& out, const TerminalCapabilities& can) {
    if (can.cursor_visibility) out += "\x1b[?25h";
    if (can.cursor_shape) out += "\x1b[0 q";
}

// ---- Cursor moves ---------------------------------------------------------------------

// A parameter left out is 1: CSI H is home, CSI r H the start of row r.
void append_cursor_position(std::string& out, int row, int column) {
    out += "\x1b[";
    // A column needs the row before it, even row 0: row 0, column 4 gives CSI 1;5 H, 6 bytes.
    if (row != 0 || column != 0) append_number(out, row + 1);
    if (column != 0) {
        out += ';';
        append_number(out, column + 1);
    }
    out += 'H';
}

void append_cursor_up(std::string& out, int count) { append_counted(out, count, 'A'); }
void append_cursor_down(std::string& out, int count) { append_counted(out, count, 'B'); }
void append_cursor_right(std::string& out, int count) { append_counted(out, count, 'C'); }
void append_cursor_left(std::string& out, int count) { append_counted(out, count, 'D'); }

// The 3 bytes are ESC, [ and the final letter; a count of 12 makes 5.
std::size_t cursor_step_length(int count) { return count == 1 ? 3 : 3 + digit_count(count); }

void append_cursor_column(std::string& out, int column) { append_counted(out, column + 1, 'G'); }
void append_cursor_row(std::string& out, int row) { append_counted(out, row + 1, 'd'); }

// CSI, the numbers given, then the final byte.
std::size_t cursor_position_length(int row, int column) {
    std::size_t length = 3;
    if (row != 0 || column != 0) length += digit_count(row + 1);
    if (column != 0) length += 1 + digit_count(column + 1);
    return length;
}

// Measured after the shift to counting from 1: column 9 is sent as 10, so it takes two digits.
std::size_t cursor_column_length(int column) { return cursor_step_length(column + 1); }
std::size_t cursor_row_length(int row) { return cursor_step_length(row + 1); }

// ---- Scrolling and clearing ---------------------------------------------------------------

void append_scroll_region(std::string& out, int top, int bottom) {
    out += "\x1b[";
    append_number(out, top + 1);
    out += ';';
    append_number(out, bottom + 1);
    out += 'r';
}

void append_whole_screen_region(std::string& out) { out += "\x1b[r"; }

// The sign only picks the direction: -3 gives CSI 3 T.
void append_scroll(std::string& out, int count) { append_counted(out, std::abs(count), count > 0 ? 'S' : 'T'); }

void append_reverse_index(std::string& out) { out += "\x1bM"; }

void append_clear_screen(std::string& out) {
    append_whole_screen_region(out);
    // ED 2 leaves the cursor in place, so homing it takes a sequence of its own.
    out += "\x1b[H\x1b[2J";
}

void append_erase_below(std::string& out) { out += "\x1b[J"; }
void append_erase_line(std::string& out) { out += "\x1b[K"; }
void append_erase_cells(std::string& out, int count) { append_counted(out, count, 'X'); }

void append_insert_lines(std::string& out, int count) { append_counted(out, count, 'L'); }
void append_delete_lines(std::string& out, int count) { append_counted(out, count, 'M'); }

}  // namespace console::posix
