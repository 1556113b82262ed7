// SPDX-License-Identifier: MIT
#include "console/posix/screen_drawing.hpp"
#include "console/posix/terminal_capabilities.hpp"
#include "tests/support/emulated_terminal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace console::posix {
namespace {

// One object for the whole run: the glyph test tells the encodings apart by comparing addresses
// with &utf8(), which works only because each call returns the same static.
const OutputEncoding& utf8() {
    static const OutputEncoding encoding("UTF-8");
    return encoding;
}

// The narrow encoding of the glyph test: ISO-8859-1 has neither the control pictures nor the euro
// sign, so those expectations turn into '?'.
const OutputEncoding& latin1() {
    static const OutputEncoding encoding("ISO-8859-1");
    return encoding;
}

// A cell of the model changed behind its functions' back, its row marked
// changed as they would mark it.
Cell& cell_of(ScreenBuffer& model, Coord at) {
    // Widens the marked range to take in this row; without it draw_screen would not compare the
    // row, as ComparesOnlyTheModelsChangedRows shows. The position is not checked, so it must lie
    // inside the model.
    model.changed_rows = joined(model.changed_rows, {at.row, at.row});
    return model.cells[static_cast<std::size_t>(at.row * model.width + at.column)];
}

// The position counts from the terminal's top left, not the model's. With shown.origin at {5, 11},
// terminal cell {0, 9} is the model's {5, 20}.
Cell shown_cell(const TerminalScreen& shown, Coord at) {
    return shown.cells[static_cast<std::size_t>(at.row * shown.columns + at.column)];
}

// Text that reaches the last column is placed as cells, with the cursor left
// in that column: written, it would wrap at once (and scroll on the bottom
// row), as the console's output does.
void write_at(ScreenBuffer& model, Coord at, const std::string& text, std::uint16_t attribute = 15) {
    // The two paths below treat control bytes differently: write_text acts on them, so "\n\n" on
    // the bottom row scrolls the model, while the path through cells stores each byte as a
    // character.
    set_cursor(model, at);
    model.attribute = attribute;
    const auto length = static_cast<std::int32_t>(text.size());
    // Strictly less, so text that exactly fills the row takes the other path: 80 characters from
    // column 0 of an 80-column model give 80 < 80, which is false.
    if (at.column + length < model.width) {
        write_text(model, text.data(), text.size());
        return;
    }
    std::vector<Cell> cells;
    for (char byte : text) cells.push_back({static_cast<std::uint8_t>(byte), attribute});
    // The rectangle's right and bottom edges are inclusive, hence the - 1: "yz" at column 78
    // covers columns 78 to 79.
    write_cells(model, {at.column, at.row, at.column + length - 1, at.row}, cells.data());
    set_cursor(model, {at.column + length - 1, at.row});
}

// The bytes that clear the terminal are thrown away, so an expected string holds only what
// draw_screen adds. The screen returned is recorded as blank, in default colours, with the cursor
// at {0, 0}.
TerminalScreen started(std::int32_t columns, std::int32_t rows) {
    TerminalScreen shown;
    std::string ignored;
    start_screen(shown, columns, rows, ignored);
    return shown;
}

// Draws as the stand-in does (marked drawn afterwards), and checks that the
// terminal then shows the model: drawing again, every row compared this
// time, sends nothing.
std::string draw(ScreenBuffer& model, TerminalScreen& shown, const OutputEncoding& encoding = utf8()) {
    // The encoding must be the same for both draws, since it decides which glyph a byte becomes. A
    // test that leaves an unmarked difference on purpose cannot use this helper, because the
    // second draw compares all rows and would find it.
    std::string out;
    draw_screen(model, shown, encoding, out);
    mark_drawn(model);
    // mark_drawn has just cleared the marks, so without this the second draw would compare nothing
    // and the check would pass whatever the terminal showed.
    model.changed_rows = all_rows;
    std::string again;
    draw_screen(model, shown, encoding, again);
    mark_drawn(model);
    EXPECT_EQ(again, "") << "the first draw left the terminal unlike the model";
    return out;
}

// ---- Starting ---------------------------------------------------------------

// A scroll region left set by another program is reset first.
TEST(StartScreen, ClearsInDefaultColoursAndRecordsABlankScreen) {
    struct Case {
        DrawnColours before;
        std::string expected;
    };
    // The second case starts in colours 31 and 44, so a reset comes before the erase; otherwise a
    // terminal that erases in the current background would clear to that colour. Already in
    // default colours, the reset is left out.
    for (const Case& c : {Case{default_colours, "\x1b[r\x1b[H\x1b[2J"}, Case{{31, 44}, "\x1b[0m\x1b[r\x1b[H\x1b[2J"}}) {
        TerminalScreen shown;
        shown.colours = c.before;
        // A position off the screen stands for an unknown cursor. The expected bytes home it
        // explicitly, and the record must read {0, 0} afterwards.
        shown.cursor = {-1, -1};
        std::string out;
        start_screen(shown, 80, 25, out);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(shown.columns, 80);
        EXPECT_EQ(shown.rows, 25);
        EXPECT_EQ(shown.cells, std::vector<Cell>(80 * 25, Cell{' ', 15}));
        EXPECT_EQ(shown.colours, default_colours);
        EXPECT_EQ(shown.cursor.column, 0);
        EXPECT_EQ(shown.cursor.row, 0);
    }
}

// ---- Changed cells ------------------------------------------------------------

struct Write {
    // Coordinates count from 0 with the column first, while the terminal's sequences count from 1
    // with the row first: {4, 2} appears as \x1b[3;5H.
    Coord at;
    std::string text;
    // 15 is the attribute of a blank started screen, so text written with it needs no colour
    // sequence unless other colours were in force before.
    std::uint16_t attribute = 15;
};

struct DiffCase {
    const char* name;
    std::vector<Write> writes;
    Coord cursor;  // the model's cursor at the end
    std::string expected;
};

TEST(DrawScreen, WritesOnlyChangedCellsOnAFreshScreen) {
    // Most expectations follow from byte counts. Three unchanged blanks cost 3 bytes against 4 for
    // \x1b[3C, so they are written again; four blanks equal \x1b[4C in length, and the tie goes to
    // the step. From {1, 8} to {70, 9}, a line feed and \x1b[69C take 6 bytes where \x1b[10;71H
    // takes 8. From column 79 back to column 4, \x1b[5G takes 4 bytes where \x1b[75D takes 5.
    const std::vector<DiffCase> cases = {
        {"one cell", {{{4, 2}, "x"}}, {5, 2}, "\x1b[3;5Hx"},
        {"adjacent cells are one run", {{{4, 2}, "abc"}}, {7, 2}, "\x1b[3;5Habc"},
        {"colours change mid-run once",
         {{{4, 2}, "a"}, {{5, 2}, "bc", 0x1E}, {{7, 2}, "d"}},
         {8, 2},
         "\x1b[3;5Ha\x1b[93;44mbc\x1b[0md"},
        {"an unchanged cell between changed ones is written again, shorter than a move",
         {{{4, 2}, "a"}, {{6, 2}, "b"}},
         {7, 2},
         "\x1b[3;5Ha b"},
        {"three unchanged cells are written again", {{{4, 2}, "a"}, {{8, 2}, "b"}}, {9, 2}, "\x1b[3;5Ha   b"},
        {"four unchanged cells are stepped over", {{{4, 2}, "a"}, {{9, 2}, "b"}}, {10, 2}, "\x1b[3;5Ha\x1b[4Cb"},
        {"unchanged cells in other colours are stepped over",
         {{{4, 2}, "a", 0x1E}, {{6, 2}, "b", 0x1E}},
         {7, 2},
         "\x1b[3;5H\x1b[93;44ma\x1b[Cb"},
        {"a step right on the cursor's row", {{{9, 0}, "a"}}, {10, 0}, "\x1b[9Ca"},
        {"a changed row after another", {{{0, 0}, "a"}, {{0, 1}, "b"}}, {1, 1}, "a\r\nb"},
        {"a line feed keeps the column where no return is added", {{{1, 1}, "b"}}, {0, 1}, "\n\x1b[Cb\r"},
        {"after the last column the terminal waits to wrap: CR LF goes on",
         {{{79, 0}, "a"}, {{0, 1}, "b"}},
         {1, 1},
         "\x1b[79Ca\r\nb"},
        {"after the last column the cursor is unknown for any other move",
         {{{79, 0}, "a"}, {{5, 1}, "b"}},
         {6, 1},
         "\x1b[79Ca\x1b[2;6Hb"},
        {"a line feed down to the last row, which does not scroll",
         {{{0, 23}, "a"}, {{0, 24}, "b"}},
         {1, 24},
         "\x1b[24Ha\r\nb"},
        {"down in the same column by line feeds", {{{0, 3}, "a"}}, {1, 6}, "\n\n\na\n\n\n"},
        {"down by CUP to a row's start where line feeds would be longer", {{{0, 8}, "a"}}, {1, 8}, "\x1b[9Ha"},
        {"up in the same column", {{{0, 3}, "a"}}, {1, 1}, "\n\n\na\x1b[2A"},
        {"to another row and column, the shorter of a row move and a column move",
         {{{0, 8}, "a"}},
         {70, 9},
         "\x1b[9Ha\n\x1b[69C"},
        {"far left along the row by CHA", {{{78, 3}, "a"}}, {4, 3}, "\x1b[4;79Ha\x1b[5G"},
        {"left along the row", {{{6, 3}, "a"}}, {2, 3}, "\x1b[4;7Ha\x1b[5D"},
        {"the last cell of the screen never scrolls", {{{78, 24}, "yz"}}, {79, 24}, "\x1b[25;79Hyz"},
        {"the cursor goes where the model has it, CUP to a row's start",
         {{{4, 2}, "x"}},
         {0, 10},
         "\x1b[3;5Hx\x1b[11H"},
        {"CUP where it is the shortest", {{{4, 2}, "x"}}, {40, 20}, "\x1b[3;5Hx\x1b[21;41H"},
        {"nothing changed, the cursor moves", {}, {3, 3}, "\x1b[4;4H"},
        {"nothing changed, the cursor stays", {}, {0, 0}, ""},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer model = make_screen_buffer(80, 25);
        for (const Write& w : c.writes) write_at(model, w.at, w.text, w.attribute);
        // Set after the writes, which leave the cursor behind their own text. Where the case's
        // cursor is that same place, the expected string ends with the text; elsewhere it ends
        // with a move.
        set_cursor(model, c.cursor);
        TerminalScreen shown = started(80, 25);
        EXPECT_EQ(draw(model, shown), c.expected);
    }
}

TEST(DrawScreen, ColoursAndCursorCarryOverFromTheLastDraw) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(80, 25);
    // The draw ends with colours 93;44 in force and the cursor at {1, 0}, and sends no reset. That
    // is why the next cell, in the same colours and at that spot, costs a single byte.
    write_at(model, {0, 0}, "a", 0x1E);
    EXPECT_EQ(draw(model, shown), "\x1b[93;44ma");

