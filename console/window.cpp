// SPDX-License-Identifier: MIT
// The text window: its cursor, clearing, line moves and the wrapped, scrolled
// output. All the state is text_info; the console only ever sees screen-buffer
// positions worked out from it at the moment of each call.
//
// Positions are worked out in 32-bit signed arithmetic from the byte fields:
// a sum such as window_left + cursor_x - 1 must neither wrap to a byte nor
// to 16 bits, or it would name a real but wrong cell of the buffer.
#include "console/character_width.hpp"
#include "console/console.hpp"
#include "console/formatting.hpp"
#include "console/low_16.hpp"
#include "console/platform.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace console {

namespace {

// ---- Geometry ---------------------------------------------------------------

// The number of columns (or rows) from `first` to `last` inclusive, worked
// out as it is stored: wrapped to a byte. Edges out of order give a wide
// window (right 10, left 29: 238 columns) whose cells past the screen
// buffer's edge are never written; the one span a byte cannot hold, 256,
// wraps to 0 and is empty.
std::uint8_t span_of(std::uint8_t first, std::uint8_t last) { return static_cast<std::uint8_t>(last - first + 1); }

// A window of no columns or no rows takes no output and nothing in it moves.
bool window_takes_output() { return text_info.window_width > 0 && text_info.window_height > 0; }

platform::Coord screen_cell(std::int32_t x, std::int32_t y) {
    return {text_info.window_left + x - 1, text_info.window_top + y - 1};
}

// From the origin and the stored width and height rather than the right and
// bottom edges: a window whose edges were given out of order spans its wrapped
// width from its left edge, for its line moves as for its output.
platform::Rect window_rect() {
    return {text_info.window_left, text_info.window_top, text_info.window_left + text_info.window_width - 1,
            text_info.window_top + text_info.window_height - 1};
}

platform::Cell blank() { return {' ', text_info.attribute}; }

// How many of the `count` cells from `start` along its row lie inside the
// screen buffer. The console runs a fill or a write on into the next row at
// the buffer's right edge; a window that reaches past that edge must not spill
// into the rows below it, so its runs stop there instead.
std::int32_t cells_inside(platform::Coord start, std::int32_t count) {
    const platform::Coord size = platform::console().screen_size();
    if (start.row < 0 || start.row >= size.row || start.column < 0 || start.column >= size.column) {
        return 0;
    }
    return std::clamp(count, 0, size.column - start.column);
}

// ---- Blanking -------------------------------------------------------------------

void blank_run(platform::Coord start, std::int32_t length) {
    const std::int32_t count = cells_inside(start, length);
    if (count == 0) {
        return;
    }
    platform::console().fill_characters(' ', count, start);
    platform::console().fill_attributes(text_info.attribute, count, start);
}

void blank_window_row(std::int32_t y) { blank_run(screen_cell(1, y), text_info.window_width); }

// ---- Writing --------------------------------------------------------------------

// Hands `count` bytes to the console at the stored cursor, which is placed
// first. Whatever part of them would fall outside the screen buffer is not
// written: the console would put it at the start of the next row, or, with a
// cursor it could not place, wherever its own cursor stood.
void write_at_cursor(const char* bytes, std::int32_t count) {
    move_cursor(text_info.cursor_x, text_info.cursor_y);
    const std::int32_t inside = cells_inside(screen_cell(text_info.cursor_x, text_info.cursor_y), count);
    if (inside > 0) {
        platform::console().write_console(bytes, static_cast<std::size_t>(inside));
    }
}

void scroll_window_up() { move_text(1, 2, text_info.window_width, text_info.window_height, 1, 1); }

// Moves the stored cursor on by `count` columns; past the right edge it goes
// to the start of the next row, and past the bottom row it stays on the bottom
// row while the window scrolls up one line. The console's cursor is not
// placed again: the next write places it.
void advance_cursor(std::int32_t count) {
    const std::int32_t column = text_info.cursor_x + count;
    if (column <= text_info.window_width) {
        text_info.cursor_x = static_cast<std::uint8_t>(column);
        return;
    }
    text_info.cursor_x = static_cast<std::uint8_t>(column - text_info.window_width);
    if (text_info.cursor_y + 1 <= text_info.window_height) {
        text_info.cursor_y = static_cast<std::uint8_t>(text_info.cursor_y + 1);
    } else {
        scroll_window_up();
    }
}

// The room left on the cursor's row. Recomputed for each piece: right after a
// wrap it is the whole row.
std::int32_t room_on_row() { return std::max(text_info.window_width - text_info.cursor_x + 1, 0); }

// A screen-buffer cell from window coordinates worked out in 16 bits, as the
// console takes them: the sum with the window origin wraps too.
platform::Coord screen_cell_16(std::int32_t x, std::int32_t y) {
    return {low_16(text_info.window_left + low_16(x) - 1), low_16(text_info.window_top + low_16(y) - 1)};
}

// ---- Text in page 65001 ------------------------------------------------------------
//
// There the window counts cells, not bytes: a character takes the cells its
// width says, a wide one that does not fit before the right edge goes whole
// to the next row (the cell left blank), and a mark of width 0 joins the
// character written before it, wherever the window's cursor went since.
// What the window hands the console is always whole, well-formed
// characters: a character's bytes split across two calls wait for the
// rest, and an ill-formed part goes as the replacement character.

bool in_utf8_page() { return platform::console().code_page().number == code_pages::utf8_page; }

struct Utf8Window {
    code_pages::Utf8Reader reader;
    bool has_last = false;  // where the last character written lies, for a mark that follows
    platform::Coord last{};
    std::int32_t last_cells = 0;
};

Utf8Window& utf8_window() {
    static Utf8Window window;
    return window;
}

void write_mark(char32_t mark) {
    std::string bytes;
    code_pages::append_utf8(mark, bytes);
    Utf8Window& window = utf8_window();
    if (!window.has_last) {
        write_at_cursor(bytes.data(), 0);
        platform::console().write_console(bytes.data(), bytes.size());
        return;
    }
    const platform::Coord size = platform::console().screen_size();
    platform::Coord after{window.last.column + window.last_cells, window.last.row};
    if (after.column >= size.column) after = {0, after.row + 1};
    if (after.row >= size.row) return;
    platform::console().set_cursor_position(after);
    platform::console().write_console(bytes.data(), bytes.size());
    platform::console().set_cursor_position(screen_cell(text_info.cursor_x, text_info.cursor_y));
}

void put_utf8_character(char32_t character) {
    const std::int32_t cells = character_cells(character);
    if (cells == 0) {
        write_mark(character);
        return;
    }
    if (cells > room_on_row()) {
        blank_run(screen_cell(text_info.cursor_x, text_info.cursor_y), room_on_row());
        advance_cursor(room_on_row());
    }
    std::string bytes;
    code_pages::append_utf8(character, bytes);
    const platform::Coord at = screen_cell(text_info.cursor_x, text_info.cursor_y);
    move_cursor(text_info.cursor_x, text_info.cursor_y);
    if (cells_inside(at, cells) == cells) platform::console().write_console(bytes.data(), bytes.size());
    const bool scrolls =
        text_info.cursor_x + cells > text_info.window_width && text_info.cursor_y >= text_info.window_height;
    advance_cursor(cells);
    Utf8Window& window = utf8_window();
    window.has_last = true;
    window.last = {at.column, scrolls ? at.row - 1 : at.row};  // the window's scroll moved it up with the rest
    window.last_cells = cells;
}

void put_utf8_byte(unsigned char byte) {
    const code_pages::Utf8Reader::Taken taken = utf8_window().reader.take(byte);
    for (int k = 0; k < taken.count; ++k) put_utf8_character(taken.characters[k]);
}

}  // namespace

