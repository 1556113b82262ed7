#include "console/host/screen_drawing.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace console::host {
namespace {

constexpr Cell blank_cell{' ', 15};
constexpr Coord unknown_cursor{-1, -1};

bool same_place(Coord a, Coord b) { return a.column == b.column && a.row == b.row; }

std::size_t index_of(std::int32_t column, std::int32_t row, std::int32_t width) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
}

// ---- Sequences ---------------------------------------------------------------

void append_number(std::string& out, std::int32_t number) {
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

void append_cursor_move(std::string& out, Coord to) {
    out += "\x1b[";
    append_number(out, to.row + 1);
    out += ';';
    append_number(out, to.column + 1);
    out += 'H';
}

// ---- Glyphs ------------------------------------------------------------------

// U+2401..U+241F stand for the bytes 0x01..0x1F and U+2421 for 0x7F; in UTF-8
// they are E2 90 followed by one byte, so the table keeps that last byte.
constexpr std::array<char, 3 * 32> control_pictures = [] {
    std::array<char, 3 * 32> table{};
    for (std::size_t c = 0; c < 32; ++c) {
        table[3 * c] = '\xE2';
        table[3 * c + 1] = '\x90';
        table[3 * c + 2] = static_cast<char>(0x80 + c);
    }
    return table;
}();
constexpr std::string_view delete_picture = "\xE2\x90\xA1";

// How the cells' characters reach the terminal.
struct Glyphs {
    const OutputEncoding& encoding;
    bool utf8;  // the terminal reads UTF-8
};

// The terminal reads UTF-8 when an accented letter comes out as UTF-8.
bool reads_utf8(const OutputEncoding& encoding) { return encoding.glyph(0xE9) == "\xC3\xA9"; }

// A control byte sent as it is would move the terminal's cursor or start a
// sequence, and the shown screen would no longer be what we recorded. A cell
// holding one shows it as a picture of the control character where the
// terminal can show those (UTF-8 has them), otherwise as '?'. A cell holding
// 0 has never been written: a blank.
std::string_view control_glyph(unsigned char c, bool utf8) {
    if (c == 0) return " ";
    if (!utf8) return "?";
    if (c == 0x7F) return delete_picture;
    return std::string_view(control_pictures.data() + 3 * c, 3);
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string_view glyph_of(const Glyphs& glyphs, std::uint8_t c) {
    return is_control(c) ? control_glyph(c, glyphs.utf8) : glyphs.encoding.glyph(c);
}

// Two cells look alike when the same glyph shows in the same colours; the
// attribute's bits beyond colour and bytes that share a glyph (0 and the
// blank, or the bytes that all become '?') are not told apart.
bool looks_alike(const Glyphs& glyphs, Cell a, Cell b) {
    if (a == b) return true;
    if (colours_of(a.attribute) != colours_of(b.attribute)) return false;
    return a.character == b.character || glyph_of(glyphs, a.character) == glyph_of(glyphs, b.character);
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

// Scrolls rows top..bottom of the terminal within a scroll region. The
// colours go to the defaults first since the terminal fills the new rows
// with the current background. Resetting the region homes the cursor.
void replay_shift(LineShift shift, TerminalScreen& shown, std::string& out) {
    append_colour_change(out, shown.colours, default_colours);
    shown.colours = default_colours;
    out += "\x1b[";
    append_number(out, shift.top + 1);
    out += ';';
    append_number(out, shift.bottom + 1);
    out += 'r';
    append_cursor_move(out, {0, shift.top});
    out += "\x1b[";
    append_number(out, std::abs(shift.count));
    out += shift.count > 0 ? 'S' : 'T';
    out += "\x1b[r";
    shown.cursor = unknown_cursor;
    shift_rows(shown.cells, shown.columns, shift);
}

// The terminal can only scroll whole lines of its own width; a model of
// another width leaves its shifts to the redraw.
void replay_shifts(const ScreenBuffer& model, TerminalScreen& shown, std::string& out) {
    if (model.width != shown.columns) return;
    for (const LineShift& shift : model.shifts) {
        LineShift visible = visible_part(shift, shown.rows);
        if (visible.count != 0) replay_shift(visible, shown, out);
    }
}

// ---- Cells ---------------------------------------------------------------------

// Writes one cell where the terminal's cursor is sent first unless it is
// there already. After the last column the terminal waits to wrap, and where
// it would go next is its own affair: the cursor counts as unknown, so the
// next cell moves it and no write ever wraps or scrolls the terminal.
void draw_cell(TerminalScreen& shown, Coord at, Cell cell, std::string_view glyph, std::string& out) {
    if (!same_place(shown.cursor, at)) append_cursor_move(out, at);
    DrawnColours colours = colours_of(cell.attribute);
    append_colour_change(out, shown.colours, colours);
    shown.colours = colours;
    out += glyph;
    shown.cells[index_of(at.column, at.row, shown.columns)] = cell;
    shown.cursor = at.column + 1 < shown.columns ? Coord{at.column + 1, at.row} : unknown_cursor;
}

void draw_changes(const ScreenBuffer& model, TerminalScreen& shown, const Glyphs& glyphs, std::string& out) {
    std::int32_t rows = std::min(shown.rows, model.height);
    std::int32_t columns = std::min(shown.columns, model.width);
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            Cell wanted = model.cells[index_of(column, row, model.width)];
            Cell showing = shown.cells[index_of(column, row, shown.columns)];
            if (!looks_alike(glyphs, wanted, showing))
                draw_cell(shown, {column, row}, wanted, glyph_of(glyphs, wanted.character), out);
        }
    }
}

// With wrap_pending the model's cursor still names the last column, which
// is where the terminal's goes too.
void place_cursor(const ScreenBuffer& model, TerminalScreen& shown, std::string& out) {
    Coord cursor = model.cursor;
    bool inside = cursor.column >= 0 && cursor.column < shown.columns && cursor.row >= 0 && cursor.row < shown.rows;
    if (!inside || same_place(shown.cursor, cursor)) return;
    append_cursor_move(out, cursor);
    shown.cursor = cursor;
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
    out += "\x1b[H\x1b[2J";
    shown.columns = columns;
    shown.rows = rows;
    shown.cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), blank_cell);
    shown.colours = default_colours;
    shown.cursor = {0, 0};
}

void draw_screen(const ScreenBuffer& model, TerminalScreen& shown, const OutputEncoding& encoding,
                 std::string& out) {
    // A terminal with no cells has nothing to show and nothing to clear.
    if (shown.columns <= 0 || shown.rows <= 0) return;
    // Shifts are of use only on what the terminal still shows; a screen just
    // cleared is blank wherever they would land.
    if (is_known(shown))
        replay_shifts(model, shown, out);
    else
        start_screen(shown, shown.columns, shown.rows, out);
    draw_changes(model, shown, Glyphs{encoding, reads_utf8(encoding)}, out);
    place_cursor(model, shown, out);
}

}  // namespace console::host