    write_at(model, {1, 0}, "b", 0x1E);
    EXPECT_EQ(draw(model, shown), "b");
    EXPECT_EQ(shown_cell(shown, {1, 0}), (Cell{'b', 0x1E}));

    write_at(model, {2, 0}, "c");
    EXPECT_EQ(draw(model, shown), "\x1b[0mc");
}

// Cells that differ in the model but would look the same on the terminal.
TEST(DrawScreen, SendsNothingForCellsThatLookTheSame) {
    struct Case {
        const char* name;
        Cell shown;
        Cell model;
    };
    // Each pair is first drawn as `shown` and then changed to `model`. The model's cursor stays at
    // {0, 0} throughout, so a cursor move cannot hide in the second draw's output.
    const std::vector<Case> cases = {
        {"flags beyond the colours", {'a', 0x1E}, {'a', 0x1E | 0x8000}},
        {"the normal attribute with a flag", {'a', 15}, {'a', 15 | 0x100}},
        {"0 is a blank", {' ', 15}, {0, 15}},
        {"an undefined byte shows as '?'", {'?', 0x1E}, {0x81, 0x1E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer model = make_screen_buffer(80, 25);
        TerminalScreen shown = started(80, 25);
        cell_of(model, {3, 1}) = c.shown;
        draw(model, shown);
        cell_of(model, {3, 1}) = c.model;
        EXPECT_EQ(draw(model, shown), "");
    }
}

TEST(DrawScreen, RedrawsACellThatOnlyChangedColour) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(80, 25);
    write_at(model, {3, 1}, "a");
    draw(model, shown);
    // Goes around the model's functions so that the character and the cursor stay as they are. The
    // cursor stands at {4, 1} after the first draw, one step right of the cell, and rewriting the
    // cell brings it back there, so no move follows.
    cell_of(model, {3, 1}).attribute = 0x1E;
    EXPECT_EQ(draw(model, shown), "\b\x1b[93;44ma") << "a step back is a backspace, one byte";
}

// ---- Glyphs -------------------------------------------------------------------

TEST(DrawScreen, ControlBytesNeverReachTheTerminal) {
    struct Case {
        std::uint8_t byte;
        std::string in_utf8;
        std::string in_latin1;
    };
    // In UTF-8 a control byte shows as the picture at U+2400 plus its value, so 0x1B becomes
    // U+241B, encoded E2 90 9B; 0x7F has its own picture, U+2421. Bytes from 0x80 up are read as
    // code page 1252, where 0x80 is the euro sign and 0x81 is undefined.
    const std::vector<Case> cases = {
        {0x00, "", ""},  // a blank, as the fresh screen already shows
        {0x01, "\xE2\x90\x81", "?"},
        {0x07, "\xE2\x90\x87", "?"},
        {0x0A, "\xE2\x90\x8A", "?"},
        {0x1B, "\xE2\x90\x9B", "?"},
        {0x1F, "\xE2\x90\x9F", "?"},
        {0x7F, "\xE2\x90\xA1", "?"},
        {'A', "A", "A"},
        {0xE9, "\xC3\xA9", "\xE9"},
        {0x80, "\xE2\x82\xAC", "?"},
        {0x81, "?", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        for (const OutputEncoding* encoding : {&utf8(), &latin1()}) {
            ScreenBuffer model = make_screen_buffer(80, 25);
            TerminalScreen shown = started(80, 25);
            cell_of(model, {0, 0}).character = c.byte;
            // Puts the model's cursor where writing one glyph leaves the terminal's, so the output
            // is the glyph alone. For byte 0 nothing is written, and the cursor has to stay in
            // column 0.
            set_cursor(model, {c.byte == 0 ? 0 : 1, 0});
            EXPECT_EQ(draw(model, shown, *encoding), encoding == &utf8() ? c.in_utf8 : c.in_latin1);
        }
    }
}

// A row's run of cells goes out as each cell's glyph in turn, however many
// bytes each takes and wherever the longer ones fall in the run.
TEST(DrawScreen, ARunSendsEachCellsGlyphInTurn) {
    struct Case {
        const char* name;
        std::string cells;  // bytes of page 1252
        std::string in_utf8;
        std::string in_latin1;
    };
    const std::vector<Case> cases = {
        {"one byte a glyph", "plain words", "plain words", "plain words"},
        {"two-byte glyphs among them", "caf\xE9 na\xEFve cr\xE8me", "caf\xC3\xA9 na\xC3\xAFve cr\xC3\xA8me",
         "caf\xE9 na\xEFve cr\xE8me"},
        {"a longer glyph first", "\xE9t\xE9 \xE0 Paris", "\xC3\xA9t\xC3\xA9 \xC3\xA0 Paris", "\xE9t\xE9 \xE0 Paris"},
        {"a control's picture in the middle", "abcd\x01wxyz", "abcd\xE2\x90\x81wxyz", "abcd?wxyz"},
        {"the euro sign last", "price in \x80", "price in \xE2\x82\xAC", "price in ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const OutputEncoding* encoding : {&utf8(), &latin1()}) {
            ScreenBuffer model = make_screen_buffer(80, 25);
            TerminalScreen shown = started(80, 25);
            const auto length = static_cast<std::int32_t>(c.cells.size());
            for (std::int32_t column = 0; column < length; ++column)
                cell_of(model, {column, 0}).character =
                    static_cast<std::uint8_t>(c.cells[static_cast<std::size_t>(column)]);
            set_cursor(model, {length, 0});
            EXPECT_EQ(draw(model, shown, *encoding), encoding == &utf8() ? c.in_utf8 : c.in_latin1);
        }
    }
}

TEST(DrawScreen, ZeroOverAShownCharacterIsDrawnAsABlank) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(80, 25);
    write_at(model, {0, 0}, "x");
    draw(model, shown);
    // The first draw left the cursor at {1, 0}, so the second has to return to column 0 before it
    // overwrites the 'x'. The blank then carries the cursor back to column 1, where the model has
    // it.
    cell_of(model, {0, 0}).character = 0;
    EXPECT_EQ(draw(model, shown), "\r ");
}

// ---- Shifts -------------------------------------------------------------------

// A model whose rows read "row 0", "row 1", ..., drawn on a terminal of the
// given size, the cursor after the last row the terminal shows.
struct Shifted {
    ScreenBuffer model;
    TerminalScreen shown;
};

// Returns a pair already in step, so the next draw sends only what the test changes. None of the
// rows is long enough to wrap, so filling the model records no shift.
Shifted numbered_rows(std::int32_t model_width, std::int32_t model_height, std::int32_t columns, std::int32_t rows) {
    Shifted s{make_screen_buffer(model_width, model_height), started(columns, rows)};
    for (std::int32_t row = 0; row < model_height; ++row) write_at(s.model, {0, row}, "row " + std::to_string(row));
    // In a model taller than the terminal, writing the last rows leaves the cursor below the view,
    // and the first draw would move the view down after it. Column 6 is just past a two-digit text
    // such as "row 24".
    set_cursor(s.model, {6, std::min(model_height, rows) - 1});  // the view at the model's top
    draw(s.model, s.shown);
    return s;
}

// A positive count moves the rows up, a negative one down. With top 5, bottom 9 and count -2 the
// destination is row 7: rows 5 to 7 land on 7 to 9, and rows 5 and 6 become blank. The clip equals
// the source, so rows pushed past the region's edge are dropped and don't overwrite their
// neighbours.
void scroll_rows(ScreenBuffer& model, std::int32_t top, std::int32_t bottom, std::int32_t count) {
    Rect source{0, top, model.width - 1, bottom};
    Rect clip = source;
    scroll(model, source, &clip, {0, top - count}, Cell{' ', 15});
}

struct ShiftCase {
    const char* name;
    std::int32_t model_width, model_height, columns, rows;
    // The shift is both the input to scroll_rows and the record the model is expected to keep of
    // it.
    LineShift shift;
    std::vector<Write> after;
    std::string expected;
    bool rows_below = false;
};

TEST(DrawScreen, ReplaysWholeWidthShiftsWithTheTerminalsScrolling) {
    // The sequences name rows from 1, so region 5 to 9 is set by \x1b[6;10r. Setting or resetting
    // the region homes the cursor, hence the absolute move that follows. Where the region 20 to 29
    // crosses the bottom of a 25-row terminal, only rows 20 to 24 move: a line is deleted at row
    // 20, and four rows further down "row 25" comes into view. Where `after` is empty, the output
    // ends with the cursor at {6, 24}, as numbered_rows left it.
    const std::vector<ShiftCase> cases = {
        {"the whole window up one: a line feed on the bottom row",
         80,
         25,
         80,
         25,
         {0, 24, 1},
         {{{0, 24}, "new"}},
         "\r\nnew"},
        {"the whole window down three", 80, 25, 80, 25, {0, 24, -3}, {{{0, 0}, "new"}}, "\x1b[3T\x1b[Hnew"},
        {"a middle region down two: the region set, shorter than DL and IL, homes the cursor",
         80,
         25,
         80,
         25,
         {5, 9, -2},
         {{{0, 5}, "new"}},
         "\x1b[6;10r\x1b[2T\x1b[r\x1b[6Hnew"},
        {"a model taller than the terminal scrolls the rows shown", 80, 30, 80, 25, {0, 29, 1}, {}, "\r\nrow 25"},
        {"a terminal with rows below the model's bound scrolls by SU",
         80,
         25,
         80,
         25,
         {0, 24, 1},
         {{{0, 24}, "new"}},
         "\x1b[S\rnew",
         true},
        {"a region across the terminal's bottom is cut to it: a row deleted at its top",
         80,
         30,
         80,
         25,
         {20, 29, 1},
         {},
         "\x1b[21H\x1b[M\x1b[4Brow 25"},
        {"a region to the bottom down one: a row inserted at its top",
         80,
         25,
         80,
         25,
         {20, 24, -1},
         {{{0, 20}, "new"}},
         "\x1b[21H\x1b[Lnew"},
        {"a region below the terminal is left alone", 80, 30, 80, 25, {26, 29, 1}, {}, ""},
        {"a region moved out whole is redrawn", 80, 25, 80, 25, {20, 21, 2}, {}, "\x1b[21H\x1b[K\n\x1b[K\x1b[25;7H"},
        {"a model wider than the terminal scrolls the columns shown",
         100,
         25,
         80,
         25,
         {22, 24, 1},
         {},
         "\x1b[23H\x1b[M\n\n\x1b[6C"},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        Shifted s = numbered_rows(c.model_width, c.model_height, c.columns, c.rows);
        s.shown.rows_below = c.rows_below;
        scroll_rows(s.model, c.shift.top, c.shift.bottom, c.shift.count);
        // Makes sure the model recorded exactly one whole-width shift. Without that record the
        // rows would have to be redrawn, and a mismatch in the bytes would point at the wrong
        // code.
        ASSERT_EQ(s.model.shifts, std::vector<LineShift>{c.shift});
        for (const Write& w : c.after) write_at(s.model, w.at, w.text, w.attribute);
        EXPECT_EQ(draw(s.model, s.shown), c.expected);
    }
}

TEST(DrawScreen, AShiftStartsInDefaultColoursSoNewLinesAreBlank) {
    Shifted s = numbered_rows(80, 25, 80, 25);
    // Leaves the terminal in colours 93;44 after the draw. A terminal may fill scrolled-in lines
    // with the current background, so the reset has to come before the scroll, not after it.
    write_at(s.model, {0, 24}, "x", 0x1E);
    draw(s.model, s.shown);
    scroll_rows(s.model, 0, 24, 1);
    // SU leaves the cursor where it is, at {1, 24}, which is also the model's, so nothing follows
    // the scroll.
    EXPECT_EQ(draw(s.model, s.shown), "\x1b[0m\x1b[S");
    EXPECT_EQ(shown_cell(s.shown, {0, 24}), (Cell{' ', 15}));
    EXPECT_EQ(shown_cell(s.shown, {0, 23}), (Cell{'x', 0x1E}));
}

TEST(DrawScreen, ReplaysSeveralShiftsInOrderOneScrollForEachRunOfLikeOnes) {
    Shifted s = numbered_rows(80, 25, 80, 25);
    // Both line feeds act on the bottom row, so the model records two shifts up by one, which are
    // merged into a single \x1b[2S.
    write_at(s.model, {0, 24}, "\n\n");
    // These two do not cancel out: the shift down pushes row 14 out of the region, and the shift
    // up then leaves that row blank. Both have to be replayed, and in this order.
    scroll_rows(s.model, 10, 14, -1);
    scroll_rows(s.model, 10, 14, 1);
    EXPECT_EQ(draw(s.model, s.shown),
              "\x1b[2S"
              "\x1b[11;15r\x1b[T\x1b[r"
              "\x1b[11;15r\x1b[S\x1b[r"
              "\x1b[25H");
}

TEST(DrawScreen, LikeShiftsAddingUpToTheRegionAreRedrawnInstead) {
    Shifted s = numbered_rows(80, 25, 80, 25);
    // Five shifts of one empty a region of five rows, so scrolling would save none of its text.
    // Each row is erased by \x1b[K, with line feeds between, and the cursor goes back to {6, 24}.
    for (int i = 0; i < 5; ++i) scroll_rows(s.model, 10, 14, 1);
    EXPECT_EQ(draw(s.model, s.shown), "\x1b[11H\x1b[K\n\x1b[K\n\x1b[K\n\x1b[K\n\x1b[K\x1b[25;7H");
}

// Shifts gathered while drawing was held: lines inserted at one row and
// deleted at another, again and again, leave only the rows between them
// changed, and redrawing those costs less than replaying every shift; two
// shifts that keep most rows are still replayed.
TEST(DrawScreen, ManyHeldShiftsAreReplayedOrTheirRowsRedrawnWhicheverIsShorter) {
    Shifted churn = numbered_rows(80, 25, 80, 25);
    // Each round inserts a line at row 5 and deletes the one that reaches row 9, which puts the
    // rows from 9 down back in place. After 20 rounds rows 5 to 8 read "new 19" to "new 16", and
    // row 24, pushed out by the first insertion, is blank; the other rows are as first drawn.
    for (int i = 0; i < 20; ++i) {
        scroll_rows(churn.model, 5, 24, -1);
        write_at(churn.model, {0, 5}, "new " + std::to_string(i));
        scroll_rows(churn.model, 9, 24, 1);
    }
    const std::string redrawn = draw(churn.model, churn.shown);
    // Finding neither an inserted nor a deleted line shows that the rows were redrawn. The size
    // limit is a loose bound, so the test does not depend on the exact moves chosen.
    EXPECT_EQ(redrawn.find("\x1b[L"), std::string::npos) << redrawn;
    EXPECT_EQ(redrawn.find("\x1b[M"), std::string::npos) << redrawn;
    EXPECT_LT(redrawn.size(), 100u) << redrawn;

    Shifted two = numbered_rows(80, 25, 80, 25);
    scroll_rows(two.model, 0, 24, 1);
    scroll_rows(two.model, 0, 12, -1);
    const std::string replayed = draw(two.model, two.shown);
    // Only the start is compared: it shows that the first shift was replayed, and leaves open how
    // the rest is drawn.
    EXPECT_EQ(replayed.substr(0, 3), "\x1b[S") << replayed;
}

// A full line written on the bottom row: the console scrolls at once; the
// terminal is told the line where it stands, then a line feed scrolls it,
// with no cursor position for it or for what follows.
TEST(DrawScreen, AFullBottomRowIsWrittenThereThenScrolledByALineFeed) {
    Shifted s = numbered_rows(80, 25, 80, 25);
    set_cursor(s.model, {0, 24});
    const std::string line(80, 'a');
    // Calls write_text directly because write_at would place a full line as cells, and the model
    // would then neither wrap nor scroll.
    write_text(s.model, line.data(), line.size());
    EXPECT_EQ(draw(s.model, s.shown), "\r" + line + "\r\n");
    // After the line feed both cursors are at the start of the bottom row, so two characters are
    // all that is sent.
    write_text(s.model, "bb", 2);
    EXPECT_EQ(draw(s.model, s.shown), "bb");
}

TEST(DrawScreen, WhereTheTerminalReturnsAtALineFeedNoCarriageReturnIsSent) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(80, 25);
    // Must be set before the draw, which plans its moves by it. A line feed then ends in column 0,
    // so reaching 'c' takes \x1b[3C, counted from there and not from column 1, where 'b' left the
    // cursor.
    shown.line_feed_returns = true;
    write_at(model, {5, 0}, "a");
    write_at(model, {0, 1}, "b");
    write_at(model, {3, 2}, "c");
    EXPECT_EQ(draw(model, shown), "\x1b[5Ca\nb\n\x1b[3Cc");
}