// ---- Cursor and window ---------------------------------------------------------

// A mark written after any other call than put_char or put_string joins
// the cell before the cursor, as the console joins it.
void move_cursor(std::int32_t x, std::int32_t y) {
    utf8_window().has_last = false;
    if (x <= 0 || y <= 0 || x > text_info.window_width || y > text_info.window_height) {
        return;
    }
    text_info.cursor_x = static_cast<std::uint8_t>(x);
    text_info.cursor_y = static_cast<std::uint8_t>(y);
    platform::console().set_cursor_position(screen_cell(x, y));
}

std::int32_t cursor_column() { return text_info.cursor_x; }

std::int32_t cursor_row() { return text_info.cursor_y; }

std::int32_t visible_columns() { return platform::console().visible_size().column; }

std::int32_t visible_rows() { return platform::console().visible_size().row; }

void set_window(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
    platform::HeldDrawing one_write;
    text_info.cursor_x = 1;
    text_info.cursor_y = 1;
    text_info.window_left = static_cast<std::uint8_t>(left - 1);
    text_info.window_top = static_cast<std::uint8_t>(top - 1);
    text_info.window_right = static_cast<std::uint8_t>(right - 1);
    text_info.window_bottom = static_cast<std::uint8_t>(bottom - 1);
    text_info.window_width = span_of(text_info.window_left, text_info.window_right);
    text_info.window_height = span_of(text_info.window_top, text_info.window_bottom);
    clear_window();
}

