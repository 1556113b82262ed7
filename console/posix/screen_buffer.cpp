// SPDX-License-Identifier: MIT
#include "console/posix/screen_buffer.hpp"

#include "console/character_width.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace console::posix {
namespace {

// ---- Areas ----------------------------------------------------------------
//
// Positions are worked out in 64 bits: callers may pass any 32-bit value, and
// a sum or difference of two of them does not fit in 32 bits.

struct Area {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

Area area_of(Rect rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

Area area_of(const ScreenBuffer& buffer) {
    return {0, 0, std::int64_t{buffer.width} - 1, std::int64_t{buffer.height} - 1};
}

std::int64_t width_of(const Area& area) { return area.right - area.left + 1; }

std::int64_t height_of(const Area& area) { return area.bottom - area.top + 1; }

bool is_empty(const Area& area) { return area.left > area.right || area.top > area.bottom; }

bool contains(const Area& area, std::int64_t column, std::int64_t row) {
    return column >= area.left && column <= area.right && row >= area.top && row <= area.bottom;
}

bool lies_inside(const Area& inner, const Area& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

Area intersection(const Area& a, const Area& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// ---- Changed rows -----------------------------------------------------------

// Rows of a buffer are never negative, nor beyond 32 bits.
RowRange row_range(std::int64_t top, std::int64_t bottom) {
    top = std::max<std::int64_t>(top, 0);
    bottom = std::min<std::int64_t>(bottom, std::numeric_limits<std::int32_t>::max());
    if (top > bottom) {
        return no_rows;
    }
    return {static_cast<std::int32_t>(top), static_cast<std::int32_t>(bottom)};
}

void mark_rows(ScreenBuffer& buffer, std::int64_t top, std::int64_t bottom) {
    buffer.changed_rows = joined(buffer.changed_rows, row_range(top, bottom));
}

// The rows of `count` cells from index `first` on, in reading order.
void mark_run(ScreenBuffer& buffer, std::size_t first, std::size_t count) {
    if (count > 0) {
        const auto width = static_cast<std::size_t>(buffer.width);
        const auto first_row = static_cast<std::int64_t>(first / width);
        const auto last_row = static_cast<std::int64_t>((first + count - 1) / width);
        mark_rows(buffer, first_row, last_row);
    }
}

// A shift of the same region the same way as the one before adds to it, so
// that the list stays short however long the drawing is held (a line feed
// at the bottom row, many times over, is one scroll).
void note_shift(ScreenBuffer& buffer, LineShift shift) {
    if (!buffer.shifts.empty()) {
        LineShift& last = buffer.shifts.back();
        if (last.top == shift.top && last.bottom == shift.bottom && (last.count > 0) == (shift.count > 0)) {
            const std::int64_t height = std::int64_t{shift.bottom} - shift.top + 1;
            last.count = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(std::int64_t{last.count} + shift.count, -height, height));
            buffer.changed_rows = follow_shift(buffer.changed_rows, shift);
            return;
        }
    }
    buffer.shifts.push_back(shift);
    buffer.changed_rows = follow_shift(buffer.changed_rows, shift);
}

// ---- Cells ----------------------------------------------------------------

std::size_t index_of(const ScreenBuffer& buffer, std::int64_t column, std::int64_t row) {
    return static_cast<std::size_t>(row * buffer.width + column);
}

Cell* cell_pointer(ScreenBuffer& buffer, std::int64_t column, std::int64_t row) {
    return buffer.cells.data() + index_of(buffer, column, row);
}

// The two runs may overlap: copy from the end that is read before it is
// overwritten.
void move_cells(const Cell* from, std::size_t count, Cell* to) {
    if (to < from) {
        std::copy(from, from + count, to);
    } else if (to > from) {
        std::copy_backward(from, from + count, to + count);
    }
}

void repair_cut_edges(ScreenBuffer& buffer, std::int64_t row, std::int64_t left, std::int64_t right);

// In a single-byte page, every cell is a character of its own.
inline void repair_edges(ScreenBuffer& buffer, std::int64_t row, std::int64_t left, std::int64_t right) {
    if (buffer.utf8) repair_cut_edges(buffer, row, left, right);
}

void fill_row_span(ScreenBuffer& buffer, std::int64_t row, std::int64_t left, std::int64_t right, Cell fill) {
    if (left <= right) {
        std::fill_n(cell_pointer(buffer, left, row), right - left + 1, fill);
        mark_rows(buffer, row, row);
        repair_edges(buffer, row, left, right);
    }
}

// The cells from `start` onward in reading order, at most `length` of them.
std::span<Cell> run_from(ScreenBuffer& buffer, std::int32_t length, Coord start) {
    if (length <= 0 || !contains(area_of(buffer), start.column, start.row)) {
        return {};
    }
    const std::size_t first = index_of(buffer, start.column, start.row);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), buffer.cells.size() - first);
    return std::span<Cell>(buffer.cells).subspan(first, count);
}

// ---- Characters of page 65001 ---------------------------------------------------

bool is_stored(std::uint32_t character) { return (character & stored_character) != 0; }

std::uint32_t slot_of(std::uint32_t character) { return character & ~stored_character; }

bool is_code_point(std::uint32_t character) {
    return character < 0x110000 && !(character >= 0xD800 && character <= 0xDFFF);
}

std::uint32_t base_of(const ScreenBuffer& buffer, std::uint32_t character) {
    if (!is_stored(character)) return character;
    const std::uint32_t slot = slot_of(character);
    return slot < buffer.stored.slots.size() ? buffer.stored.slots[slot][0] : code_pages::replacement_character;
}

// No character below U+1100 is wide.
bool is_wide(const ScreenBuffer& buffer, std::uint32_t character) {
    if (character == right_half) return false;
    const std::uint32_t base = base_of(buffer, character);
    return base >= 0x1100 && character_cells(base) == 2;
}

// Every slot no cell refers to is free again; the drawing is told (see
// StoredCharacters::swept) and compares every row.
void sweep(ScreenBuffer& buffer) {
    StoredCharacters& stored = buffer.stored;
    std::vector<bool> used(stored.slots.size());
    for (const Cell& cell : buffer.cells)
        if (is_stored(cell.character) && slot_of(cell.character) < used.size()) used[slot_of(cell.character)] = true;
    stored.free_slots.clear();
    for (std::size_t slot = used.size(); slot-- > 0;)
        if (!used[slot]) stored.free_slots.push_back(static_cast<std::uint32_t>(slot));
    stored.swept = true;
    buffer.changed_rows = all_rows;
}

// The cell's character for these code points: the base alone, or a slot.
std::uint32_t store(ScreenBuffer& buffer, const CodePoints& points) {
    if (points[1] == 0) return points[0];
    StoredCharacters& stored = buffer.stored;
    if (stored.free_slots.empty() && stored.slots.size() >= buffer.cells.size() + buffer.cells.size() / 2 + 64)
        sweep(buffer);
    std::uint32_t slot = 0;
    if (stored.free_slots.empty()) {
        slot = static_cast<std::uint32_t>(stored.slots.size());
        stored.slots.push_back(points);
    } else {
        slot = stored.free_slots.back();
        stored.free_slots.pop_back();
        stored.slots[slot] = points;
    }
    return stored_character | slot;
}

// A character from outside the buffer (a copy pasted back, a fill) as one
// the cells may hold.
std::uint32_t held_character(const ScreenBuffer& buffer, std::uint32_t character) {
    if (character == right_half) return character;
    if (is_stored(character))
        return slot_of(character) < buffer.stored.slots.size() ? character : code_pages::replacement_character;
    if (!is_code_point(character) || (character >= 0x300 && character_cells(character) == 0))
        return code_pages::replacement_character;
    return character;
}

// A half whose other half is gone becomes a blank.
void repair_column(ScreenBuffer& buffer, std::int64_t row, std::int64_t column) {
    if (column < 0 || column >= buffer.width || row < 0 || row >= buffer.height) return;
    Cell* const cells = cell_pointer(buffer, 0, row);
    Cell& cell = cells[column];
    const bool lone_right =
        cell.character == right_half && (column == 0 || !is_wide(buffer, cells[column - 1].character));
    const bool lone_wide =
        is_wide(buffer, cell.character) && (column + 1 >= buffer.width || cells[column + 1].character != right_half);
    if (lone_right || lone_wide) {
        cell.character = ' ';
        mark_rows(buffer, row, row);
    }
}

// After cells left..right of `row` were written: the halves cut at either
// edge, inside and outside.
void repair_cut_edges(ScreenBuffer& buffer, std::int64_t row, std::int64_t left, std::int64_t right) {
    if (left > right) return;
    for (const std::int64_t column : {left - 1, left, right, right + 1}) repair_column(buffer, row, column);
}

// The same where anything may have come into the cells: every one of them.
void repair_span(ScreenBuffer& buffer, std::int64_t row, std::int64_t left, std::int64_t right) {
    if (!buffer.utf8) return;
    for (std::int64_t column = left - 1; column <= right + 1; ++column) repair_column(buffer, row, column);
}

// ---- Block moves ----------------------------------------------------------

struct Move {
    Area source;
    Area destination;
};

// Cuts the source to the buffer and moves the destination by the same amount,
// so every source cell that is left keeps its landing place.
Move cut_to_buffer(const ScreenBuffer& buffer, Rect source, Coord destination) {
    Area from = area_of(source);
    std::int64_t column = destination.column;
    std::int64_t row = destination.row;
    if (from.left < 0) {
        column -= from.left;
        from.left = 0;
    }
    if (from.top < 0) {
        row -= from.top;
        from.top = 0;
    }
    from.right = std::min(from.right, area_of(buffer).right);
    from.bottom = std::min(from.bottom, area_of(buffer).bottom);
    return {from, {column, row, column + width_of(from) - 1, row + height_of(from) - 1}};
}

// Rows moving down are copied bottom row first, rows moving up top row first,
// so no source row is overwritten before it has been read; inside one row the
// cells move as one overlapping run.
void copy_block(ScreenBuffer& buffer, const Move& move, const Area& limit) {
    const Area target = intersection(move.destination, limit);
    if (is_empty(target)) {
        return;
    }
    const std::int64_t column_offset = move.destination.left - move.source.left;
    const std::int64_t row_offset = move.destination.top - move.source.top;
    const auto count = static_cast<std::size_t>(width_of(target));
    const auto copy_row = [&](std::int64_t row) {
        move_cells(cell_pointer(buffer, target.left - column_offset, row - row_offset), count,
                   cell_pointer(buffer, target.left, row));
        repair_edges(buffer, row, target.left, target.right);
    };
    if (row_offset > 0) {
        for (std::int64_t row = target.bottom; row >= target.top; --row) {
            copy_row(row);
        }
    } else {
        for (std::int64_t row = target.top; row <= target.bottom; ++row) {
            copy_row(row);
        }
    }
}

void fill_uncovered(ScreenBuffer& buffer, const Move& move, const Area& limit, Cell fill) {
    const Area vacated = intersection(move.source, limit);
    const Area& covered = move.destination;
    for (std::int64_t row = vacated.top; row <= vacated.bottom; ++row) {
        if (row < covered.top || row > covered.bottom) {
            fill_row_span(buffer, row, vacated.left, vacated.right, fill);
        } else {
            fill_row_span(buffer, row, vacated.left, std::min(vacated.right, covered.left - 1), fill);
            fill_row_span(buffer, row, std::max(vacated.left, covered.right + 1), vacated.right, fill);
        }
    }
}

bool is_whole_row_move(const ScreenBuffer& buffer, const Move& move, const Area& limit) {
    const std::int64_t last_column = area_of(buffer).right;
    return move.source.left == 0 && move.source.right == last_column && move.destination.left == 0 && limit.left == 0 &&
           limit.right == last_column && move.source.top != move.destination.top;
}

// True when the move was recorded as a LineShift.
bool record_whole_row_move(ScreenBuffer& buffer, const Move& move, const Area& limit) {
    if (!is_whole_row_move(buffer, move, limit)) {
        return false;
    }
    const std::int64_t top = std::max(std::min(move.source.top, move.destination.top), limit.top);
    const std::int64_t bottom = std::min(std::max(move.source.bottom, move.destination.bottom), limit.bottom);
    if (top > bottom) {
        return false;
    }
    // Moving the region by more rows than it holds empties it just the same;
    // capping keeps the count in 32 bits whatever the destination.
    const std::int64_t rows = bottom - top + 1;
    const std::int64_t count = std::clamp(move.source.top - move.destination.top, -rows, rows);
    note_shift(buffer,
               {static_cast<std::int32_t>(top), static_cast<std::int32_t>(bottom), static_cast<std::int32_t>(count)});
    return true;
}

// ---- Processed output -----------------------------------------------------

bool moves_cursor_only(char byte) {
    return byte == '\r' || byte == '\n' || byte == '\b' || byte == '\t' || byte == '\a';
}

// The buffer's fields are open to every caller; a cursor set there by hand
// must not lead a write outside the cells.
void keep_cursor_inside(ScreenBuffer& buffer) {
    buffer.cursor.column = std::clamp(buffer.cursor.column, 0, buffer.width - 1);
    buffer.cursor.row = std::clamp(buffer.cursor.row, 0, buffer.height - 1);
}

// The row that comes in at the bottom is blank in the current attribute, not
// in 15, so a coloured background runs on into the new line.
void scroll_up_one_row(ScreenBuffer& buffer) {
    buffer.cells.slide(static_cast<std::size_t>(buffer.width), Cell{' ', buffer.attribute});
    note_shift(buffer, {0, buffer.height - 1, 1});
}

void line_feed(ScreenBuffer& buffer) {
    buffer.cursor.column = 0;
    if (buffer.cursor.row + 1 < buffer.height) {
        ++buffer.cursor.row;
    } else {
        scroll_up_one_row(buffer);
    }
}

// A tab writes blanks in the current attribute up to the next stop, as the
// console does; a stop at or past the right edge takes the cursor to the
// start of the next row (scrolling on the bottom row), as a write there does.
void next_tab_stop(ScreenBuffer& buffer) {
    const std::int64_t stop = std::min<std::int64_t>((std::int64_t{buffer.cursor.column} / 8 + 1) * 8, buffer.width);
    Cell* const first = cell_pointer(buffer, buffer.cursor.column, buffer.cursor.row);
    std::fill(first, first + (stop - buffer.cursor.column), Cell{' ', buffer.attribute});
    mark_rows(buffer, buffer.cursor.row, buffer.cursor.row);
    repair_edges(buffer, buffer.cursor.row, buffer.cursor.column, stop - 1);
    if (stop == buffer.width) {
        line_feed(buffer);
    } else {
        buffer.cursor.column = static_cast<std::int32_t>(stop);
    }
}

void apply_control(ScreenBuffer& buffer, char byte) {
    switch (byte) {
    case '\r': buffer.cursor.column = 0; break;
    case '\n': line_feed(buffer); break;
    case '\b': buffer.cursor.column = std::max(buffer.cursor.column - 1, 0); break;
    case '\t': next_tab_stop(buffer); break;
    default:  // the bell has nothing to show in the cells
        break;
    }
    buffer.wrap_pending = false;
    buffer.wrapped = false;
}

void write_utf8_run(ScreenBuffer& buffer, const char* first, const char* last);

// Printable bytes go in as whole row pieces: each piece ends at the last
// column or at the end of the run.
void write_run(ScreenBuffer& buffer, const char* first, const char* last) {
    if (buffer.utf8) {
        write_utf8_run(buffer, first, last);
        return;
    }
    const auto to_cell = [attribute = buffer.attribute](char byte) {
        return Cell{static_cast<std::uint8_t>(byte), attribute};
    };
    while (first != last) {
        buffer.wrapped = false;
        if (buffer.wrap_pending) {
            line_feed(buffer);
            buffer.wrap_pending = false;
        }
        const std::int64_t room = std::int64_t{buffer.width} - buffer.cursor.column;
        const std::int64_t count = std::min<std::int64_t>(room, last - first);
        std::transform(first, first + count, cell_pointer(buffer, buffer.cursor.column, buffer.cursor.row), to_cell);
        mark_rows(buffer, buffer.cursor.row, buffer.cursor.row);
        first += count;
        if (count == room) {
            // At once, as the console wraps: on the buffer's bottom row it scrolls now.
            const bool scrolls = buffer.cursor.row + 1 >= buffer.height;
            line_feed(buffer);
            buffer.wrapped = !scrolls;
        } else {
            buffer.cursor.column += static_cast<std::int32_t>(count);
        }
    }
}

// ---- Characters written in page 65001 -------------------------------------------
//
// Each character of width 1 or 2 starts a cell at the cursor; a wide one
// that does not fit before the buffer's right edge leaves the last cell
// blank and goes whole to the next row. A character of width 0 joins the
// cell before the cursor (on the row above after a wrap), up to seven of
// them a cell; with no cell before, it is dropped.

// The cell a mark joins: the one before the cursor, the wide character
// itself where that is a right half.
Cell* joined_cell(ScreenBuffer& buffer, std::int64_t& row) {
    std::int64_t column = buffer.cursor.column - 1;
    row = buffer.cursor.row;
    if (buffer.wrap_pending) {
        column = buffer.cursor.column;
    } else if (column < 0) {
        if (row == 0) return nullptr;
        --row;
        column = buffer.width - 1;
    }
    Cell* cell = cell_pointer(buffer, column, row);
    if (cell->character == right_half && column > 0) --cell;
    return cell;
}

void join_mark(ScreenBuffer& buffer, char32_t mark) {
    std::int64_t row = 0;
    Cell* const cell = joined_cell(buffer, row);
    if (cell == nullptr) return;
    CodePoints points = code_points_of(buffer, cell->character);
    const auto end = std::find(points.begin(), points.end(), U'\0');
    if (end == points.end()) return;
    *end = mark;
    cell->character = store(buffer, points);
    mark_rows(buffer, row, row);
}

// As the console wraps: at once, and on the buffer's bottom row it scrolls.
void wrap_now(ScreenBuffer& buffer) {
    const bool scrolls = buffer.cursor.row + 1 >= buffer.height;
    line_feed(buffer);
    buffer.wrapped = !scrolls;
}

void put_character(ScreenBuffer& buffer, char32_t character) {
    std::int32_t cells = character_cells(character);
    if (cells == 0) {
        join_mark(buffer, character);
        return;
    }
    buffer.wrapped = false;
    if (buffer.wrap_pending) {
        line_feed(buffer);
        buffer.wrap_pending = false;
    }
    if (cells == 2 && buffer.width < 2) {
        character = code_pages::replacement_character;
        cells = 1;
    }
    if (cells == 2 && buffer.cursor.column == buffer.width - 1) {
        Cell* const last = cell_pointer(buffer, buffer.cursor.column, buffer.cursor.row);
        *last = Cell{' ', buffer.attribute};
        repair_edges(buffer, buffer.cursor.row, buffer.cursor.column, buffer.cursor.column);
        mark_rows(buffer, buffer.cursor.row, buffer.cursor.row);
        wrap_now(buffer);
        buffer.wrapped = false;
    }
    const std::int64_t column = buffer.cursor.column;
    const std::int64_t row = buffer.cursor.row;
    Cell* const at = cell_pointer(buffer, column, row);
    at[0] = Cell{character, buffer.attribute};
    if (cells == 2) at[1] = Cell{right_half, buffer.attribute};
    repair_edges(buffer, row, column, column + cells - 1);
    mark_rows(buffer, row, row);
    if (column + cells == buffer.width) {
        wrap_now(buffer);
    } else {
        buffer.cursor.column += cells;
    }
}

void put_taken(ScreenBuffer& buffer, const code_pages::Utf8Reader::Taken& taken) {
    for (int k = 0; k < taken.count; ++k) put_character(buffer, taken.characters[k]);
}

void write_utf8_run(ScreenBuffer& buffer, const char* first, const char* last) {
    for (; first != last; ++first) put_taken(buffer, buffer.reader.take(static_cast<unsigned char>(*first)));
}

// ---- Rectangle copies -----------------------------------------------------

// A caller's array of w * h cells has to fit in memory; a larger rectangle
// cannot describe one and is refused before its size wraps around. Sides
// shorter than 2^31 cells multiply without wrapping in 64 bits: only a
// longer one needs the division, which is slow beside a paste of one cell.
bool is_addressable(const Area& area) {
    if (is_empty(area)) {
        return false;
    }
    constexpr auto most_cells = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(Cell);
    constexpr std::uint64_t side_multiplied_whole = std::uint64_t{1} << 31;
    const auto width = static_cast<std::uint64_t>(width_of(area));
    const auto height = static_cast<std::uint64_t>(height_of(area));
    if (width < side_multiplied_whole && height < side_multiplied_whole) return width * height <= most_cells;
    return height <= most_cells / width;
}

std::size_t cell_count(const Area& area) { return static_cast<std::size_t>(width_of(area) * height_of(area)); }

std::size_t offset_in(const Area& area, std::int64_t column, std::int64_t row) {
    return static_cast<std::size_t>((row - area.top) * width_of(area) + (column - area.left));
}

// Calls copy_row(index in the buffer, index in the caller's array, count) for
// each row piece of `shared`, the part of the rectangle `area` that lies in
// the buffer (not empty).
template <typename CopyRow>
void for_each_row_of(const ScreenBuffer& buffer, const Area& area, const Area& shared, CopyRow copy_row) {
    const auto count = static_cast<std::size_t>(width_of(shared));
    for (std::int64_t row = shared.top; row <= shared.bottom; ++row) {
        copy_row(index_of(buffer, shared.left, row), offset_in(area, shared.left, row), count);
    }
}

// The same for each row piece the rectangle shares with the buffer; false
// when it shares none.
template <typename CopyRow>
bool for_each_shared_row(const ScreenBuffer& buffer, const Area& area, CopyRow copy_row) {
    const Area shared = intersection(area, area_of(buffer));
    if (is_empty(shared)) {
        return false;
    }
    for_each_row_of(buffer, area, shared, copy_row);
    return true;
}

// ---- Whole characters in a single-byte page ----------------------------------------

ScreenCell screen_cell_of(Cell cell, const code_pages::CodePage& page) {
    ScreenCell out{};
    const auto byte = static_cast<unsigned char>(cell.character);
    const char32_t character = page.characters[byte];
    out.character[0] = byte == 0 ? U' ' : character == code_pages::no_character ? char32_t{byte} : character;
    out.attribute = cell.attribute;
    return out;
}

std::uint32_t byte_of(char32_t character, const code_pages::CodePage& page) {
    if (character == 0) return ' ';  // the right half of a wide character, which no such page has
    const auto found = page.byte_of.find(character);
    if (found != page.byte_of.end()) return static_cast<unsigned char>(found->second);
    if (character < 0x100 && page.characters[character] == code_pages::no_character) return character;
    return '?';
}

Cell cell_of(const ScreenCell& cell, const code_pages::CodePage& page) {
    return {byte_of(cell.character[0], page), cell.attribute};
}

// ---- Whole characters in page 65001 -----------------------------------------------

// A cell never written (0) reads as a blank, as it shows.
ScreenCell utf8_screen_cell_of(const ScreenBuffer& buffer, Cell cell) {
    ScreenCell out{};
    const CodePoints points = code_points_of(buffer, cell.character == 0 ? ' ' : cell.character);
    std::copy(points.begin(), points.end(), out.character);
    out.attribute = cell.attribute;
    return out;
}

// All zeros is a right half; a base that cannot start a cell shows the
// replacement character, and the marks end at the first that is not one.
Cell utf8_cell_of(ScreenBuffer& buffer, const ScreenCell& cell) {
    if (std::all_of(std::begin(cell.character), std::end(cell.character), [](char32_t c) { return c == 0; }))
        return {right_half, cell.attribute};
    CodePoints points{};
    const char32_t base = cell.character[0];
    points[0] = is_code_point(base) && character_cells(base) > 0 ? base : code_pages::replacement_character;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const char32_t mark = cell.character[k];
        if (!is_code_point(mark) || mark < 0x300 || character_cells(mark) != 0) break;
        points[k] = mark;
    }
    return {store(buffer, points), cell.attribute};
}

}  // namespace

