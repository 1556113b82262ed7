// SPDX-License-Identifier: MIT
#include "console/posix/screen_drawing.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace console::posix {
namespace {

constexpr Cell blank_cell{' ', 15};
constexpr Coord unknown_cursor{-1, -1};

std::size_t index_of(std::int32_t column, std::int32_t row, std::int32_t width) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
}

// ---- Colours -------------------------------------------------------------------

void set_colours(TerminalScreen& shown, DrawnColours colours, std::string& out) {
    append_colour_change(out, shown.colours, colours);
    shown.colours = colours;
}

// ---- Glyphs ------------------------------------------------------------------

// How the cells reach the terminal: a control byte in a cell shows as its
// picture, never as itself (see OutputEncoding::cell_glyph), and each
// attribute in the colours the terminal has (see colour_table_for).
//
// In page 65001 a cell holds a character (see screen_buffer.hpp): its glyph
// is made once a drawing and kept for the rest of it, a wide character's
// whole in its left cell and nothing in its right half.
struct Glyphs {
    const OutputEncoding& encoding;
    const ColourTable& colours;
    const ScreenBuffer* characters = nullptr;  // the model, in page 65001
    mutable std::unordered_map<std::uint32_t, std::string> made{};
};

DrawnColours colours_of(const Glyphs& glyphs, Cell cell) { return colours_of(cell.attribute, glyphs.colours); }

std::string_view character_glyph(const Glyphs& glyphs, std::uint32_t c) {
    if (c < 0x100) return glyphs.encoding.cell_glyph(static_cast<unsigned char>(c));
    if (c == right_half) return {};
    auto [found, made] = glyphs.made.try_emplace(c);
    if (made) {
        const CodePoints points = code_points_of(*glyphs.characters, c);
        const auto count = static_cast<std::size_t>(std::find(points.begin(), points.end(), U'\0') - points.begin());
        glyphs.encoding.append_character_glyph(points.data(), count, cells_of(*glyphs.characters, c), found->second);
    }
    return found->second;
}

inline std::string_view glyph_of(const Glyphs& glyphs, std::uint32_t c) {
    if (glyphs.characters == nullptr) return glyphs.encoding.cell_glyph(static_cast<unsigned char>(c));
    return character_glyph(glyphs, c);
}

// A cell the terminal was shown with that names a stored character may
// name another one now that its slot was taken again.
bool is_stale(const Glyphs& glyphs, Cell shown) {
    return glyphs.characters != nullptr && glyphs.characters->stored.swept && (shown.character & stored_character) != 0;
}

bool is_wide_cell(const Glyphs& glyphs, Cell cell) {
    return glyphs.characters != nullptr && cell.character >= 0x1100 &&
           cells_of(*glyphs.characters, cell.character) == 2;
}

// Two cells look alike when the same glyph shows in the same colours; the
// attribute's bits beyond colour and bytes that share a glyph (0 and the
// blank, or the bytes that all become '?') are not told apart.
// Most glyphs are one byte, compared without a call.
bool same_glyph(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.size() == 1 ? a[0] == b[0] : a == b);
}

// Attributes with the same low byte show in the same colours, whatever
// the table: nearly every compare is of those.
inline bool same_colours(const Glyphs& glyphs, Cell a, Cell b) {
    return ((a.attribute ^ b.attribute) & 0xFF) == 0 || colours_of(glyphs, a) == colours_of(glyphs, b);
}

inline bool looks_alike(const Glyphs& glyphs, Cell a, Cell b) {
    if (a == b) return true;
    if (!same_colours(glyphs, a, b)) return false;
    if (a.character == b.character) return true;
    if (glyphs.characters == nullptr)
        return glyphs.encoding.same_cell_glyph(static_cast<unsigned char>(a.character),
                                               static_cast<unsigned char>(b.character));
    return same_glyph(glyph_of(glyphs, a.character), glyph_of(glyphs, b.character));
}

// ---- Cursor moves ----------------------------------------------------------------
//
// Every way of moving is weighed by its length, and only the shortest is
// built and sent: a drawing moves the cursor hundreds of times, and
// building each way as a string of its own cost more than the rest of the
// drawing. The line feed is sent only to go down into a row that is on the
// screen, so it never scrolls: between replayed shifts the scroll region is
// the whole screen.

// One step along a row or up or down a column, not yet built.
struct Step {
    enum class Way { none, carriage_return, backspaces, left, right, up, down, to_column, to_row };
    Way way = Way::none;
    std::int32_t count = 0;  // the backspaces, or the cells or rows moved; to_column, to_row: where, from 0
};

std::size_t length_of(Step step) {
    switch (step.way) {
    case Step::Way::none: return 0;
    case Step::Way::carriage_return: return 1;
    case Step::Way::backspaces: return static_cast<std::size_t>(step.count);
    case Step::Way::left:
    case Step::Way::right:
    case Step::Way::up:
    case Step::Way::down: return cursor_step_length(step.count);
    case Step::Way::to_column: return cursor_column_length(step.count);
    case Step::Way::to_row: return cursor_row_length(step.count);
    }
    return 0;
}

void append_step(std::string& out, Step step) {
    switch (step.way) {
    case Step::Way::none: return;
    case Step::Way::carriage_return: out += '\r'; return;
    case Step::Way::backspaces: out.append(static_cast<std::size_t>(step.count), '\b'); return;
    case Step::Way::left: return append_cursor_left(out, step.count);
    case Step::Way::right: return append_cursor_right(out, step.count);
    case Step::Way::up: return append_cursor_up(out, step.count);
    case Step::Way::down: return append_cursor_down(out, step.count);
    case Step::Way::to_column: return append_cursor_column(out, step.count);
    case Step::Way::to_row: return append_cursor_row(out, step.count);
    }
}

// The second only when it is strictly shorter: of two ways as long, the
// first one named is sent.
Step shorter(Step a, Step b) { return length_of(b) < length_of(a) ? b : a; }