void clear_window() {
    platform::HeldDrawing one_write;
    for (std::int32_t y = 1; y <= text_info.window_height; ++y) {
        blank_window_row(y);
    }
    move_cursor(text_info.cursor_x, text_info.cursor_y);
}

void clear_to_end_of_line() {
    platform::HeldDrawing one_write;
    if (!window_takes_output()) {
        return;
    }
    blank_run(screen_cell(text_info.cursor_x, text_info.cursor_y), room_on_row());
    move_cursor(text_info.cursor_x, text_info.cursor_y);
}

// The console moves nothing when the cursor is on the bottom row (no row lies
// below it), so that row is blanked here.
void delete_line() {
    platform::HeldDrawing one_write;
    if (!window_takes_output()) {
        return;
    }
    const platform::Rect window = window_rect();
    const platform::Rect below_cursor{window.left, window.top + text_info.cursor_y, window.right, window.bottom};
    platform::console().scroll(below_cursor, &window, screen_cell(1, text_info.cursor_y), blank());
    if (text_info.cursor_y >= text_info.window_height) {
        blank_window_row(text_info.cursor_y);
    }
    text_info.cursor_x = 1;
    move_cursor(1, text_info.cursor_y);
}

void insert_line() {
    platform::HeldDrawing one_write;
    if (!window_takes_output()) {
        return;
    }
    const platform::Rect window = window_rect();
    const platform::Rect from_cursor{window.left, window.top + text_info.cursor_y - 1, window.right, window.bottom};
    platform::console().scroll(from_cursor, &window, screen_cell(1, text_info.cursor_y + 1), blank());
    text_info.cursor_x = 1;
    move_cursor(1, text_info.cursor_y);
}

// The block's corners and the destination are worked out in 16 bits, each
// sum with the window origin included, as the console takes coordinates: a
// block whose left edge wraps below column 0 reaches from the buffer's left
// edge, and what the console cannot move there is blanked.
std::int32_t move_text(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t to_x,
                       std::int32_t to_y) {
    utf8_window().has_last = false;
    const platform::Coord first = screen_cell_16(left, top);
    const platform::Coord last = screen_cell_16(right, bottom);
    const platform::Rect block{first.column, first.row, last.column, last.row};
    platform::console().scroll(block, nullptr, screen_cell_16(to_x, to_y), blank());
    return 0;
}

// ---- Text output in the window -------------------------------------------------

std::int32_t put_char(std::int32_t c) {
    platform::HeldDrawing one_write;
    if (!window_takes_output()) {
        return 0;
    }
    const char byte = static_cast<char>(c & 0xFF);
    if (in_utf8_page()) {
        put_utf8_byte(static_cast<unsigned char>(byte));
        return 0;
    }
    write_at_cursor(&byte, 1);
    advance_cursor(1);
    return 0;
}

// A piece that ends in the last column wraps (and on the bottom row scrolls)
// at once, even when nothing follows it. An empty string still places the
// console's cursor on the stored one.
std::int32_t put_string(const char* s) {
    if (s == nullptr) return 0;
    platform::HeldDrawing one_write;
    const auto length = static_cast<std::int32_t>(std::strlen(s));
    if (!window_takes_output()) {
        return length;
    }
    if (in_utf8_page()) {
        for (std::int32_t k = 0; k < length; ++k) put_utf8_byte(static_cast<unsigned char>(s[k]));
        return length;
    }
    std::int32_t position = 0;
    do {
        const std::int32_t count = std::min(room_on_row(), length - position);
        write_at_cursor(s + position, count);
        position += count;
        advance_cursor(count);
    } while (position < length);
    return length;
}

// The buffer is zeroed and the text cut to 1023 characters rather than
// overrunning it; the count is still the whole formatted length.
std::int32_t print_formatted_list(const char* format, std::va_list values) {
    char buffer[1024] = {};
    const int count = std::vsnprintf(buffer, sizeof buffer, format, values);
    put_string(buffer);
    return count;
}

std::int32_t print_formatted(const char* format, ...) {
    va_list values;
    va_start(values, format);
    const std::int32_t count = print_formatted_list(format, values);
    va_end(values);
    return count;
}

}  // namespace console
