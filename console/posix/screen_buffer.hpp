// SPDX-License-Identifier: MIT
// The console as the library keeps it in memory: a screen buffer of character
// cells, the console's own cursor and the attribute of text written next.
//
// Everything here is pure: no terminal is read or written. The drawing side
// copies this model onto the terminal; the window operations change it only
// through these functions. Texts are bytes of the code page.
#pragma once

#include "console/code_page_characters.hpp"
#include "console/console.hpp"
#include "console/console_records.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace console::posix {

using records::Cell;
using records::Coord;
using records::Rect;

// The screen model never grows past this many columns or rows, whatever
// size the terminal reports: a larger terminal shows its top-left part.
inline constexpr std::int32_t largest_screen_side = 1024;

// Whole rows top..bottom of the buffer moved by `count` rows (positive: up,
// negative: down); rows moved in from outside the region are new. The drawing
// side replays these with the terminal's own scrolling instead of redrawing,
// then draws whatever still differs.
struct LineShift {
    std::int32_t top;
    std::int32_t bottom;
    std::int32_t count;
    friend bool operator==(const LineShift&, const LineShift&) = default;
};

// Rows top..bottom, counted from 0; none when top > bottom.
struct RowRange {
    std::int32_t top = 0;
    std::int32_t bottom = -1;
    friend bool operator==(const RowRange&, const RowRange&) = default;
};

inline constexpr RowRange no_rows{};
inline constexpr RowRange all_rows{0, std::numeric_limits<std::int32_t>::max()};

// ---- Characters in code page 65001 ----------------------------------------------
//
// There a cell's character is one of: a code point (below 0x110000) alone;
// right_half, the right half of the wide character in the cell on its left;
// or stored_character with a slot of the buffer's StoredCharacters, a base
// with the marks written after it. Every wide character has its right half
// beside it, and every right half its wide character: a write over either
// half blanks the other.
inline constexpr std::uint32_t right_half = 0x110000;
inline constexpr std::uint32_t stored_character = 0x80000000;

using CodePoints = std::array<char32_t, console::screen_cell_code_points>;

// The characters with marks the cells refer to. Slots no cell refers to
// any more are found and taken again once the table has grown to half as
// much again as the cells (see `swept`), so it stays bounded whatever is
// written.
struct StoredCharacters {
    std::vector<CodePoints> slots;
    std::vector<std::uint32_t> free_slots;
    // Slots were taken again since the last drawing: a cell the terminal
    // was shown with may name another character now.
    bool swept = false;
};

struct ScreenBuffer {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Cell> cells;        // row by row, width * height of them
    Coord cursor;                   // the console's own cursor
    bool wrap_pending = false;      // the next printable byte wraps first (writes never set it: they wrap at once)
    bool wrapped = false;           // a write filled the row above and the cursor went on to this row's start, where
                                    // nothing is written yet: a view holds the row written, not this one
    std::uint16_t attribute = 15;   // attribute of text written from now on
    std::vector<LineShift> shifts;  // appended by every whole-width vertical move; the drawing side clears it
    // The rows that may differ from what was last drawn, supposing the
    // terminal replays `shifts`: widened by every change, moved along by
    // every shift, emptied by the drawing side once it has drawn. A new or
    // resized buffer counts as changed everywhere.
    RowRange changed_rows = all_rows;
    // Page 65001: the cells hold characters, and a character's bytes split
    // across two writes are one character.
    bool utf8 = false;
    code_pages::Utf8Reader reader;
    StoredCharacters stored;
};

// The code points of a cell's character, unused places 0: a single-byte
// buffer's byte as it is; all zeros for a right half.
CodePoints code_points_of(const ScreenBuffer& buffer, std::uint32_t character);
// The cells a character of the buffer takes: 0 for a right half.
std::int32_t cells_of(const ScreenBuffer& buffer, std::uint32_t character);

// The page changes from or to 65001: each cell's byte becomes its
// character in `before`'s page, or each character the byte of `after`'s
// ('?' where it has none, in every cell of a wide one).
void change_page(ScreenBuffer& buffer, const code_pages::CodePage& before, const code_pages::CodePage& after);