// After the last column the terminal waits to wrap: a line feed it sends
// as CR LF goes on to the next row's start, a move down the column to the
// same column below.
TEST(DrawScreen, AfterTheLastColumnALineFeedOrAMoveDownTheColumnGoesOn) {
    struct Case {
        const char* name;
        bool line_feed_returns;
        Coord cursor;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a line feed that returns", true, {1, 1}, std::string(80, 'x') + "\nd"},
        {"a line feed that does not return", false, {1, 1}, std::string(80, 'x') + "\r\nd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer model = make_screen_buffer(80, 25);
        TerminalScreen shown = started(80, 25);
        shown.line_feed_returns = c.line_feed_returns;
        // Eighty characters fill the row, so write_at places them as cells: the model's cursor
        // stays in column 79 and no wrap takes place in the model.
        write_at(model, {0, 0}, std::string(80, 'x'));
        write_at(model, {0, 1}, "d");
        set_cursor(model, c.cursor);
        EXPECT_EQ(draw(model, shown), c.expected);
    }
    // Down the last column.
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(80, 25);
    write_at(model, {0, 0}, std::string(80, 'x'));
    // Same column, three rows down. The bytes expected are a cursor-down sequence, although three
    // line feeds would be one byte shorter.
    set_cursor(model, {79, 3});
    EXPECT_EQ(draw(model, shown), std::string(80, 'x') + "\x1b[3B");
}

// ---- Erasing ---------------------------------------------------------------------

// Text over every row (rows 0..4 of a 20 x 5 terminal), then some of it
// made blank again.
struct ErasedCase {
    const char* name;
    std::vector<Write> blanks;
    Coord cursor;
    std::string expected;
    bool background_erase = false;  // the terminal erases in the current background (bce)
};

// Blanks in the default colours, or in any colours on a terminal that
// erases in the current background.
TEST(DrawScreen, BlanksAreErasedWhereThatIsShorterAndShowsTheModel) {
    const std::string full(20, 'x');
    // Again the lengths decide. EL is 3 bytes, so three blanks at a row's end are written and 14
    // are erased. In mid-row, ECH does not move the cursor, so a step over the run counts too: 12
    // blanks cost 5 + 5 bytes that way and are erased, 6 would cost 4 + 4 and are written. Where
    // the colour goes from 0x1F to 0x2F only \x1b[42m is sent, because the foreground stays the
    // same.
    const std::vector<ErasedCase> cases = {
        {"a row's end: EL", {{{6, 1}, std::string(14, ' ')}}, {6, 1}, "\n\x1b[6C\x1b[K"},
        {"text then blanks to the row's end: the text, then EL",
         {{{2, 1}, "ab" + std::string(16, ' ')}},
         {0, 0},
         "\n\x1b[2Cab\x1b[K\x1b[H"},
        {"three blanks at a row's end are written", {{{17, 1}, "   "}}, {0, 0}, "\n\x1b[17C   \x1b[H"},
        {"from a row to the screen's end: ED",
         {{{6, 3}, std::string(14, ' ')}, {{0, 4}, std::string(20, ' ')}},
         {6, 3},
         "\x1b[4;7H\x1b[J"},
        {"a long run before other cells: ECH and a step over it",
         {{{2, 2}, std::string(12, ' ')}},
         {0, 0},
         "\x1b[3;3H\x1b[12X\x1b[H"},
        {"a short run before other cells is written", {{{2, 2}, std::string(6, ' ')}}, {8, 2}, "\x1b[3;3H      "},
        {"blanks in a background colour are written",
         {{{6, 1}, std::string(14, ' '), 0x1F}},
         {0, 2},
         "\n\x1b[6C\x1b[97;44m              \r\n"},
        {"blanks in a background colour at a row's end, where the terminal erases in it: EL",
         {{{6, 1}, std::string(14, ' '), 0x1F}},
         {0, 2},
         "\n\x1b[6C\x1b[97;44m\x1b[K\r\n",
         true},
        {"to the screen's end in a background colour: ED",
         {{{6, 3}, std::string(14, ' '), 0x1F}, {{0, 4}, std::string(20, ' '), 0x1F}},
         {6, 3},
         "\x1b[4;7H\x1b[97;44m\x1b[J",
         true},
        {"the row below in another colour: EL, then ED in that colour",
         {{{6, 3}, std::string(14, ' '), 0x1F}, {{0, 4}, std::string(20, ' '), 0x2F}},
         {6, 3},
         "\x1b[4;7H\x1b[97;44m\x1b[K\r\n\x1b[42m\x1b[J\x1b[4;7H",
         true},
        {"a long run in a background colour before other cells: ECH",
         {{{2, 2}, std::string(12, ' '), 0x1F}},
         {0, 0},
         "\x1b[3;3H\x1b[97;44m\x1b[12X\x1b[H",
         true},
    };
    for (const ErasedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer model = make_screen_buffer(20, 5);
        TerminalScreen shown = started(20, 5);
        // Set after started(), which returns a new record, and before the first draw, so that both
        // draws plan for the same kind of terminal.
        shown.erases_in_background = c.background_erase;
        // Text in every cell makes the blanks written later real changes; over a fresh blank
        // screen, default-coloured ones would send nothing.
        for (int row = 0; row < 5; ++row) write_at(model, {0, row}, full);
        // Homes the cursor before the first draw, so each expected string starts from {0, 0}.
        set_cursor(model, {0, 0});
        draw(model, shown);
        for (const Write& w : c.blanks) write_at(model, w.at, w.text, w.attribute);
        set_cursor(model, c.cursor);
        EXPECT_EQ(draw(model, shown), c.expected);
    }
}

// An erase to the end of the row would blank the terminal's cells past the
// model, which it keeps as they are.
TEST(DrawScreen, AModelNarrowerThanTheTerminalErasesOnlyItsOwnCells) {
    ScreenBuffer model = make_screen_buffer(40, 5);
    TerminalScreen shown = started(80, 5);
    // Put straight into the record, as if the terminal already showed it: column 60 lies past the
    // model's 40 columns. An erase to the end of the row would have to blank this cell.
    shown.cells[static_cast<std::size_t>(1 * 80 + 60)] = Cell{'q', 15};
    write_at(model, {0, 1}, std::string(40, 'x'));
    set_cursor(model, {0, 0});
    draw(model, shown);
    write_at(model, {10, 1}, std::string(30, ' '));
    set_cursor(model, {0, 0});
    // ECH is given exactly the 30 columns from 10 to 39, the model's last.
    EXPECT_EQ(draw(model, shown), "\n\x1b[10C\x1b[30X\x1b[H");
    EXPECT_EQ(shown_cell(shown, {60, 1}), (Cell{'q', 15}));
}

// ---- Sizes ---------------------------------------------------------------------

// A terminal smaller than the model shows a view onto it that holds the
// console cursor, moved no further than it must; up or down only, it is
// the terminal's own scroll.
TEST(DrawScreen, ATerminalSmallerThanTheModelShowsAViewThatFollowsTheCursor) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(40, 10);
    write_at(model, {38, 9}, "yz");
    write_at(model, {5, 20}, "below");
    // The view is 40 columns wide, so holding column 60 takes an origin of 60 - 39 = 21. The 'y'
    // in model column 38 is then in terminal column 17, written as 18, and the cursor is in the
    // view's last column.
    set_cursor(model, {60, 3});
    EXPECT_EQ(draw(model, shown), "\x1b[10;18Hyz\x1b[4;40H");
    EXPECT_EQ(shown.origin, (Coord{21, 0}));

    // The view moves left just far enough to start at column 5, and down until row 20 is its last
    // of ten: 20 - 9 = 11.
    set_cursor(model, {5, 20});
    draw(model, shown);
    EXPECT_EQ(shown.origin, (Coord{5, 11}));
    EXPECT_EQ(shown_cell(shown, {0, 9}), (Cell{'b', 15}));

    set_cursor(model, {5, 19});  // inside the view: it stays
    EXPECT_EQ(draw(model, shown), "\x1b[A");
    EXPECT_EQ(shown.origin, (Coord{5, 11}));

    // Row 8 is three rows above the view's top, so the terminal scrolls down by three. Only those
    // first bytes are compared, because "yz" on row 9 comes into view again and is drawn after
    // them.
    set_cursor(model, {5, 8});
    EXPECT_EQ(draw(model, shown).substr(0, 4), "\x1b[3T");
    EXPECT_EQ(shown.origin, (Coord{5, 8}));
    EXPECT_EQ(shown_cell(shown, {0, 9}), (Cell{' ', 15}));
}