RowRange joined(RowRange a, RowRange b) {
    if (a.top > a.bottom) {
        return b;
    }
    if (b.top > b.bottom) {
        return a;
    }
    return {std::min(a.top, b.top), std::max(a.bottom, b.bottom)};
}

RowRange follow_shift(RowRange rows, LineShift shift) {
    const std::int64_t top = shift.top;
    const std::int64_t bottom = shift.bottom;
    if (top > bottom) {
        return rows;
    }
    const std::int64_t height = bottom - top + 1;
    const std::int64_t count = std::clamp<std::int64_t>(shift.count, -height, height);
    const std::int64_t inside_top = std::max<std::int64_t>(rows.top, top);
    const std::int64_t inside_bottom = std::min<std::int64_t>(rows.bottom, bottom);
    RowRange result = rows;
    if (inside_top <= inside_bottom) {
        result = joined(result, row_range(std::max(inside_top - count, top), std::min(inside_bottom - count, bottom)));
    }
    const RowRange brought_in = count > 0 ? row_range(bottom - count + 1, bottom) : row_range(top, top - count - 1);
    return joined(result, brought_in);
}

void mark_drawn(ScreenBuffer& buffer) {
    buffer.shifts.clear();
    buffer.changed_rows = no_rows;
    buffer.stored.swept = false;
}