// The smallest range holding both.
RowRange joined(RowRange a, RowRange b);

// Where rows that may have changed are after `shift`: those inside its
// region move with it, and the rows it brings in are changed as well. The
// range keeps the rows it had besides: one range cannot hold the pieces
// exactly, and a few rows too many only cost a few compares.
RowRange follow_shift(RowRange rows, LineShift shift);

// The drawing side has shown every change: no shifts, no changed rows.
void mark_drawn(ScreenBuffer& buffer);

// A buffer of blanks (32) in attribute 15, cursor at (0,0), attribute 15.
// A negative size counts as 0.
ScreenBuffer make_screen_buffer(std::int32_t width, std::int32_t height);

// The rows of the buffer of a console whose window shows `window_rows`: as
// many again below them, as a console's screen buffer reaches below its
// window. A write that fills the window's bottom row goes on to the row
// below it, and the buffer scrolls only when a write passes its own last
// row; so text wrapped in a window as tall as the terminal scrolls once.
inline std::int32_t buffer_rows_below_window(std::int32_t window_rows) { return 2 * window_rows; }

// Keeps the top-left content; new cells are blanks in attribute 15 and the
// cursor is pulled inside. Recorded shifts are dropped: they name rows of the
// old size, and every row counts as changed.
void resize(ScreenBuffer& buffer, std::int32_t width, std::int32_t height);

// The cell at `position`; a blank (32, attribute 15) outside the buffer.
Cell cell_at(const ScreenBuffer& buffer, Coord position);

// Moves the cursor and clears wrap_pending and wrapped; a position outside
// the buffer changes nothing.
void set_cursor(ScreenBuffer& buffer, Coord position);

// Set the character (or the attribute) of `length` cells from `start` onward
// in reading order, leaving the other half of each cell. They stop at the end
// of the buffer and return the number of cells written.
std::int32_t fill_characters(ScreenBuffer& buffer, std::uint8_t character, std::int32_t length, Coord start);
std::int32_t fill_attributes(ScreenBuffer& buffer, std::uint16_t attribute, std::int32_t length, Coord start);

// Copies the source rectangle so that its top-left cell lands on
// `destination`, writing only inside `clip` (the whole buffer when null), then
// sets the source cells the destination does not cover to `fill`. Overlapping
// moves work either way. A whole-width vertical move appends a LineShift.
void scroll(ScreenBuffer& buffer, Rect source, const Rect* clip, Coord destination, Cell fill);

// Writes bytes at the cursor in the current attribute, with the console's
// processed output: '\r', '\n', '\b' and '\a' move the cursor (or do
// nothing), '\t' writes blanks up to the next stop of 8; every other byte is
// stored as a character. A byte written in the last column takes the cursor
// to the start of the next row at once, scrolling the buffer on the bottom
// row, as the console does.
void write_text(ScreenBuffer& buffer, const char* bytes, std::size_t count);

// Writes bytes at the cursor as characters, control bytes included, with no
// processing: each byte takes one cell, wrapping as write_text does.
void write_characters(ScreenBuffer& buffer, const char* bytes, std::size_t count);

// A rectangle of w * h cells, row by row, to or from the caller's array.
// Cells outside the buffer read as blanks in attribute 15 and are skipped on
// writing. Both return true when at least one cell lies inside the buffer; an
// empty rectangle touches nothing and returns false.
bool read_cells(const ScreenBuffer& buffer, Rect area, Cell* out);
bool write_cells(ScreenBuffer& buffer, Rect area, const Cell* in);

// The same with each cell's whole character (see console::ScreenCell). In a
// single-byte `page` a cell's byte reads as the page's character (a byte
// the page leaves unassigned as the code point of the same number, 0 as a
// blank) and each character written becomes the page's byte, or that
// unassigned byte, or '?'.
bool read_screen_cells(const ScreenBuffer& buffer, Rect area, ScreenCell* out, const code_pages::CodePage& page);
bool write_screen_cells(ScreenBuffer& buffer, Rect area, const ScreenCell* in, const code_pages::CodePage& page);

}  // namespace console::posix
