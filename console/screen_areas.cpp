// SPDX-License-Identifier: MIT
// Copies of screen areas to and from a program's buffer, two bytes a cell
// or a whole character a cell, and the sample text that fills one.
#include "console/screen_areas.hpp"

#include "console/console.hpp"
#include "console/low_16.hpp"
#include "console/platform.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace console {

namespace {

// ---- Bytes of a cell ----------------------------------------------------------------
//
// In a page of one byte a character, a cell's character is its byte. In
// page 65001 a character may take up to four bytes and two bytes a cell
// cannot hold it: ASCII gives its byte, anything else '?', and a byte
// pasted back that is not ASCII cannot be a character alone, so it shows
// the replacement character, as ill-formed text written does.

bool is_one_byte(const code_pages::CodePage& page) { return page.number != code_pages::utf8_page; }

unsigned char ascii_or_question_mark(std::uint32_t character) {
    return character < 0x80 ? static_cast<unsigned char>(character) : '?';
}

std::uint32_t character_of_byte(unsigned char byte) { return byte < 0x80 ? byte : code_pages::replacement_character; }

// The cells of `count` pairs of character and attribute bytes. The page is
// asked once, not once a cell, so that a screen of them is a plain copy.
void cells_of_bytes(const unsigned char* buffer, std::size_t count, bool one_byte, platform::Cell* cells) {
    if (one_byte) {
        for (std::size_t k = 0; k < count; ++k) cells[k] = {buffer[2 * k], buffer[2 * k + 1]};
        return;
    }
    for (std::size_t k = 0; k < count; ++k) cells[k] = {character_of_byte(buffer[2 * k]), buffer[2 * k + 1]};
}

// ---- Screen areas -------------------------------------------------------------------

// A rectangle given in window coordinates, placed on the screen buffer. Its
// corners (each sum with the window origin included) and its width and
// height are signed 16-bit values, as the console takes them: an area more
// than 32767 cells wide has a negative width and is empty. Only the cell
// count is then worked out in full, so it always matches width x height.
struct ScreenArea {
    platform::Rect rect;
    std::int32_t width;
    std::int32_t height;
};

ScreenArea screen_area(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    const std::int32_t l = low_16(text_info.window_left + low_16(left) - 1);
    const std::int32_t t = low_16(text_info.window_top + low_16(top) - 1);
    const std::int32_t r = low_16(text_info.window_left + low_16(right) - 1);
    const std::int32_t b = low_16(text_info.window_top + low_16(bottom) - 1);
    return {{l, t, r, b}, low_16(r - l + 1), low_16(b - t + 1)};
}

bool is_empty(const ScreenArea& area) { return area.width <= 0 || area.height <= 0; }

std::size_t cell_count(const ScreenArea& area) {
    return static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
}

// Edges reversed as given: the caller's buffer holds nothing, even where
// the same edges taken as 16 bits (32768 and 32765, say) are in order.
bool is_reversed(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return left > right || top > bottom;
}

void pack_blanks(unsigned char* out, std::int64_t count) {
    for (std::int64_t k = 0; k < count; ++k) {
        out[2 * k] = ' ';
        out[2 * k + 1] = 15;
    }
}

// Packs `width` cells of the screen buffer's row `row` from column `left` on
// as character and attribute bytes, blanks where the buffer has no cell.
// Only the part inside the buffer is read, so a far-off edge costs nothing.
// True when any of them lies inside the buffer.
bool pack_row(platform::Coord size, std::int64_t row, std::int64_t left, std::int32_t width, unsigned char* out) {
    const std::int64_t first = std::max<std::int64_t>(left, 0);
    const std::int64_t last = std::min<std::int64_t>(left + width - 1, std::int64_t{size.column} - 1);
    pack_blanks(out, width);
    if (row < 0 || row >= size.row || first > last) {
        return false;
    }
    thread_local std::vector<platform::Cell> cells;  // kept, so a copy of many rows allocates once
    cells.resize(static_cast<std::size_t>(last - first + 1));
    const platform::Rect inside{static_cast<std::int32_t>(first), static_cast<std::int32_t>(row),
                                static_cast<std::int32_t>(last), static_cast<std::int32_t>(row)};
    if (!platform::console().read_cells(inside, cells.data())) {
        return false;
    }
    unsigned char* to = out + 2 * (first - left);
    if (!is_one_byte(platform::console().code_page())) {
        for (const platform::Cell& cell : cells) {
            *to++ = ascii_or_question_mark(cell.character);
            *to++ = static_cast<unsigned char>(cell.attribute & 0xFF);
        }
        return true;
    }
    for (const platform::Cell& cell : cells) {
        *to++ = static_cast<unsigned char>(cell.character);
        *to++ = static_cast<unsigned char>(cell.attribute & 0xFF);
    }
    return true;
}

// ---- Whole characters -----------------------------------------------------------

constexpr char32_t blank_character = U' ';

ScreenCell blank_screen_cell() {
    ScreenCell cell{};
    cell.character[0] = blank_character;
    cell.attribute = 15;
    return cell;
}

// Reads `width` cells of row `row` from column `left` on, blanks where the
// buffer has none; true when any of them lies inside the buffer.
bool copy_cells_row(platform::Coord size, std::int64_t row, std::int64_t left, std::int32_t width, ScreenCell* out) {
    const std::int64_t first = std::max<std::int64_t>(left, 0);
    const std::int64_t last = std::min<std::int64_t>(left + width - 1, std::int64_t{size.column} - 1);
    std::fill_n(out, width, blank_screen_cell());
    if (row < 0 || row >= size.row || first > last) {
        return false;
    }
    const platform::Rect inside{static_cast<std::int32_t>(first), static_cast<std::int32_t>(row),
                                static_cast<std::int32_t>(last), static_cast<std::int32_t>(row)};
    return platform::console().read_screen_cells(inside, out + (first - left));
}

}  // namespace