ScreenBuffer make_screen_buffer(std::int32_t width, std::int32_t height) {
    ScreenBuffer buffer;
    resize(buffer, width, height);
    return buffer;
}

void resize(ScreenBuffer& buffer, std::int32_t width, std::int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<Cell> cells(static_cast<std::size_t>(std::int64_t{width} * height));
    const auto kept_columns = static_cast<std::size_t>(std::min(width, buffer.width));
    for (std::int32_t row = 0; row < std::min(height, buffer.height); ++row) {
        std::copy_n(buffer.cells.begin() + static_cast<std::ptrdiff_t>(index_of(buffer, 0, row)), kept_columns,
                    cells.begin() + static_cast<std::ptrdiff_t>(std::int64_t{row} * width));
    }
    const Coord cursor{std::clamp(buffer.cursor.column, 0, std::max(width - 1, 0)),
                       std::clamp(buffer.cursor.row, 0, std::max(height - 1, 0))};
    // A pending wrap belongs to a cursor in the last column; it survives only
    // when the cursor neither moved nor stopped being in the last column.
    buffer.wrap_pending = buffer.wrap_pending && cursor.column == buffer.cursor.column &&
                          cursor.row == buffer.cursor.row && cursor.column == width - 1;
    buffer.wrapped = buffer.wrapped && cursor == buffer.cursor;
    buffer.cursor = cursor;
    buffer.cells = std::move(cells);
    buffer.width = width;
    buffer.height = height;
    buffer.shifts.clear();
    buffer.changed_rows = all_rows;
    for (std::int32_t row = 0; row < height && width > 0; ++row) repair_edges(buffer, row, width - 1, width - 1);
}