// Along the row: CR to its start, else CUB / CUF or CHA (where the terminal
// has it); a step of up to three columns left is as many backspaces, a byte
// each.
Step along_row(const TerminalScreen& shown, std::int32_t from, std::int32_t to) {
    constexpr std::int32_t most_backspaces = 3;
    if (to == from) return {};
    if (to == 0) return {Step::Way::carriage_return, 1};
    if (to < from && from - to <= most_backspaces) return {Step::Way::backspaces, from - to};
    const Step step = to < from ? Step{Step::Way::left, from - to} : Step{Step::Way::right, to - from};
    if (!shown.capabilities->moves_to_column) return step;
    return shorter(step, {Step::Way::to_column, to});
}

// Up or down the column: CUU / CUD or VPA (where the terminal has it).
Step along_column(const TerminalScreen& shown, std::int32_t from, std::int32_t to) {
    if (to == from) return {};
    const Step step = to < from ? Step{Step::Way::up, from - to} : Step{Step::Way::down, to - from};
    if (!shown.capabilities->moves_to_row) return step;
    return shorter(step, {Step::Way::to_row, to});
}

// A way to another row, not yet built: CUP alone, or in this order a
// carriage return, line feeds, a step up or down the column and one along
// the row, each where there is one.
struct CursorMove {
    bool by_position = false;  // CUP to `position`
    Coord position{};
    bool carriage_return = false;
    std::int32_t line_feeds = 0;
    Step along_column;
    Step along_row;
};

std::size_t length_of(const CursorMove& move) {
    if (move.by_position) return cursor_position_length(move.position.row, move.position.column);
    return (move.carriage_return ? 1 : 0) + static_cast<std::size_t>(move.line_feeds) + length_of(move.along_column) +
           length_of(move.along_row);
}

void append_move(std::string& out, const CursorMove& move) {
    if (move.by_position) return append_cursor_position(out, move.position.row, move.position.column);
    if (move.carriage_return) out += '\r';
    out.append(static_cast<std::size_t>(move.line_feeds), '\n');
    append_step(out, move.along_column);
    append_step(out, move.along_row);
}

CursorMove shorter(const CursorMove& a, const CursorMove& b) { return length_of(b) < length_of(a) ? b : a; }

CursorMove by_position(Coord to) {
    CursorMove move;
    move.by_position = true;
    move.position = to;
    return move;
}

CursorMove by_steps(Step along_column, Step along_row) {
    CursorMove move;
    move.along_column = along_column;
    move.along_row = along_row;
    return move;
}

// Down a few rows with line feeds; where the terminal adds no carriage
// return, the column stays.
CursorMove by_line_feeds(const TerminalScreen& shown, Coord from, Coord to) {
    CursorMove move;
    std::int32_t column = from.column;
    if (!shown.line_feed_returns && to.column == 0 && column != 0) {
        move.carriage_return = true;
        column = 0;
    }
    move.line_feeds = to.row - from.row;
    if (shown.line_feed_returns) column = 0;
    move.along_row = along_row(shown, column, to.column);
    return move;
}

// The shortest way from a known place to another row.
CursorMove to_other_row(const TerminalScreen& shown, Coord from, Coord to) {
    constexpr std::int32_t most_line_feeds = 4;
    CursorMove best = by_position(to);
    best = shorter(best, by_steps(along_column(shown, from.row, to.row), along_row(shown, from.column, to.column)));
    if (to.row > from.row && to.row - from.row <= most_line_feeds) best = shorter(best, by_line_feeds(shown, from, to));
    return best;
}

// ---- Shifts --------------------------------------------------------------------

// The part of a shift the terminal can show, or count 0 when it is better
// left to the redraw: nothing of it is on the terminal, or it moves every row
// of the region out so that nothing kept would be reused.
LineShift visible_part(LineShift shift, std::int32_t rows) {
    LineShift visible{std::max(shift.top, 0), std::min(shift.bottom, rows - 1), shift.count};
    std::int32_t height = visible.bottom - visible.top + 1;
    if (height <= 0 || std::abs(static_cast<std::int64_t>(shift.count)) >= height) visible.count = 0;
    return visible;
}

// Moves the recorded rows as the terminal moved its own; the rows it
// scrolled in are blank in the default colours.
void shift_rows(CellRows& cells, LineShift shift) { cells.shift(shift.top, shift.bottom, shift.count, blank_cell); }

// A scroll of the region the terminal has set, where it has no SU and SD:
// line feeds on the region's bottom row, or reverse indexes (RI) on its top
// row, one a line. The cursor goes there first with CUP; it is left at the
// start of that row.
void by_line_feeds_or_ri(LineShift shift, std::string& out) {
    const std::int32_t count = std::abs(shift.count);
    if (shift.count > 0) {
        append_cursor_position(out, shift.bottom, 0);
        out.append(static_cast<std::size_t>(count), '\n');
        return;
    }
    append_cursor_position(out, shift.top, 0);
    for (std::int32_t line = 0; line < count; ++line) append_reverse_index(out);
}

// A shift of a region smaller than the screen, one way: the region set,
// scrolled (by SU or SD, else as above) and reset, which homes the cursor.
std::string by_scroll_region(const TerminalScreen& shown, LineShift shift) {
    std::string bytes;
    append_scroll_region(bytes, shift.top, shift.bottom);
    if (shown.capabilities->scroll_by_count)
        append_scroll(bytes, shift.count);
    else
        by_line_feeds_or_ri(shift, bytes);
    append_whole_screen_region(bytes);
    return bytes;
}