// The classic 80 x 25 console on an 80 x 24 terminal: the cursor going down
// to the 25th row scrolls the terminal by one and draws that row only.
TEST(DrawScreen, TheCursorOnTheRowBelowATerminalOneRowShortScrollsItOnce) {
    Shifted s = numbered_rows(80, 25, 80, 24);
    // The model has not changed, only its cursor, so the scroll comes from the view moving down
    // one row. The final carriage return puts the cursor back in the model's column 0 after the
    // six characters are drawn.
    set_cursor(s.model, {0, 24});
    EXPECT_EQ(draw(s.model, s.shown), "\x1b[S\rrow 24\r");
    EXPECT_EQ(s.shown.origin, (Coord{0, 1}));
}

// Backspaces take the cursor back up to three columns in fewer bytes than
// CUB or CHA; further, the sequences are the shorter.
TEST(DrawScreen, AShortStepLeftIsBackspaces) {
    // From column 10, three backspaces beat the 4 bytes of \x1b[3D. Four backspaces are as long as
    // \x1b[4D, and the sequence is expected there.
    const std::pair<std::int32_t, const char*> cases[] = {
        {9, "\b"}, {8, "\b\b"}, {7, "\b\b\b"}, {6, "\x1b[4D"}, {0, "\r"}};
    for (const auto& [to, bytes] : cases) {
        ScreenBuffer model = make_screen_buffer(80, 25);
        TerminalScreen shown = started(80, 25);
        set_cursor(model, {10, 1});
        // Brings the terminal's cursor to column 10, so the second draw holds the step left and
        // nothing else.
        draw(model, shown);
        set_cursor(model, {to, 1});
        EXPECT_EQ(draw(model, shown), bytes) << "to column " << to;
    }
}