Cell cell_at(const ScreenBuffer& buffer, Coord position) {
    if (!contains(area_of(buffer), position.column, position.row)) {
        return Cell{};
    }
    return buffer.cells[index_of(buffer, position.column, position.row)];
}

void set_cursor(ScreenBuffer& buffer, Coord position) {
    if (contains(area_of(buffer), position.column, position.row)) {
        buffer.cursor = position;
        buffer.wrap_pending = false;
        buffer.wrapped = false;
    }
}

std::int32_t fill_characters(ScreenBuffer& buffer, std::uint8_t character, std::int32_t length, Coord start) {
    const std::span<Cell> run = run_from(buffer, length, start);
    const std::uint32_t held = buffer.utf8 && character >= 0x80 ? code_pages::replacement_character : character;
    for (Cell& cell : run) {
        cell.character = held;
    }
    const auto first = static_cast<std::size_t>(run.data() - buffer.cells.data());
    mark_run(buffer, first, run.size());
    if (buffer.utf8 && !run.empty()) {
        const auto width = static_cast<std::size_t>(buffer.width);
        const std::size_t last = first + run.size() - 1;
        repair_edges(buffer, static_cast<std::int64_t>(first / width), static_cast<std::int64_t>(first % width),
                     static_cast<std::int64_t>(first % width));
        repair_edges(buffer, static_cast<std::int64_t>(last / width), static_cast<std::int64_t>(last % width),
                     static_cast<std::int64_t>(last % width));
    }
    return static_cast<std::int32_t>(run.size());
}