// The other way: rows deleted and inserted with DL and IL in column 0,
// which move every row below the cursor to the bottom of the screen. Up:
// delete at the top, then insert above the rows below the region, if any,
// to put them back. Down: delete there first, then insert at the top.
// `cursor` is where it leaves the terminal's.
std::string by_lines(const TerminalScreen& shown, LineShift shift, Coord& cursor) {
    const std::int32_t count = std::abs(shift.count);
    const bool rows_below = shift.bottom < shown.rows - 1;
    const Coord top{0, shift.top};
    const Coord refill{0, shift.bottom + 1 - count};
    std::string bytes;
    auto go = [&](Coord to) {
        if (cursor.column >= 0 && cursor.row == to.row)
            append_step(bytes, along_row(shown, cursor.column, to.column));
        else if (cursor.column >= 0)
            append_move(bytes, to_other_row(shown, cursor, to));
        else if (shown.wrap_row == to.row && to.column == 0)
            bytes += '\r';
        else
            append_cursor_position(bytes, to.row, to.column);
        cursor = to;
    };
    if (shift.count > 0) {
        go(top);
        append_delete_lines(bytes, count);
        if (rows_below) {
            go(refill);
            append_insert_lines(bytes, count);
        }
    } else {
        if (rows_below) {
            go(refill);
            append_delete_lines(bytes, count);
        }
        go(top);
        append_insert_lines(bytes, count);
    }
    return bytes;
}

// Scrolls rows top..bottom of the terminal. The colours go to the defaults
// first since the terminal fills the new rows with the current colours. The
// whole screen is the terminal's own region and scrolls as it is, cursor
// and all (a terminal waiting to wrap still stands in the last column of
// that row); a smaller region takes the shorter of the two ways above.
//
// Without SU and SD the whole screen scrolls by line feeds or RI, as a
// region does, and where IL and DL are missing a smaller region takes the
// scroll region alone.
void replay_shift(LineShift shift, TerminalScreen& shown, std::string& out) {
    set_colours(shown, default_colours, out);
    shift_rows(shown.cells, shift);
    const TerminalCapabilities& can = *shown.capabilities;
    const bool whole_screen = shift.top == 0 && shift.bottom == shown.rows - 1;
    if (whole_screen && can.scroll_by_count) {
        append_scroll(out, shift.count);
        return;
    }
    // A line feed on the last row scrolls only where no row lies below it.
    if (whole_screen && !shown.rows_below) {
        by_line_feeds_or_ri(shift, out);
        shown.cursor = {0, shift.count > 0 ? shift.bottom : shift.top};
        shown.wrap_row = -1;
        return;
    }
    Coord cursor = shown.cursor;
    std::string lines = can.insert_delete_lines ? by_lines(shown, shift, cursor) : std::string();
    std::string region = by_scroll_region(shown, shift);
    shown.wrap_row = -1;
    if (!lines.empty() && lines.size() <= region.size()) {
        out += lines;
        shown.cursor = cursor;
    } else {
        out += region;
        shown.cursor = {0, 0};
    }
}

// Shifts of one region in one direction, one after another, are one shift
// by their sum: a line feed at the bottom row, many times over, is one
// scroll. Returns the index past the last shift taken.
std::size_t merge_shifts(const std::vector<LineShift>& shifts, std::size_t first, LineShift& merged) {
    merged = shifts[first];
    std::int64_t count = merged.count;
    const std::int64_t height = std::int64_t{merged.bottom} - merged.top + 1;
    std::size_t next = first + 1;
    for (; next < shifts.size(); ++next) {
        const LineShift& shift = shifts[next];
        if (shift.top != merged.top || shift.bottom != merged.bottom || (shift.count > 0) != (count > 0)) break;
        count = std::clamp<std::int64_t>(count + shift.count, -height, height);
    }
    merged.count = static_cast<std::int32_t>(count);
    return next;
}

// Replays what the terminal can of the model's shifts, and returns the rows
// where the terminal may now differ from what the model's changed rows
// suppose: the regions of the shifts left to the redraw, and the rows a
// replay brought in blank where the model has rows from below the terminal.
// The terminal can only scroll whole lines of its own width; a model
// narrower than the terminal leaves its shifts to the redraw. The rows are
// the terminal's, the model's as the view shows them.
// A shift of the model's rows as the terminal shows it: in the view's rows,
// and only the part the terminal can show (see visible_part).
LineShift in_view(LineShift shift, const TerminalScreen& shown) {
    shift.top -= shown.origin.row;
    shift.bottom -= shown.origin.row;
    return visible_part(shift, shown.rows);
}

// The model's shifts, one by one as the terminal shows them: `each` is
// called with each, in order.
template <typename Each>
void for_each_visible_shift(const ScreenBuffer& model, const TerminalScreen& shown, Each each) {
    LineShift shift{};
    for (std::size_t next = 0; next < model.shifts.size();) {
        next = merge_shifts(model.shifts, next, shift);
        each(in_view(shift, shown));
    }
}

RowRange replay_each_shift(const ScreenBuffer& model, TerminalScreen& shown, std::string& out) {
    RowRange unsure = no_rows;
    for_each_visible_shift(model, shown, [&](LineShift visible) {
        if (model.width >= shown.columns && visible.count != 0) {
            replay_shift(visible, shown, out);
            unsure = follow_shift(unsure, visible);
        } else if (visible.top <= visible.bottom) {
            unsure = joined(unsure, {visible.top, visible.bottom});
        }
    });
    return unsure;
}

// The rows of the terminal whose content the model's shifts moved or
// brought in, taken together: where the terminal differs from the model
// supposing it replayed none of them.
RowRange moved_rows(const ScreenBuffer& model, const TerminalScreen& shown) {
    std::vector<std::int32_t> source(static_cast<std::size_t>(shown.rows));
    for (std::int32_t row = 0; row < shown.rows; ++row) source[static_cast<std::size_t>(row)] = row;
    for_each_visible_shift(model, shown, [&](LineShift visible) {
        if (visible.top > visible.bottom) return;
        auto first = source.begin() + visible.top;
        auto end = source.begin() + visible.bottom + 1;
        if (visible.count == 0) {
            std::fill(first, end, -1);
        } else if (visible.count > 0) {
            std::copy(first + visible.count, end, first);
            std::fill(end - visible.count, end, -1);
        } else {
            std::copy_backward(first, end + visible.count, end);
            std::fill(first, first - visible.count, -1);
        }
    });
    RowRange moved = no_rows;
    for (std::int32_t row = 0; row < shown.rows; ++row)
        if (source[static_cast<std::size_t>(row)] != row) moved = joined(moved, {row, row});
    return moved;
}

// ---- Cells ---------------------------------------------------------------------