TEST(DrawScreen, ATerminalLargerThanTheModelKeepsTheRest) {
    ScreenBuffer model = make_screen_buffer(40, 10);
    TerminalScreen shown = started(80, 25);
    shown.cells[static_cast<std::size_t>(20 * 80 + 60)] = Cell{'q', 15};
    write_at(model, {39, 9}, "z");
    // Column 39 is the model's last but not the terminal's, so writing 'z' moves the terminal's
    // cursor on to column 40; the backspace returns it to the model's.
    EXPECT_EQ(draw(model, shown), "\x1b[10;40Hz\b");
    EXPECT_EQ(shown_cell(shown, {60, 20}), (Cell{'q', 15}));
}

TEST(DrawScreen, AnUnknownTerminalIsClearedAndDrawnWhole) {
    struct Case {
        const char* name;
        std::size_t cells;
    };
    // Ten cells cannot describe an 80 x 25 screen, so the record counts for as little as an empty
    // one: the draw starts the screen over, then sends the whole model.
    for (const Case& c : {Case{"no cells", 0}, Case{"cells of another size", 10}}) {
        SCOPED_TRACE(c.name);
        ScreenBuffer model = make_screen_buffer(80, 25);
        write_at(model, {0, 1}, "c", 0x1E);
        // Moves 'c' to row 0 and leaves a recorded shift. The expected bytes hold no scroll, since
        // the screen has just been cleared and the model is drawn as it now stands.
        scroll_rows(model, 0, 24, 1);  // nothing shown to scroll
        set_cursor(model, {1, 0});
        TerminalScreen shown;
        shown.columns = 80;
        shown.rows = 25;
        shown.cells.assign(c.cells, Cell{'x', 0x1E});
        shown.colours = {93, 44};
        EXPECT_EQ(draw(model, shown), "\x1b[0m\x1b[r\x1b[H\x1b[2J\x1b[93;44mc");
        EXPECT_EQ(shown.cells.size(), 80u * 25u);
    }
}