std::int32_t fill_attributes(ScreenBuffer& buffer, std::uint16_t attribute, std::int32_t length, Coord start) {
    const std::span<Cell> run = run_from(buffer, length, start);
    for (Cell& cell : run) {
        cell.attribute = attribute;
    }
    mark_run(buffer, static_cast<std::size_t>(run.data() - buffer.cells.data()), run.size());
    return static_cast<std::int32_t>(run.size());
}

void scroll(ScreenBuffer& buffer, Rect source, const Rect* clip, Coord destination, Cell fill) {
    if (buffer.utf8 && (fill.character == right_half || is_wide(buffer, fill.character)))
        fill.character = ' ';  // a fill is one cell a character
    if (buffer.utf8) fill.character = held_character(buffer, fill.character);
    const Move move = cut_to_buffer(buffer, source, destination);
    const Area limit = clip == nullptr ? area_of(buffer) : intersection(area_of(*clip), area_of(buffer));
    if (is_empty(move.source) || is_empty(limit)) {
        return;
    }
    copy_block(buffer, move, limit);
    // A recorded shift is replayed on the terminal, which moves the copied
    // rows there as well: only the rows it brings in and the filled ones are
    // new. The filled rows are marked after the shift has moved the range.
    if (!record_whole_row_move(buffer, move, limit)) {
        const Area copied = intersection(move.destination, limit);
        mark_rows(buffer, copied.top, copied.bottom);
    }
    fill_uncovered(buffer, move, limit, fill);
}