// One row of the model beside the same row as shown.
struct RowPair {
    const Cell* wanted;
    Cell* showing;
    std::int32_t row;
    std::int32_t columns;  // the columns both have
};

bool cell_differs(const Glyphs& glyphs, const RowPair& pair, std::int32_t column) {
    return is_stale(glyphs, pair.showing[column]) || !looks_alike(glyphs, pair.wanted[column], pair.showing[column]);
}

// In page 65001 the two halves of a wide character, wanted or shown,
// differ together, so that one is never written without the other.
bool characters_differ(const Glyphs& glyphs, const RowPair& pair, std::int32_t column) {
    if (cell_differs(glyphs, pair, column)) return true;
    if (pair.wanted[column].character == right_half || pair.showing[column].character == right_half)
        return column > 0 && cell_differs(glyphs, pair, column - 1);
    return column + 1 < pair.columns && cell_differs(glyphs, pair, column + 1) &&
           (is_wide_cell(glyphs, pair.wanted[column]) || is_wide_cell(glyphs, pair.showing[column]));
}

// The single-byte pages, nearly every cell of a drawing, stay inline.
inline bool differs(const Glyphs& glyphs, const RowPair& pair, std::int32_t column) {
    if (glyphs.characters != nullptr) return characters_differ(glyphs, pair, column);
    return !looks_alike(glyphs, pair.wanted[column], pair.showing[column]);
}

// Past the cells from `column` on that are the same in both rows, a block
// at a time, as most of a row compared has not changed: a block whose
// bytes are equal holds equal cells. One whose bytes differ may still hold
// equal cells (the bytes between a cell's fields are not its value), which
// the compare cell by cell after it decides.
std::int32_t past_same_cells(const RowPair& pair, std::int32_t column) {
    constexpr std::int32_t block = 16;
    constexpr std::size_t block_bytes = block * sizeof(Cell);
    while (column + block <= pair.columns && std::memcmp(pair.wanted + column, pair.showing + column, block_bytes) == 0)
        column += block;
    return column;
}

// A right half goes with the wide character before it, whatever its colours.
bool continues_character(const Glyphs& glyphs, const RowPair& pair, std::int32_t column) {
    return glyphs.characters != nullptr && pair.wanted[column].character == right_half;
}

std::int32_t next_difference(const Glyphs& glyphs, const RowPair& pair, std::int32_t column) {
    // In page 65001 equal cells may still differ (a stored character's slot
    // taken again, a wide character's other half past the block), so there
    // every cell is compared.
    if (glyphs.characters == nullptr) column = past_same_cells(pair, column);
    while (column < pair.columns && !differs(glyphs, pair, column)) ++column;
    return column;
}

// The cells from `column` on that differ and share the first one's colours,
// which are written in one go.
std::int32_t run_end(const Glyphs& glyphs, const RowPair& pair, std::int32_t column) {
    const Cell first = pair.wanted[column];
    ++column;
    while (column < pair.columns && differs(glyphs, pair, column) &&
           (same_colours(glyphs, pair.wanted[column], first) || continues_character(glyphs, pair, column)))
        ++column;
    return column;
}

// In page 65001 a wide character cut by the view's edge shows a blank in
// the cell the view has of it.
std::string_view edge_glyph(const Glyphs& glyphs, const Cell* cells, std::int32_t column, std::int32_t columns) {
    const std::uint32_t c = cells[column].character;
    if (column == 0 && c == right_half) return " ";
    if (column == columns - 1 && is_wide_cell(glyphs, cells[column])) return " ";
    return character_glyph(glyphs, c);
}

// The glyphs of cells [first, end). Most runs are a cell or a few (single
// cells pasted, the few cells a step rewrites), whose bytes are pushed one
// by one: growing the output for them would cost more. A longer run (a row
// repainted) grows it once, and its bytes are written straight in.
constexpr std::int32_t longest_run_pushed = 8;

void append_glyphs(const Glyphs& glyphs, const Cell* cells, std::int32_t first, std::int32_t end, std::int32_t columns,
                   std::string& out) {
    if (glyphs.characters != nullptr) {
        for (std::int32_t column = first; column < end; ++column) out += edge_glyph(glyphs, cells, column, columns);
        return;
    }
    const OutputEncoding& encoding = glyphs.encoding;  // a byte a cell
    std::int32_t column = first;
    if (end - first > longest_run_pushed) {
        // A longer run, most often all glyphs of a byte: the output grows
        // once, and the bytes go straight in until a longer glyph, if any.
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(end - first));
        char* to = out.data() + start;
        for (; column < end; ++column) {
            const char byte = encoding.cell_byte(static_cast<unsigned char>(cells[column].character));
            if (byte == '\0') break;
            *to++ = byte;
        }
        out.resize(static_cast<std::size_t>(to - out.data()));
    }
    for (; column < end; ++column) {
        const auto c = static_cast<unsigned char>(cells[column].character);
        const char byte = encoding.cell_byte(c);
        if (byte != '\0')
            out.push_back(byte);
        else
            out.append(encoding.cell_glyph(c));
    }
}

// Writes cells [first, end) of the row, the terminal's cursor standing on
// the first. After the last column the terminal waits to wrap, and where
// most moves would take it then is its own affair: the cursor counts as
// unknown, and only the moves move_cursor knows to be safe then may follow,
// so that no write ever wraps or scrolls the terminal. On a terminal wider
// than the model the cursor goes on into columns never drawn, and the next
// move goes there in full.
void draw_cells(TerminalScreen& shown, const Glyphs& glyphs, const RowPair& pair, std::int32_t first, std::int32_t end,
                std::string& out) {
    append_glyphs(glyphs, pair.wanted, first, end, pair.columns, out);
    if (end - first == 1)
        pair.showing[first] = pair.wanted[first];  // most runs: no call to copy one cell
    else
        std::copy(pair.wanted + first, pair.wanted + end, pair.showing + first);
    const bool at_end = end >= shown.columns;
    shown.cursor = at_end ? unknown_cursor : Coord{end, pair.row};
    shown.wrap_row = at_end && !shown.columns_right ? pair.row : -1;
}