TEST(DrawScreen, ATerminalWithoutCellsGetsNothing) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    write_at(model, {0, 0}, "a");
    TerminalScreen shown;
    EXPECT_EQ(draw(model, shown), "");
}

TEST(DrawScreen, APendingWrapKeepsTheCursorInTheLastColumn) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(80, 25);
    write_at(model, {0, 0}, std::string(80, '='));
    // The model's cursor is in column 79 with the wrap pending, the state the terminal reaches by
    // itself after 80 characters, so no cursor move is sent.
    model.wrap_pending = true;  // as a terminal's own wrap leaves it
    EXPECT_EQ(draw(model, shown), std::string(80, '='));
}

// ---- Changed rows ---------------------------------------------------------------

TEST(DrawScreen, ComparesOnlyTheModelsChangedRows) {
    Shifted s = numbered_rows(80, 25, 80, 25);
    // A change the model's functions did not make, so no row is marked:
    // not compared, not drawn.
    s.model.cells[5 * 80] = Cell{'?', 15};
    write_at(s.model, {0, 7}, "x");
    std::string out;
    // Calls draw_screen directly: the second draw in draw() compares all rows and would report the
    // unmarked cell in row 5.
    draw_screen(s.model, s.shown, utf8(), out);
    mark_drawn(s.model);
    EXPECT_EQ(out, "\x1b[8Hx");
    // The record still holds the 'r' of "row 5", which shows that the row was skipped and not just
    // left out of the output.
    EXPECT_EQ(shown_cell(s.shown, {0, 5}), (Cell{'r', 15}));
}