void write_text(ScreenBuffer& buffer, const char* bytes, std::size_t count) {
    if (bytes == nullptr || count == 0 || buffer.width <= 0 || buffer.height <= 0) {
        return;
    }
    keep_cursor_inside(buffer);
    const char* const end = bytes + count;
    while (true) {
        const char* const control = std::find_if(bytes, end, moves_cursor_only);
        write_run(buffer, bytes, control);
        if (control == end) {
            return;
        }
        if (buffer.utf8) put_taken(buffer, buffer.reader.finish());  // a character the control breaks off
        apply_control(buffer, *control);
        bytes = control + 1;
    }
}

void write_characters(ScreenBuffer& buffer, const char* bytes, std::size_t count) {
    if (bytes == nullptr || count == 0 || buffer.width <= 0 || buffer.height <= 0) {
        return;
    }
    keep_cursor_inside(buffer);
    write_run(buffer, bytes, bytes + count);
}

bool read_cells(const ScreenBuffer& buffer, Rect area, Cell* out) {
    const Area wanted = area_of(area);
    if (out == nullptr || !is_addressable(wanted)) {
        return false;
    }
    // Only a rectangle reaching past the buffer has cells no row fills.
    if (!lies_inside(wanted, area_of(buffer))) std::fill_n(out, cell_count(wanted), Cell{});
    return for_each_shared_row(buffer, wanted, [&](std::size_t at, std::size_t offset, std::size_t count) {
        std::copy_n(buffer.cells.begin() + static_cast<std::ptrdiff_t>(at), count, out + offset);
    });
}