// The bytes that rewrite the unchanged cells [first, end), when they show in
// the terminal's current colours; 0 when they do not.
std::size_t rewrite_size(const TerminalScreen& shown, const Glyphs& glyphs, const RowPair& pair, std::int32_t first,
                         std::int32_t end) {
    std::size_t size = 0;
    if (glyphs.characters != nullptr &&
        (pair.wanted[first].character == right_half || is_wide_cell(glyphs, pair.wanted[end - 1])))
        return 0;  // a wide character cut by the run
    for (std::int32_t column = first; column < end; ++column) {
        if (colours_of(glyphs, pair.wanted[column]) != shown.colours) return 0;
        size += glyph_of(glyphs, pair.wanted[column].character).size();
    }
    return size;
}

// A step right along the row: a few unchanged cells written once more cost
// fewer bytes than a cursor movement, where the model has them (`pair` is
// null where it has not) and their colours are the current ones; otherwise
// CUF or CHA.
void step_right(TerminalScreen& shown, const Glyphs& glyphs, const RowPair* pair, std::int32_t from, std::int32_t to,
                std::string& out) {
    constexpr std::int32_t longest_rewrite = 3;
    std::int32_t gap = to - from;
    std::size_t rewrite = 0;
    if (pair != nullptr && gap <= longest_rewrite && to <= pair->columns)
        rewrite = rewrite_size(shown, glyphs, *pair, from, to);
    if (rewrite > 0 && rewrite < cursor_step_length(gap))
        draw_cells(shown, glyphs, *pair, from, to, out);
    else
        append_step(out, along_row(shown, from, to));
}

void step_along_row(TerminalScreen& shown, const Glyphs& glyphs, const RowPair* pair, std::int32_t from,
                    std::int32_t to, std::string& out) {
    if (to > from)
        step_right(shown, glyphs, pair, from, to, out);
    else
        append_step(out, along_row(shown, from, to));
}

// The ways from a terminal waiting to wrap at the end of `shown.wrap_row`
// to another row: a carriage return ends the wait at the start of the same
// row, and the cursor goes on from there as from anywhere else; a line feed
// the terminal sends as CR LF does the same in one byte; a move up or down
// the column leaves the wait for the same column of another row.
// The carriage return comes before a whole move, CUP included; each way is
// weighed by its length, and only the shortest is built, as elsewhere: a
// row drawn to its end leaves the terminal waiting there, and the next row
// starts from it.
void from_wrap_to_other_row(const TerminalScreen& shown, Coord to, std::string& out) {
    const Coord start{0, shown.wrap_row};
    CursorMove best = by_position(to);
    std::size_t best_length = length_of(best);
    bool after_return = false;
    const auto weigh = [&](const CursorMove& move, bool returns_first) {
        const std::size_t length = length_of(move) + (returns_first ? 1 : 0);
        if (length >= best_length) return;
        best = move;
        best_length = length;
        after_return = returns_first;
    };
    weigh(to_other_row(shown, start, to), true);
    if (shown.line_feed_returns && to.row > start.row) weigh(by_line_feeds(shown, start, to), false);
    if (to.column == shown.columns - 1) weigh(by_steps(along_column(shown, start.row, to.row), {}), false);
    if (after_return) out += '\r';
    append_move(out, best);
}

// Takes the terminal's cursor to `to` in the fewest bytes. `pair` is the
// row of `to`, or null where the model has no such row. A terminal waiting
// to wrap (see above) goes to its own row by a carriage return first. The
// drawing relies on that wait already, writing the bottom-right cell.
void move_cursor(TerminalScreen& shown, const Glyphs& glyphs, const RowPair* pair, Coord to, std::string& out) {
    const Coord from = shown.cursor;
    if (from.column < 0 && shown.wrap_row == to.row) {
        out += '\r';
        shown.cursor = {0, to.row};
        shown.wrap_row = -1;
        step_along_row(shown, glyphs, pair, 0, to.column, out);
    } else if (from.column < 0 && shown.wrap_row >= 0) {
        from_wrap_to_other_row(shown, to, out);
    } else if (from.column < 0) {
        append_cursor_position(out, to.row, to.column);
    } else if (from.row == to.row) {
        step_along_row(shown, glyphs, pair, from.column, to.column, out);
    } else {
        append_move(out, to_other_row(shown, from, to));
    }
    shown.cursor = to;
    shown.wrap_row = -1;
}

// ---- Erasing -------------------------------------------------------------------
//
// An erase blanks cells in the current colours: in the default colours on
// every terminal, in any background where the terminal's entry says so
// (TerminalScreen::erases_in_background). So it is used only for cells that
// show as blanks in colours the terminal can erase to, after the colours are
// set to those: then what the terminal shows is exactly the model.

// Blanks below: the first row from which every row to the bottom of the
// terminal shows blanks in `colours`, where one ED may stand in for erasing
// them row by row; past the terminal when there is none.
struct BlankBelow {
    std::int32_t row = std::numeric_limits<std::int32_t>::max();
    DrawnColours colours;
};

bool is_blank(const Glyphs& glyphs, Cell cell) {
    return cell.character == ' ' || same_glyph(glyph_of(glyphs, cell.character), " ");
}

// Whether an erase can give `cell`, and in what colours.
bool erasable(const TerminalScreen& shown, const Glyphs& glyphs, Cell cell, DrawnColours& colours) {
    colours = colours_of(glyphs, cell);
    return is_blank(glyphs, cell) && (colours == default_colours || (shown.erases_in_background && !colours.reverse));
}

bool erases_to(const Glyphs& glyphs, Cell cell, DrawnColours colours) {
    return colours_of(glyphs, cell) == colours && is_blank(glyphs, cell);
}

// The end of the run of cells from `column` on that an erase in `colours`
// would show. Most such runs repeat one cell, compared first as it is.
std::int32_t erasable_end(const Glyphs& glyphs, const RowPair& pair, std::int32_t column, DrawnColours colours) {
    if (column >= pair.columns) return column;
    const Cell first = pair.wanted[column];
    while (column < pair.columns && (pair.wanted[column] == first || erases_to(glyphs, pair.wanted[column], colours)))
        ++column;
    return column;
}