TEST(DrawScreen, AStartedScreenIsComparedWhole) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(80, 25);
    write_at(model, {0, 3}, "abc");
    draw(model, shown);
    std::string ignored;
    // draw() has marked the model as drawn, so no row counts as changed any more. The new start
    // alone must make the next draw compare everything, or "abc" would be missing from the cleared
    // terminal.
    start_screen(shown, 80, 25, ignored);
    std::string out;
    draw_screen(model, shown, utf8(), out);
    mark_drawn(model);
    EXPECT_EQ(out, "\n\n\nabc");
}

// Any change the model's functions make, drawn after a few of them at a
// time: the terminal then shows the model everywhere (draw() compares every
// row after drawing only the changed ones).
void random_change(ScreenBuffer& model, std::mt19937& random) {
    // Both bounds are inclusive, so pick(0, 6) below has seven outcomes, the last of which falls
    // to the default case.
    auto pick = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    // Reaches two rows past either edge, so the model's functions are also called with positions
    // outside it.
    auto any_row = [&] { return pick(-2, model.height + 1); };
    auto any_column = [&] { return pick(-2, model.width + 1); };
    auto any_attribute = [&] { return static_cast<std::uint16_t>(pick(0, 255)); };
    switch (pick(0, 6)) {
    case 0: {
        static const std::string bytes = "abc \r\n\n\t\b\x01\xe9\x80";
        std::string text;
        // The string holds twelve bytes, and index 12 is its terminator, which operator[] on a
        // const string may read, so zero bytes are written too. The line feed is listed twice to
        // make scrolling more frequent.
        for (std::int32_t i = pick(0, 120); i > 0; --i) text += bytes[static_cast<std::size_t>(pick(0, 12))];
        model.attribute = any_attribute();
        write_text(model, text.data(), text.size());
        break;
    }
    case 1:
        fill_characters(model, static_cast<std::uint8_t>(pick(0, 255)), pick(0, 300), {any_column(), any_row()});
        break;
    case 2: fill_attributes(model, any_attribute(), pick(0, 300), {any_column(), any_row()}); break;
    case 3: {  // whole rows, replayed where the terminal can
        std::int32_t top = pick(0, model.height - 1);
        Rect region{0, top, model.width - 1, pick(top, model.height - 1)};
        // The count runs from -6 to 6 while the region may be a single row, so this also yields
        // shifts by nothing and shifts that move the region out whole.
        scroll(model, region, &region, {0, top - pick(-6, 6)}, Cell{'-', any_attribute()});
        break;
    }
    case 4: {
        // The edges are picked independently, so a rectangle may have its right edge left of its
        // left one, or its bottom above its top.
        Rect source{any_column(), any_row(), any_column(), any_row()};
        Rect clip{any_column(), any_row(), any_column(), any_row()};
        scroll(model, source, pick(0, 1) ? &clip : nullptr, {any_column(), any_row()}, Cell{'#', any_attribute()});
        break;
    }
    case 5: {
        Rect area{any_column(), any_row(), 0, 0};
        area.right = area.left + pick(0, 9);
        area.bottom = area.top + pick(0, 4);
        // Sized for the whole area, including any part that hangs over the model's edge, because
        // write_cells is given only a pointer and the rectangle.
        std::vector<Cell> cells(static_cast<std::size_t>((area.right - area.left + 1) * (area.bottom - area.top + 1)));
        for (Cell& cell : cells) cell = {static_cast<std::uint8_t>(pick(32, 126)), any_attribute()};
        write_cells(model, area, cells.data());
        break;
    }
    default: set_cursor(model, {any_column(), any_row()}); break;
    }
}

// What a terminal shows of a model's cell byte, where the test knows it
// without the library: ASCII as itself, a blank for 0, two letters of code
// page 1252 beyond ASCII; 0 for the bytes the test does not judge.
std::uint32_t known_glyph(std::uint8_t byte) {
    if (byte == 0) return ' ';
    if (byte >= 0x20 && byte < 0x7F) return byte;
    if (byte == 0xE9) return 0xE9;    // e acute
    if (byte == 0x80) return 0x20AC;  // the euro sign
    return 0;
}

