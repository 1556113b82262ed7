#include "console/posix/screen_drawing.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string_view>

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

// How the cells' characters reach the terminal: a control byte in a cell
// shows as its picture, never as itself (see OutputEncoding::cell_glyph).
struct Glyphs {
    const OutputEncoding& encoding;
};

std::string_view glyph_of(const Glyphs& glyphs, std::uint8_t c) { return glyphs.encoding.cell_glyph(c); }

// Two cells look alike when the same glyph shows in the same colours; the
// attribute's bits beyond colour and bytes that share a glyph (0 and the
// blank, or the bytes that all become '?') are not told apart.
// Most glyphs are one byte, compared without a call.
bool same_glyph(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.size() == 1 ? a[0] == b[0] : a == b);
}

inline bool looks_alike(const Glyphs& glyphs, Cell a, Cell b) {
    if (a == b) return true;
    if (colours_of(a.attribute) != colours_of(b.attribute)) return false;
    return a.character == b.character || same_glyph(glyph_of(glyphs, a.character), glyph_of(glyphs, b.character));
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
void shift_rows(std::vector<Cell>& cells, std::int32_t columns, LineShift shift) {
    auto row_start = [&](std::int32_t row) {
        return cells.begin() + static_cast<std::ptrdiff_t>(index_of(0, row, columns));
    };
    if (shift.count > 0) {
        std::copy(row_start(shift.top + shift.count), row_start(shift.bottom + 1), row_start(shift.top));
        std::fill(row_start(shift.bottom + 1 - shift.count), row_start(shift.bottom + 1), blank_cell);
    } else {
        std::int32_t down = -shift.count;
        std::copy_backward(row_start(shift.top), row_start(shift.bottom + 1 - down), row_start(shift.bottom + 1));
        std::fill(row_start(shift.top), row_start(shift.top + down), blank_cell);
    }
}

// Scrolls rows top..bottom of the terminal. The colours go to the defaults
// first since the terminal fills the new rows with the current colours. The
// whole screen is the terminal's own region and scrolls as it is, cursor
// and all; a smaller region is set and reset around the scroll, and both
// home the cursor.
void replay_shift(LineShift shift, TerminalScreen& shown, std::string& out) {
    set_colours(shown, default_colours, out);
    bool whole_screen = shift.top == 0 && shift.bottom == shown.rows - 1;
    // Whether a scroll ends the terminal's wait to wrap is its own affair.
    shown.wrap_row = -1;
    if (whole_screen) {
        append_scroll(out, shift.count);
    } else {
        append_scroll_region(out, shift.top, shift.bottom);
        append_scroll(out, shift.count);
        append_whole_screen_region(out);
        shown.cursor = {0, 0};
    }
    shift_rows(shown.cells, shown.columns, shift);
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
// The terminal can only scroll whole lines of its own width; a model of
// another width leaves its shifts to the redraw.
RowRange replay_shifts(const ScreenBuffer& model, TerminalScreen& shown, std::string& out) {
    RowRange unsure = no_rows;
    LineShift shift{};
    for (std::size_t next = 0; next < model.shifts.size();) {
        next = merge_shifts(model.shifts, next, shift);
        LineShift visible = visible_part(shift, shown.rows);
        if (model.width == shown.columns && visible.count != 0) {
            replay_shift(visible, shown, out);
            unsure = follow_shift(unsure, visible);
        } else if (visible.top <= visible.bottom) {
            unsure = joined(unsure, {visible.top, visible.bottom});
        }
    }
    return unsure;
}

// ---- Cells ---------------------------------------------------------------------

// One row of the model beside the same row as shown.
struct RowPair {
    const Cell* wanted;
    Cell* showing;
    std::int32_t row;
    std::int32_t columns;  // the columns both have
};

bool differs(const Glyphs& glyphs, const RowPair& pair, std::int32_t column) {
    return !looks_alike(glyphs, pair.wanted[column], pair.showing[column]);
}

std::int32_t next_difference(const Glyphs& glyphs, const RowPair& pair, std::int32_t column) {
    while (column < pair.columns && !differs(glyphs, pair, column)) ++column;
    return column;
}

// The cells from `column` on that differ and share the first one's colours,
// which are written in one go.
std::int32_t run_end(const Glyphs& glyphs, const RowPair& pair, std::int32_t column, DrawnColours colours) {
    ++column;
    while (column < pair.columns && differs(glyphs, pair, column) &&
           colours_of(pair.wanted[column].attribute) == colours)
        ++column;
    return column;
}

// The glyphs of cells [first, end) in one append: most are a single byte,
// and appending them one by one would cost a length check for each.
void append_glyphs(const Glyphs& glyphs, const Cell* cells, std::int32_t first, std::int32_t end, std::string& out) {
    std::size_t size = 0;
    for (std::int32_t column = first; column < end; ++column) size += glyph_of(glyphs, cells[column].character).size();
    std::size_t at = out.size();
    out.resize(at + size);
    char* to = out.data() + at;
    for (std::int32_t column = first; column < end; ++column) {
        std::string_view glyph = glyph_of(glyphs, cells[column].character);
        if (glyph.size() == 1)
            *to++ = glyph[0];
        else
            to = std::copy(glyph.begin(), glyph.end(), to);
    }
}

// Writes cells [first, end) of the row, the terminal's cursor standing on
// the first. After the last column the terminal waits to wrap, and where
// most moves would take it then is its own affair: the cursor counts as
// unknown, and only a carriage return or CUP may follow (see move_cursor),
// so that no write ever wraps or scrolls the terminal.
void draw_cells(TerminalScreen& shown, const Glyphs& glyphs, const RowPair& pair, std::int32_t first,
                std::int32_t end, std::string& out) {
    append_glyphs(glyphs, pair.wanted, first, end, out);
    std::copy(pair.wanted + first, pair.wanted + end, pair.showing + first);
    bool waits_to_wrap = end >= shown.columns;
    shown.cursor = waits_to_wrap ? unknown_cursor : Coord{end, pair.row};
    shown.wrap_row = waits_to_wrap ? pair.row : -1;
}

// The bytes that rewrite the unchanged cells [first, end), when they show in
// the terminal's current colours; 0 when they do not.
std::size_t rewrite_size(const TerminalScreen& shown, const Glyphs& glyphs, const RowPair& pair, std::int32_t first,
                         std::int32_t end) {
    std::size_t size = 0;
    for (std::int32_t column = first; column < end; ++column) {
        if (colours_of(pair.wanted[column].attribute) != shown.colours) return 0;
        size += glyph_of(glyphs, pair.wanted[column].character).size();
    }
    return size;
}

// A step right along the row: a few unchanged cells written once more cost
// fewer bytes than a cursor movement, where the model has them (`pair` is
// null where it has not) and their colours are the current ones; otherwise
// CUF.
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
        append_cursor_right(out, gap);
}

void step_along_row(TerminalScreen& shown, const Glyphs& glyphs, const RowPair* pair, std::int32_t from,
                    std::int32_t to, std::string& out) {
    if (to == from) return;
    if (to == 0)
        out += '\r';
    else if (to < from)
        append_cursor_left(out, from - to);
    else
        step_right(shown, glyphs, pair, from, to, out);
}

// From a known place. The line feed is sent only to go down into a row
// that is on the screen, so it never scrolls: between replayed shifts the
// scroll region is the whole screen. CUD stops at the bottom all the same.
void move_from(TerminalScreen& shown, const Glyphs& glyphs, const RowPair* pair, Coord from, Coord to,
               std::string& out) {
    if (from.row == to.row)
        step_along_row(shown, glyphs, pair, from.column, to.column, out);
    else if (to.column == 0 && to.row == from.row + 1)
        out += from.column == 0 ? "\n" : "\r\n";
    else if (from.column == to.column && to.row < from.row)
        append_cursor_up(out, from.row - to.row);
    else if (from.column == to.column)
        append_cursor_down(out, to.row - from.row);
    else
        append_cursor_position(out, to.row, to.column);
}

// Takes the terminal's cursor to `to` in the fewest bytes. `pair` is the
// row of `to`, or null where the model has no such row. A terminal waiting
// to wrap ends the wait at a carriage return, at the start of the same row;
// a line feed then goes on to the next row as it would from anywhere else.
// The drawing relies on that wait already, writing the bottom-right cell.
void move_cursor(TerminalScreen& shown, const Glyphs& glyphs, const RowPair* pair, Coord to, std::string& out) {
    const Coord from = shown.cursor;
    const bool waiting = shown.wrap_row >= 0 && to.column == 0;
    if (from.column >= 0 && from.row >= 0)
        move_from(shown, glyphs, pair, from, to, out);
    else if (waiting && to.row == shown.wrap_row)
        out += '\r';
    else if (waiting && to.row == shown.wrap_row + 1)
        out += "\r\n";
    else
        append_cursor_position(out, to.row, to.column);
    shown.cursor = to;
    shown.wrap_row = -1;
}

void draw_row(TerminalScreen& shown, const Glyphs& glyphs, const RowPair& pair, std::string& out) {
    for (std::int32_t column = next_difference(glyphs, pair, 0); column < pair.columns;) {
        move_cursor(shown, glyphs, &pair, {column, pair.row}, out);
        DrawnColours colours = colours_of(pair.wanted[column].attribute);
        set_colours(shown, colours, out);
        std::int32_t end = run_end(glyphs, pair, column, colours);
        draw_cells(shown, glyphs, pair, column, end, out);
        column = next_difference(glyphs, pair, end);
    }
}

RowPair row_pair(const ScreenBuffer& model, TerminalScreen& shown, std::int32_t row) {
    return {model.cells.data() + index_of(0, row, model.width), shown.cells.data() + index_of(0, row, shown.columns),
            row, std::min(shown.columns, model.width)};
}

void draw_changes(const ScreenBuffer& model, TerminalScreen& shown, const Glyphs& glyphs, RowRange rows,
                  std::string& out) {
    std::int32_t top = std::max(rows.top, 0);
    std::int32_t bottom = std::min({rows.bottom, shown.rows - 1, model.height - 1});
    for (std::int32_t row = top; row <= bottom; ++row) draw_row(shown, glyphs, row_pair(model, shown, row), out);
}

// With wrap_pending the model's cursor still names the last column, which
// is where the terminal's goes too.
void place_cursor(const ScreenBuffer& model, TerminalScreen& shown, const Glyphs& glyphs, std::string& out) {
    Coord cursor = model.cursor;
    bool inside = cursor.column >= 0 && cursor.column < shown.columns && cursor.row >= 0 && cursor.row < shown.rows;
    if (!inside) return;
    if (cursor.row < model.height) {
        RowPair pair = row_pair(model, shown, cursor.row);
        move_cursor(shown, glyphs, &pair, cursor, out);
    } else {
        move_cursor(shown, glyphs, nullptr, cursor, out);
    }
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
    shown.cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), blank_cell);
    shown.colours = default_colours;
    shown.cursor = {0, 0};
    shown.wrap_row = -1;
    shown.compare_all = true;
}

void draw_screen(const ScreenBuffer& model, TerminalScreen& shown, const OutputEncoding& encoding,
                 std::string& out) {
    // A terminal with no cells has nothing to show and nothing to clear.
    if (shown.columns <= 0 || shown.rows <= 0) return;
    // Shifts are of use only on what the terminal still shows; a screen just
    // cleared is blank wherever they would land.
    RowRange rows = model.changed_rows;
    if (is_known(shown))
        rows = joined(rows, replay_shifts(model, shown, out));
    else
        start_screen(shown, shown.columns, shown.rows, out);
    if (shown.compare_all) rows = all_rows;
    Glyphs glyphs{encoding};
    draw_changes(model, shown, glyphs, rows, out);
    shown.compare_all = false;
    place_cursor(model, shown, glyphs, out);
}

}  // namespace console::posix