// The end of the cells in [first, end) that differ: past the last one.
std::int32_t differences_end(const Glyphs& glyphs, const RowPair& pair, std::int32_t first, std::int32_t end) {
    while (end > first && !differs(glyphs, pair, end - 1)) --end;
    return end;
}

// Cells from `column` of `row` to the end of the row, and every row below
// it up to `end_row`, as erased.
void record_erased(TerminalScreen& shown, std::int32_t column, std::int32_t row, std::int32_t end_row, Cell erased) {
    for (; row < end_row; ++row, column = 0) {
        Cell* cells = shown.cells.row_to_write(row);
        std::fill(cells + column, cells + shown.columns, erased);
    }
}

// Erases what differs from `column` on, where that is shorter than writing
// blanks, the cursor standing on `column`; returns the column after the
// erased cells, or `column` when nothing was erased. Blanks to the end of
// the row take EL, or ED where every row below is blank in the same colours
// (see BlankBelow); blanks before other cells take ECH, weighed with the
// step over them that follows.
constexpr std::int32_t erase_line_length = 3;

std::int32_t erase_run(TerminalScreen& shown, const Glyphs& glyphs, const RowPair& pair, std::int32_t column,
                       const BlankBelow& below, std::string& out) {
    DrawnColours colours;
    if (!erasable(shown, glyphs, pair.wanted[column], colours)) return column;
    const Cell erased{' ', pair.wanted[column].attribute};
    std::int32_t blanks_end = erasable_end(glyphs, pair, column, colours);
    std::int32_t count = differences_end(glyphs, pair, column, blanks_end) - column;
    if (blanks_end == shown.columns) {
        if (count <= erase_line_length) return column;
        set_colours(shown, colours, out);
        bool below_too = pair.row + 1 >= below.row && colours == below.colours;
        if (below_too)
            append_erase_below(out);
        else
            append_erase_line(out);
        record_erased(shown, column, pair.row, below_too ? shown.rows : pair.row + 1, erased);
        return blanks_end;
    }
    // Without ECH the blanks are written, as cheap as anything else there.
    if (!shown.capabilities->erase_characters || static_cast<std::size_t>(count) <= 2 * cursor_step_length(count))
        return column;
    set_colours(shown, colours, out);
    append_erase_cells(out, count);
    std::fill(pair.showing + column, pair.showing + column + count, erased);
    return column + count;
}

// Where a run of cells to write, [first, end) in one colour, stops so that
// the blanks ending the row are left to erase_run, which erases them with
// EL: the first of those blanks, when there are more than EL's length and
// one other cell at least; else `end`.
std::int32_t before_erased_tail(const TerminalScreen& shown, const Glyphs& glyphs, const RowPair& pair,
                                std::int32_t first, std::int32_t end) {
    DrawnColours colours;
    if (end - first <= erase_line_length || !erasable(shown, glyphs, pair.wanted[end - 1], colours)) return end;
    if (pair.columns < shown.columns || erasable_end(glyphs, pair, end, colours) < shown.columns) return end;
    std::int32_t tail = end;
    while (tail > first + 1 && is_blank(glyphs, pair.wanted[tail - 1])) --tail;
    return differences_end(glyphs, pair, tail, shown.columns) - tail > erase_line_length ? tail : end;
}

// The model's rows under the view that are blank to the bottom of the
// terminal in the colours of its bottom-right cell, when an erase can give
// those; none where the model does not cover the whole terminal.
BlankBelow blank_rows_below(const ScreenBuffer& model, const TerminalScreen& shown, const Glyphs& glyphs) {
    const Coord origin = shown.origin;
    BlankBelow below;
    if (model.width - origin.column < shown.columns || model.height - origin.row < shown.rows) return below;
    auto row_start = [&](std::int32_t row) {
        return model.cells.data() + index_of(origin.column, origin.row + row, model.width);
    };
    const Cell corner = row_start(shown.rows - 1)[shown.columns - 1];
    if (!erasable(shown, glyphs, corner, below.colours)) return below;
    std::int32_t row = shown.rows;
    for (; row > 0; --row) {
        const Cell* cells = row_start(row - 1);
        if (!std::all_of(cells, cells + shown.columns,
                         [&](Cell cell) { return cell == corner || erases_to(glyphs, cell, below.colours); }))
            break;
    }
    below.row = row;
    return below;
}

// ---- Rows ------------------------------------------------------------------------

void draw_row(TerminalScreen& shown, const Glyphs& glyphs, const RowPair& pair, const BlankBelow& below,
              std::string& out) {
    for (std::int32_t column = next_difference(glyphs, pair, 0); column < pair.columns;) {
        move_cursor(shown, glyphs, &pair, {column, pair.row}, out);
        std::int32_t end = erase_run(shown, glyphs, pair, column, below, out);
        if (end == column) {
            DrawnColours colours = colours_of(glyphs, pair.wanted[column]);
            set_colours(shown, colours, out);
            end = before_erased_tail(shown, glyphs, pair, column, run_end(glyphs, pair, column));
            draw_cells(shown, glyphs, pair, column, end, out);
        }
        column = next_difference(glyphs, pair, end);
    }
}

// Row `row` of the terminal beside the model's row the view shows there.
RowPair row_pair(const ScreenBuffer& model, TerminalScreen& shown, std::int32_t row) {
    const Coord origin = shown.origin;
    return {model.cells.data() + index_of(origin.column, origin.row + row, model.width), shown.cells.row_to_write(row),
            row, std::min(shown.columns, model.width - origin.column)};
}

// ---- Shifts gathered while drawing was held --------------------------------------

// What a drawing changes of `shown` besides its cells.
struct DrawnState {
    Coord origin;
    DrawnColours colours;
    Coord cursor;
    std::int32_t wrap_row;
    bool compare_all;
};

DrawnState drawn_state(const TerminalScreen& shown) {
    return {shown.origin, shown.colours, shown.cursor, shown.wrap_row, shown.compare_all};
}