// ---- Screen areas -------------------------------------------------------------------------

// Read row by row, each row only where it meets the buffer: cells outside
// the screen buffer copy as blanks in attribute 15. Nonzero when the area
// shares at least one cell with the buffer.
std::int32_t copy_screen_area(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                              unsigned char* buffer) {
    const ScreenArea area = screen_area(left, top, right, bottom);
    if (is_reversed(left, top, right, bottom) || is_empty(area)) {
        return 0;
    }
    const platform::Coord size = platform::console().screen_size();
    bool shared = false;
    for (std::int32_t row = 0; row < area.height; ++row) {
        unsigned char* const packed = buffer + 2 * static_cast<std::size_t>(row) * static_cast<std::size_t>(area.width);
        shared = pack_row(size, std::int64_t{area.rect.top} + row, area.rect.left, area.width, packed) || shared;
    }
    return shared ? 1 : 0;
}

std::int32_t paste_screen_area(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                               const unsigned char* buffer) {
    const ScreenArea area = screen_area(left, top, right, bottom);
    if (is_reversed(left, top, right, bottom) || is_empty(area)) {
        return 0;
    }
    platform::Console& screen = platform::console();
    const bool one_byte = is_one_byte(screen.code_page());
    const std::size_t count = cell_count(area);
    // A few cells (a frame of single cells pasted) are made on the stack.
    constexpr std::size_t few_cells = 4;
    if (count <= few_cells) {
        platform::Cell few[few_cells];
        cells_of_bytes(buffer, count, one_byte, few);
        return screen.write_cells(area.rect, few) ? 1 : 0;
    }
    // Kept between calls, as a program pastes the same areas again and
    // again (a dialogue put back, a whole screen): one allocation then
    // serves them all. One larger than a screen or two is let go after.
    thread_local std::vector<platform::Cell> cells;
    constexpr std::size_t kept_cells = 64 * 1024;
    cells.resize(count);
    cells_of_bytes(buffer, count, one_byte, cells.data());
    const bool written = screen.write_cells(area.rect, cells.data());
    if (cells.capacity() > kept_cells) std::vector<platform::Cell>().swap(cells);
    return written ? 1 : 0;
}

std::size_t screen_area_cells(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    const ScreenArea area = screen_area(left, top, right, bottom);
    if (is_reversed(left, top, right, bottom) || is_empty(area)) {
        return 0;
    }
    return cell_count(area);
}

// Row by row as copy_screen_area, each row read with its whole characters.
std::int32_t copy_screen_cells(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                               ScreenCell* cells) {
    const ScreenArea area = screen_area(left, top, right, bottom);
    if (cells == nullptr || is_reversed(left, top, right, bottom) || is_empty(area)) {
        return 0;
    }
    const platform::Coord size = platform::console().screen_size();
    bool shared = false;
    for (std::int32_t row = 0; row < area.height; ++row) {
        ScreenCell* const out = cells + static_cast<std::size_t>(row) * static_cast<std::size_t>(area.width);
        shared = copy_cells_row(size, std::int64_t{area.rect.top} + row, area.rect.left, area.width, out) || shared;
    }
    return shared ? 1 : 0;
}

std::int32_t paste_screen_cells(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                const ScreenCell* cells) {
    const ScreenArea area = screen_area(left, top, right, bottom);
    if (cells == nullptr || is_reversed(left, top, right, bottom) || is_empty(area)) {
        return 0;
    }
    return platform::console().write_screen_cells(area.rect, cells) ? 1 : 0;
}

// Ten "A " pairs and a line feed, eleven times, then nine pairs more: 249
// characters and the zero. The last 6 bytes of the block are not used.
char* make_test_pattern() {
    char* const text = new char[256];
    char* out = text;
    for (int i = 0; i < 130; ++i) {
        if (i % 11 == 10) {
            *out++ = '\n';
        } else {
            *out++ = 'A';
            *out++ = ' ';
        }
    }
    *out = '\0';
    return text;
}

}  // namespace console