namespace {

// Cells written over `shared`, a part of the buffer: their rows are to be
// drawn, and a wide character they cut in half is blanked whole.
void note_cells_written(ScreenBuffer& buffer, const Area& shared) {
    mark_rows(buffer, shared.top, shared.bottom);
    if (!buffer.utf8) return;  // in a single-byte page every cell is a character of its own
    for (std::int64_t row = shared.top; row <= shared.bottom; ++row)
        repair_span(buffer, row, shared.left, shared.right);
}

// In page 65001 each character pasted is taken as the cells may hold it,
// and a wide one cut in half is blanked whole.
void write_held_cells(ScreenBuffer& buffer, const Area& wanted, const Area& shared, const Cell* in) {
    for_each_row_of(buffer, wanted, shared, [&](std::size_t at, std::size_t offset, std::size_t count) {
        std::copy_n(in + offset, count, buffer.cells.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t k = 0; k < count; ++k)
            buffer.cells[at + k].character = held_character(buffer, buffer.cells[at + k].character);
    });
    note_cells_written(buffer, shared);
}

}  // namespace

// The part shared with the buffer is worked out once, for the copy and for
// the note of what was written: a program may paste single cells by the
// thousand. In a single-byte page that is all, a row copied and its rows
// marked, with no call for a single cell.
bool write_cells(ScreenBuffer& buffer, Rect area, const Cell* in) {
    const Area wanted = area_of(area);
    if (in == nullptr || !is_addressable(wanted)) {
        return false;
    }
    const Area shared = intersection(wanted, area_of(buffer));
    if (is_empty(shared)) {
        return false;
    }
    if (buffer.utf8) {
        write_held_cells(buffer, wanted, shared, in);
        return true;
    }
    for_each_row_of(buffer, wanted, shared, [&](std::size_t at, std::size_t offset, std::size_t count) {
        if (count == 1)
            buffer.cells[at] = in[offset];
        else
            std::copy_n(in + offset, count, buffer.cells.begin() + static_cast<std::ptrdiff_t>(at));
    });
    mark_rows(buffer, shared.top, shared.bottom);
    return true;
}