void set_drawn_state(TerminalScreen& shown, const DrawnState& state) {
    shown.origin = state.origin;
    shown.colours = state.colours;
    shown.cursor = state.cursor;
    shown.wrap_row = state.wrap_row;
    shown.compare_all = state.compare_all;
}

// The cells of `rows` where the terminal, as `screen` records it, differs
// from the model under the view: about the bytes their redraw takes.
std::size_t differing_cells(const ScreenBuffer& model, TerminalScreen& screen, const Glyphs& glyphs, RowRange rows) {
    std::int32_t top = std::max(rows.top, 0);
    std::int32_t bottom = std::min({rows.bottom, screen.rows - 1, model.height - screen.origin.row - 1});
    std::size_t count = 0;
    for (std::int32_t row = top; row <= bottom; ++row) {
        RowPair pair = row_pair(model, screen, row);
        for (std::int32_t column = 0; column < pair.columns; ++column) count += differs(glyphs, pair, column) ? 1 : 0;
    }
    return count;
}

// Brings the terminal past the model's shifts, and returns the rows left
// unsure (see replay_each_shift). One shift is replayed as it is. Several,
// gathered while drawing was held, may cost more to replay one by one than
// the rows they end up changing cost to redraw (lines inserted at one row
// and deleted at another, again and again): then none is replayed and the
// rows they moved are redrawn. `changed` are the model's changed rows, as
// rows of the terminal.
RowRange replay_shifts(const ScreenBuffer& model, TerminalScreen& shown, const Glyphs& glyphs, RowRange changed,
                       std::string& out) {
    if (model.shifts.size() < 2 || model.width < shown.columns) return replay_each_shift(model, shown, out);
    // The replay is tried on `shown` and taken back should the redraw cost less.
    const RowRange moved = moved_rows(model, shown);
    const std::size_t redraw_cost = differing_cells(model, shown, glyphs, joined(changed, moved));
    const DrawnState before = drawn_state(shown);
    shown.cells.try_out();
    std::string replay;
    const RowRange replay_unsure = replay_each_shift(model, shown, replay);
    const std::size_t replay_cost =
        replay.size() + differing_cells(model, shown, glyphs, joined(changed, replay_unsure));
    if (redraw_cost < replay_cost) {
        shown.cells.take_back();
        shown.cells.keep();
        set_drawn_state(shown, before);
        return moved;
    }
    shown.cells.keep();
    out += replay;
    return replay_unsure;
}

// ---- The screen ------------------------------------------------------------------

void draw_changes(const ScreenBuffer& model, TerminalScreen& shown, const Glyphs& glyphs, RowRange rows,
                  std::string& out) {
    std::int32_t top = std::max(rows.top, 0);
    std::int32_t bottom = std::min({rows.bottom, shown.rows - 1, model.height - shown.origin.row - 1});
    if (top > bottom) return;
    const BlankBelow below = blank_rows_below(model, shown, glyphs);
    for (std::int32_t row = top; row <= bottom; ++row) draw_row(shown, glyphs, row_pair(model, shown, row), below, out);
}

// With wrap_pending the model's cursor still names the last column, which
// is where the terminal's stands already when it waits to wrap there. A
// cursor that wrapped to the row below the view (see held_row) is shown at
// the start of the view's bottom row, where a window as tall as the view
// has just scrolled up a blank row for its next write; the view itself
// moves down only once text is written below.
void place_cursor(const ScreenBuffer& model, TerminalScreen& shown, const Glyphs& glyphs, std::string& out) {
    Coord cursor{model.cursor.column - shown.origin.column, model.cursor.row - shown.origin.row};
    if (model.wrapped && cursor.row == shown.rows) cursor.row = shown.rows - 1;
    bool inside = cursor.column >= 0 && cursor.column < shown.columns && cursor.row >= 0 && cursor.row < shown.rows;
    if (!inside) return;
    if (shown.cursor.column < 0 && cursor.row == shown.wrap_row && cursor.column == shown.columns - 1) return;
    if (model.cursor.row < model.height) {
        RowPair pair = row_pair(model, shown, cursor.row);
        move_cursor(shown, glyphs, &pair, cursor, out);
    } else {
        move_cursor(shown, glyphs, nullptr, cursor, out);
    }
}

// ---- The view -------------------------------------------------------------------

// Where a view of `size` cells along one side starts so that it holds the
// cursor: where it was if it still does, else just far enough along, and
// never past the model's edge.
std::int32_t view_start(std::int32_t start, std::int32_t cursor, std::int32_t size, std::int32_t model_size) {
    if (cursor < start)
        start = cursor;
    else if (cursor >= start + size)
        start = cursor - size + 1;
    return std::clamp(start, 0, std::max(model_size - size, 0));
}

// Moves the view to hold the model's cursor. A move up or down only is
// the terminal's own scroll of the whole screen, when some rows stay in
// sight; any other move leaves the terminal's cells to be compared anew.
// Returns whether the view moved.
// The row the view holds: the cursor's, or, where a write filled the row
// above and wrapped to the next, the row written. Nothing is on the new row
// yet, so the view waits for a write there before it moves: text that
// fills the window's bottom row and is then scrolled by the window itself
// never moves the view.
std::int32_t held_row(const ScreenBuffer& model) {
    return model.wrapped && model.cursor.row > 0 ? model.cursor.row - 1 : model.cursor.row;
}

bool follow_cursor(const ScreenBuffer& model, TerminalScreen& shown, bool replay, std::string& out) {
    const Coord origin{view_start(shown.origin.column, model.cursor.column, shown.columns, model.width),
                       view_start(shown.origin.row, held_row(model), shown.rows, model.height)};
    if (origin == shown.origin) return false;
    const std::int32_t rows_down = origin.row - shown.origin.row;
    if (replay && origin.column == shown.origin.column && std::abs(rows_down) < shown.rows)
        replay_shift({0, shown.rows - 1, rows_down}, shown, out);
    shown.origin = origin;
    return true;
}

