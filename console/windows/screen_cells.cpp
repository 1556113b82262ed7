// SPDX-License-Identifier: MIT
// Cells with their whole characters on the Windows console. In a
// single-byte page a cell holds a byte of the page, given as the page's
// character. In UTF-8 the console holds one UTF-16 unit a cell, read and
// written with its wide calls: a character beyond the BMP is its two
// surrogates in two cells, which is the two cells such a character takes
// (the left gives it, the right all zeros); a wide character the console
// marks as two halves (COMMON_LVB_LEADING_BYTE, COMMON_LVB_TRAILING_BYTE)
// gives its left half, its right half all zeros. What the console cannot
// hold is lost: a combining mark is a cell of its own there, so a cell
// pasted with marks keeps its base alone.
#include "console/windows/console_calls.hpp"

#include "console/character_width.hpp"

#include "console/windows/handles.hpp"
#include "console/windows/wide_text.hpp"

#include <algorithm>
#include <vector>

namespace console::windows {

namespace {

constexpr std::uint16_t leading_half = COMMON_LVB_LEADING_BYTE;
constexpr std::uint16_t trailing_half = COMMON_LVB_TRAILING_BYTE;
constexpr std::uint16_t halves = leading_half | trailing_half;

ScreenCell screen_cell(char32_t character, std::uint16_t attribute) {
    ScreenCell cell{};
    cell.character[0] = character;
    cell.attribute = attribute;
    return cell;
}

bool is_right_half(const ScreenCell& cell) {
    return std::all_of(std::begin(cell.character), std::end(cell.character), [](char32_t c) { return c == 0; });
}

// A byte of a single-byte page as its character; a byte the page leaves
// unassigned as itself, and 0, a cell never written, as a blank.
char32_t character_of_byte(const code_pages::CodePage& page, std::uint32_t byte) {
    if (byte == 0) return U' ';
    const char32_t character = page.characters[byte & 0xFF];
    return character == code_pages::no_character ? char32_t{byte & 0xFF} : character;
}

// A character as the single-byte page's byte, '?' where the page lacks it.
std::uint32_t byte_of_character(const code_pages::CodePage& page, char32_t character) {
    if (character == 0) return ' ';
    const auto found = page.byte_of.find(character);
    if (found != page.byte_of.end()) return static_cast<unsigned char>(found->second);
    if (character < 0x100 && page.characters[character] == code_pages::no_character) return character;
    return '?';
}

// One row of the console's UTF-16 cells as whole characters.
void whole_characters_of_row(const Cell* units, std::size_t width, ScreenCell* out) {
    for (std::size_t k = 0; k < width; ++k) {
        const char32_t unit = units[k].character;
        const auto attribute = static_cast<std::uint16_t>(units[k].attribute & ~halves);
        if ((units[k].attribute & trailing_half) != 0) {
            out[k] = ScreenCell{};
        } else if (is_high_surrogate(unit) && k + 1 < width && is_low_surrogate(units[k + 1].character)) {
            out[k] = screen_cell(0x10000 + ((unit - 0xD800) << 10) + (units[k + 1].character - 0xDC00), attribute);
            out[++k] = ScreenCell{};
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            out[k] = screen_cell(replacement_character, attribute);
        } else {
            out[k] = screen_cell(unit, attribute);
        }
    }
}

// One row of whole characters as the console's UTF-16 cells: a wide
// character followed by its right half takes both cells, one beyond the
// BMP as its two surrogates; one whose right half falls past the row's
// end, and a right half alone, are blanks. A wide character of the BMP
// followed by another cell is written in one, as a console that measures
// no widths (Wine's) holds it and a copy of it gives it.
void units_of_row(const ScreenCell* in, std::size_t width, Cell* out) {
    for (std::size_t k = 0; k < width; ++k) {
        const char32_t character = in[k].character[0];
        const std::uint16_t attribute = in[k].attribute;
        const bool wide = character_cells(character) == 2 || character > 0xFFFF;
        const bool has_right_half = k + 1 < width && is_right_half(in[k + 1]);
        const bool cut_off = wide && !has_right_half && (k + 1 == width || character > 0xFFFF);
        if (character == 0 || character > 0x10FFFF || cut_off) {
            out[k] = {U' ', attribute};
        } else if (character > 0xFFFF) {
            out[k] = {0xD800 + ((character - 0x10000) >> 10), attribute};
            out[++k] = {0xDC00 + ((character - 0x10000) & 0x3FF), attribute};
        } else if (wide && has_right_half) {
            out[k] = {character, static_cast<std::uint16_t>(attribute | leading_half)};
            out[++k] = {character, static_cast<std::uint16_t>(attribute | trailing_half)};
        } else {
            out[k] = {character, attribute};
        }
    }
}

std::size_t width_of(Rect area) { return static_cast<std::size_t>(std::int64_t{area.right} - area.left + 1); }

std::size_t height_of(Rect area) { return static_cast<std::size_t>(std::int64_t{area.bottom} - area.top + 1); }

}  // namespace

bool ConsoleCalls::read_screen_cells(Rect area, ScreenCell* out) {
    const std::size_t width = width_of(area);
    std::vector<Cell> cells(width * height_of(area));
    const bool read = read_cells(area, cells.data());
    for (std::size_t row = 0; row < height_of(area); ++row) {
        const Cell* from = cells.data() + row * width;
        ScreenCell* to = out + row * width;
        if (in_utf8()) {
            whole_characters_of_row(from, width, to);
            continue;
        }
        for (std::size_t k = 0; k < width; ++k)
            to[k] = screen_cell(character_of_byte(page_, from[k].character), from[k].attribute);
    }
    return read;
}

bool ConsoleCalls::write_screen_cells(Rect area, const ScreenCell* in) {
    const std::size_t width = width_of(area);
    std::vector<Cell> cells(width * height_of(area));
    for (std::size_t row = 0; row < height_of(area); ++row) {
        const ScreenCell* from = in + row * width;
        Cell* to = cells.data() + row * width;
        if (in_utf8()) {
            units_of_row(from, width, to);
            continue;
        }
        for (std::size_t k = 0; k < width; ++k)
            to[k] = {byte_of_character(page_, from[k].character[0]), from[k].attribute};
    }
    return write_cells(area, cells.data());
}

}  // namespace console::windows