// The bytes drawn, replayed in a terminal emulator after every drawing:
// each cell of the view shows the model's character in its colours (the
// colours from a table written out in emulated_terminal.hpp), and the
// cursor stands on the model's. A terminal wider than the model's bound is
// recorded as wide as the model, with columns to its right: writing the
// last of them then leaves the cursor past it, not waiting to wrap.
TEST(DrawScreen, AfterAnyChangesTheTerminalShowsTheModel) {
    struct Size {
        std::int32_t model_width, model_height, columns, rows;
        std::int32_t terminal_columns = 0;  // wider than `columns`, the record's; 0: as wide
    };
    for (const Size& size : {Size{80, 25, 80, 25}, Size{80, 30, 80, 25}, Size{100, 25, 80, 25}, Size{40, 12, 80, 25},
                             Size{80, 25, 40, 12}, Size{20, 6, 20, 6}, Size{100, 30, 100, 30, 132}}) {
        const std::int32_t terminal_columns = std::max(size.terminal_columns, size.columns);
        SCOPED_TRACE(testing::Message() << size.model_width << 'x' << size.model_height << " on " << terminal_columns
                                        << 'x' << size.rows);
        std::mt19937 random(static_cast<std::mt19937::result_type>(size.model_width * 100 + size.rows));
        ScreenBuffer model = make_screen_buffer(size.model_width, size.model_height);
        TerminalScreen shown;
        std::string written;
        start_screen(shown, size.columns, size.rows, written);
        shown.columns_right = terminal_columns > size.columns;
        shown.line_feed_returns = size.rows % 2 == 0;
        shown.erases_in_background = size.model_height % 2 == 0;
        test_support::EmulatedTerminal terminal(size.rows, terminal_columns);
        terminal.line_feed_returns = shown.line_feed_returns;
        for (int step = 0; step < 300 && !HasFailure(); ++step) {
            SCOPED_TRACE(step);
            for (int change = std::uniform_int_distribution<int>(1, 3)(random); change > 0; --change)
                random_change(model, random);
            written += draw(model, shown);
            terminal.catch_up(written);
            const Coord origin = shown.origin;
            const std::int32_t view_rows = std::min(size.rows, model.height - origin.row);
            const std::int32_t view_columns = std::min(size.columns, model.width - origin.column);
            for (std::int32_t row = 0; row < view_rows; ++row) {
                for (std::int32_t column = 0; column < view_columns; ++column) {
                    const Cell cell = cell_at(model, {origin.column + column, origin.row + row});
                    const VTermScreenCell on_screen = terminal.cell(column, row);
                    const std::uint32_t glyph = known_glyph(cell.character);
                    const std::uint32_t shown_glyph = on_screen.chars[0] == 0 ? ' ' : on_screen.chars[0];
                    if (glyph != 0) {
                        ASSERT_EQ(shown_glyph, glyph) << "row " << row << ", column " << column;
                    }
                    const bool blank = glyph == ' ';
                    const test_support::ShownColours colours = test_support::shown_colours(on_screen);
                    const test_support::ShownColours wanted = test_support::expected_colours(cell.attribute);
                    if (blank) {
                        ASSERT_EQ(colours.background, wanted.background) << "row " << row << ", column " << column;
                    } else {
                        ASSERT_EQ(colours.foreground, wanted.foreground) << "row " << row << ", column " << column;
                        ASSERT_EQ(colours.background, wanted.background) << "row " << row << ", column " << column;
                    }
                }
            }
            const Coord cursor{model.cursor.column - origin.column, model.cursor.row - origin.row};
            if (!model.wrap_pending && !model.wrapped && cursor.row >= 0 && cursor.row < view_rows &&
                cursor.column >= 0 && cursor.column < view_columns) {
                ASSERT_EQ(terminal.cursor().row, cursor.row);
                ASSERT_EQ(terminal.cursor().col, cursor.column);
            }
        }
    }
}

// The same changes drawn for terminals that lack part of an xterm's
// sequences, their capabilities read from the real entries: no sequence
// the entry lacks is sent (the finals of each, written out by hand from
// infocmp), and the terminal still shows the model's characters and cursor.
TEST(DrawScreen, ATerminalLackingSequencesGetsNoneOfThemAndStillShowsTheModel) {
    struct Case {
        const char* term;
        std::string lacking;  // CSI finals: ECH X, SU S, SD T, IL L, DL M, CHA G, VPA d
    };
    for (const Case& c :
         {Case{"vt100", "XSTLMGd"}, Case{"linux", "ST"}, Case{"screen", "X"}, Case{"xterm-mono", "XSTGd"}}) {
        SCOPED_TRACE(c.term);
        const TerminalCapabilities can = read_terminal_capabilities(c.term);
        std::mt19937 random(7);
        ScreenBuffer model = make_screen_buffer(80, 25);
        TerminalScreen shown;
        shown.capabilities = &can;
        std::string written;
        start_screen(shown, 80, 25, written);
        shown.line_feed_returns = true;
        test_support::EmulatedTerminal terminal(25, 80);
        terminal.line_feed_returns = true;
        for (int step = 0; step < 300 && !HasFailure(); ++step) {
            SCOPED_TRACE(step);
            if (step == 0) {
                write_at(model, {0, 3}, std::string(79, 'x'));
            } else if (step == 1) {
                fill_characters(model, ' ', 20, {10, 3});  // an xterm erases these with ECH
            } else {
                for (int change = std::uniform_int_distribution<int>(1, 3)(random); change > 0; --change)
                    random_change(model, random);
            }
            const std::string bytes = draw(model, shown);
            for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
                std::size_t end = at + 2;
                while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) ++end;
                ASSERT_LT(end, bytes.size());
                ASSERT_EQ(c.lacking.find(bytes[end]), std::string::npos) << "sent " << bytes.substr(at + 1, end - at);
            }
            written += bytes;
            terminal.catch_up(written);
            for (std::int32_t row = 0; row < 25; ++row) {
                for (std::int32_t column = 0; column < 80; ++column) {
                    const std::uint32_t glyph = known_glyph(cell_at(model, {column, row}).character);
                    const VTermScreenCell on_screen = terminal.cell(column, row);
                    const std::uint32_t shown_glyph = on_screen.chars[0] == 0 ? ' ' : on_screen.chars[0];
                    if (glyph != 0) {
                        ASSERT_EQ(shown_glyph, glyph) << "row " << row << ", column " << column;
                    }
                }
            }
            if (!model.wrap_pending && !model.wrapped && model.cursor.row < 25) {
                ASSERT_EQ(terminal.cursor().row, model.cursor.row);
                ASSERT_EQ(terminal.cursor().col, model.cursor.column);
            }
        }
    }
}

}  // namespace
}  // namespace console::posix