// The model's changed rows, as rows of the terminal.
RowRange rows_in_view(RowRange rows, const TerminalScreen& shown) {
    if (rows.top > rows.bottom) return rows;
    return {rows.top - shown.origin.row, rows.bottom - shown.origin.row};
}

// ---- A line written at the bottom, then scrolled up ---------------------------------

// The model's shifts are one scroll of the whole view up by `scroll.count`
// rows, fewer than the terminal has, and the terminal's rows are known: the
// row that ends just above the rows it brings in may then be written on
// the bottom row first and scrolled up by line feeds, as a teletype would,
// rather than scrolled and then written on the row above.
bool scrolls_whole_view_up(const ScreenBuffer& model, const TerminalScreen& shown, LineShift& scroll) {
    if (model.shifts.size() != 1 || model.width < shown.columns || shown.compare_all || shown.rows_below) return false;
    if (model.height - shown.origin.row < shown.rows) return false;
    scroll = in_view(model.shifts.front(), shown);
    return scroll.top == 0 && scroll.bottom == shown.rows - 1 && scroll.count > 0;
}

// Writes the model's row that lands on the terminal's row rows - 1 - count
// on the bottom row, then scrolls by `count` line feeds (a carriage return
// first where the terminal adds none), in the default colours, which the
// rows brought in take. Returns those rows, left to the redraw.
RowRange write_then_scroll(const ScreenBuffer& model, TerminalScreen& shown, const Glyphs& glyphs, LineShift scroll,
                           std::string& out) {
    const std::int32_t bottom = shown.rows - 1;
    const Coord origin = shown.origin;
    const RowPair pair{model.cells.data() + index_of(origin.column, origin.row + bottom - scroll.count, model.width),
                       shown.cells.row_to_write(bottom), bottom, std::min(shown.columns, model.width - origin.column)};
    draw_row(shown, glyphs, pair, BlankBelow{}, out);
    const bool on_bottom_row = shown.cursor.row == bottom || (shown.cursor.column < 0 && shown.wrap_row == bottom);
    if (!on_bottom_row) move_cursor(shown, glyphs, &pair, {0, bottom}, out);
    set_colours(shown, default_colours, out);
    if (!shown.line_feed_returns) out += '\r';
    out.append(static_cast<std::size_t>(scroll.count), '\n');
    shift_rows(shown.cells, scroll);
    shown.cursor = {0, bottom};
    shown.wrap_row = -1;
    return follow_shift(no_rows, scroll);
}

bool is_known(const TerminalScreen& shown) {
    return !shown.cells.empty() &&
           shown.cells.size() == static_cast<std::size_t>(shown.columns) * static_cast<std::size_t>(shown.rows);
}

}  // namespace

void start_screen(TerminalScreen& shown, std::int32_t columns, std::int32_t rows, std::string& out) {
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    append_colour_change(out, shown.colours, default_colours);
    // Another program may have left a scroll region set: the drawing scrolls
    // the whole screen and sends line feeds as if there were none.
    append_clear_screen(out);
    shown.columns = columns;
    shown.rows = rows;
    shown.cells.assign(columns, rows, blank_cell);
    shown.colours = default_colours;
    shown.cursor = {0, 0};
    shown.wrap_row = -1;
    shown.compare_all = true;
}

namespace {

// After the shifts: the view, the rows that may differ, the cursor.
void draw_after_shifts(const ScreenBuffer& model, TerminalScreen& shown, const Glyphs& glyphs, RowRange rows,
                       bool known, std::string& out) {
    if (follow_cursor(model, shown, known, out) || shown.compare_all) rows = all_rows;
    draw_changes(model, shown, glyphs, rows, out);
    shown.compare_all = false;
    place_cursor(model, shown, glyphs, out);
}

// The model's shifts replayed as far as they pay, then the rest drawn.
void replay_then_draw(const ScreenBuffer& model, TerminalScreen& shown, const Glyphs& glyphs, RowRange changed,
                      std::string& out) {
    const RowRange rows = joined(changed, replay_shifts(model, shown, glyphs, changed, out));
    draw_after_shifts(model, shown, glyphs, rows, true, out);
}

}  // namespace

void draw_screen(const ScreenBuffer& model, TerminalScreen& shown, const OutputEncoding& encoding, std::string& out) {
    // A terminal with no cells has nothing to show and nothing to clear.
    if (shown.columns <= 0 || shown.rows <= 0) return;
    // Shifts are of use only on what the terminal still shows; a screen just
    // cleared is blank wherever they would land.
    Glyphs glyphs{encoding, *shown.colour_table, model.utf8 ? &model : nullptr};
    const RowRange changed = rows_in_view(model.changed_rows, shown);
    if (!is_known(shown)) {
        start_screen(shown, shown.columns, shown.rows, out);
        draw_after_shifts(model, shown, glyphs, changed, false, out);
        return;
    }
    LineShift scroll{};
    if (!scrolls_whole_view_up(model, shown, scroll)) {
        replay_then_draw(model, shown, glyphs, changed, out);
        return;
    }
    // A scroll up of the whole view: both ways drawn, the shorter sent. Each
    // is tried on `shown` and taken back, at the cost of the rows it drew,
    // not of the whole screen; the first is set aside should it win.
    const DrawnState before = drawn_state(shown);
    shown.cells.try_out();
    std::string replayed_bytes;
    replay_then_draw(model, shown, glyphs, changed, replayed_bytes);
    const DrawnState replayed = drawn_state(shown);
    shown.cells.set_aside();
    set_drawn_state(shown, before);
    std::string written_first_bytes;
    const RowRange rows = joined(changed, write_then_scroll(model, shown, glyphs, scroll, written_first_bytes));
    draw_after_shifts(model, shown, glyphs, rows, true, written_first_bytes);
    if (written_first_bytes.size() < replayed_bytes.size()) {
        shown.cells.keep();
        out += written_first_bytes;
        return;
    }
    shown.cells.take_back();
    shown.cells.bring_back();
    shown.cells.keep();
    set_drawn_state(shown, replayed);
    out += replayed_bytes;
}

}  // namespace console::posix