bool read_screen_cells(const ScreenBuffer& buffer, Rect area, ScreenCell* out, const code_pages::CodePage& page) {
    const Area wanted = area_of(area);
    if (out == nullptr || !is_addressable(wanted)) {
        return false;
    }
    std::fill_n(out, cell_count(wanted), screen_cell_of(Cell{}, page));
    return for_each_shared_row(buffer, wanted, [&](std::size_t at, std::size_t offset, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k)
            out[offset + k] = buffer.utf8 ? utf8_screen_cell_of(buffer, buffer.cells[at + k])
                                          : screen_cell_of(buffer.cells[at + k], page);
    });
}

bool write_screen_cells(ScreenBuffer& buffer, Rect area, const ScreenCell* in, const code_pages::CodePage& page) {
    const Area wanted = area_of(area);
    if (in == nullptr || !is_addressable(wanted)) {
        return false;
    }
    const Area shared = intersection(wanted, area_of(buffer));
    if (is_empty(shared)) {
        return false;
    }
    for_each_row_of(buffer, wanted, shared, [&](std::size_t at, std::size_t offset, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k)
            buffer.cells[at + k] = buffer.utf8 ? utf8_cell_of(buffer, in[offset + k]) : cell_of(in[offset + k], page);
    });
    note_cells_written(buffer, shared);
    return true;
}

CodePoints code_points_of(const ScreenBuffer& buffer, std::uint32_t character) {
    CodePoints points{};
    if (buffer.utf8 && character == right_half) return points;
    if (buffer.utf8 && is_stored(character)) {
        const std::uint32_t slot = slot_of(character);
        if (slot < buffer.stored.slots.size()) return buffer.stored.slots[slot];
        character = code_pages::replacement_character;
    }
    points[0] = character;
    return points;
}

std::int32_t cells_of(const ScreenBuffer& buffer, std::uint32_t character) {
    if (!buffer.utf8) return 1;
    if (character == right_half) return 0;
    return is_wide(buffer, character) ? 2 : 1;
}

void change_page(ScreenBuffer& buffer, const code_pages::CodePage& before, const code_pages::CodePage& after) {
    const bool utf8 = after.number == code_pages::utf8_page;
    if (utf8 == buffer.utf8) return;
    for (Cell& cell : buffer.cells) {
        if (utf8) {
            const char32_t character = before.characters[cell.character & 0xFF];
            cell.character = cell.character == 0 ? 0 : character == code_pages::no_character ? '?' : character;
        } else if (cell.character == right_half || is_wide(buffer, cell.character)) {
            cell.character = '?';
        } else {
            const auto found = after.byte_of.find(base_of(buffer, cell.character));
            cell.character = found == after.byte_of.end() ? '?' : static_cast<unsigned char>(found->second);
        }
    }
    buffer.stored = StoredCharacters{};
    buffer.stored.swept = true;
    buffer.reader = code_pages::Utf8Reader{};
    buffer.utf8 = utf8;
    buffer.changed_rows = all_rows;
}

}  // namespace console::posix
