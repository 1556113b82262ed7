/*
 * Compares a model of the console's screen with a record of what the terminal shows, and checks
 * the exact bytes sent to make the second match the first. The usual path is a fresh model, a
 * started terminal record, some writes or scrolls in the model, then draw, which returns the bytes
 * and updates the record. Because cells, colours and cursor carry over in that record, the
 * expected bytes of one draw depend on the draws before it. Cases cover changed cells, glyphs in
 * two encodings, replayed scrolling and terminals of other sizes than the model.
 */
#include "console/host/screen_drawing.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace console::host {
namespace {

// Built at the first call and kept to the end of the program, so the reference may serve as a
// default argument and be pointed to by cases.
const OutputEncoding& utf8() {
    static const OutputEncoding encoding("UTF-8");
    return encoding;
}

const OutputEncoding& latin1() {
    static const OutputEncoding encoding("ISO-8859-1");
    return encoding;
}

// Cells lie row after row, counted from 0, with no check of the range. Writing through the
// reference changes a cell without moving the model's cursor or recording a shift.
Cell& cell_of(ScreenBuffer& model, Coord at) {
    return model.cells[static_cast<std::size_t>(at.row * model.width + at.column)];
}

// Rows here are as long as the terminal is wide, which may differ from the model's width.
Cell shown_cell(const TerminalScreen& shown, Coord at) {
    return shown.cells[static_cast<std::size_t>(at.row * shown.columns + at.column)];
}

// Goes through the model's own text output, so the cursor moves on, a newline can scroll the model
// and record a shift, and the attribute stays set afterwards.
void write_at(ScreenBuffer& model, Coord at, const std::string& text, std::uint16_t attribute = 15) {
    set_cursor(model, at);
    model.attribute = attribute;
    write_text(model, text.data(), text.size());
}

// The bytes that clear the terminal are thrown away, so that a test compares only what drawing
// adds.
TerminalScreen started(std::int32_t columns, std::int32_t rows) {
    TerminalScreen shown;
    std::string ignored;
    start_screen(shown, columns, rows, ignored);
    return shown;
}

// Draws as the host does (shifts cleared afterwards), and checks that the
// terminal then shows the model: drawing again sends nothing.
std::string draw(ScreenBuffer& model, TerminalScreen& shown, const OutputEncoding& encoding = utf8()) {
    std::string out;
    draw_screen(model, shown, encoding, out);
    // The shifts have been replayed on the terminal by now; left in place, the second draw would
    // scroll it again.
    model.shifts.clear();
    std::string again;
    draw_screen(model, shown, encoding, again);
    EXPECT_EQ(again, "") << "the first draw left the terminal unlike the model";
    return out;
}

// ---- Starting ---------------------------------------------------------------

TEST(StartScreen, ClearsInDefaultColoursAndRecordsABlankScreen) {
    struct Case {
        DrawnColours before;
        std::string expected;
    };
    // Terminals commonly erase with the background in force, so other colours are reset before the
    // clear; default ones need no reset.
    for (const Case& c : {Case{default_colours, "\x1b[H\x1b[2J"}, Case{{31, 44}, "\x1b[0m\x1b[H\x1b[2J"}}) {
        TerminalScreen shown;
        shown.colours = c.before;
        // Off the screen, so the zeros checked below must come from start_screen.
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
    // Column and row count from 0, while the escape sequences name the row first and count from 1:
    // {4, 2} is reached with ESC [3;5H.
    Coord at;
    std::string text;
    std::uint16_t attribute = 15;
};

struct DiffCase {
    const char* name;
    std::vector<Write> writes;
    Coord cursor;  // the model's cursor at the end
    std::string expected;
};

TEST(DrawScreen, WritesOnlyChangedCellsOnAFreshScreen) {
    // The terminal's cursor starts at the top left, so text written there needs no move first. In
    // the skipping case, 'a' leaves the cursor in column 5 and 'b' belongs in column 6, hence a
    // second move. After a character in the last column a terminal may hold its wrap back, so the
    // next position is always sent in full.
    const std::vector<DiffCase> cases = {
        {"one cell", {{{4, 2}, "x"}}, {5, 2}, "\x1b[3;5Hx"},
        {"adjacent cells are one run", {{{4, 2}, "abc"}}, {7, 2}, "\x1b[3;5Habc"},
        {"colours change mid-run once",
         {{{4, 2}, "a"}, {{5, 2}, "bc", 0x1E}, {{7, 2}, "d"}},
         {8, 2},
         "\x1b[3;5Ha\x1b[93;44mbc\x1b[0md"},
        {"an unchanged cell between changed ones is skipped",
         {{{4, 2}, "a"}, {{6, 2}, "b"}},
         {7, 2},
         "\x1b[3;5Ha\x1b[3;7Hb"},
        {"a changed row after another", {{{0, 0}, "a"}, {{0, 1}, "b"}}, {1, 1}, "a\x1b[2;1Hb"},
        {"the last column leaves the cursor unknown",
         {{{79, 0}, "a"}, {{0, 1}, "b"}},
         {1, 1},
         "\x1b[1;80Ha\x1b[2;1Hb"},
        {"the last cell of the screen never scrolls",
         {{{78, 24}, "yz"}},
         {79, 24},
         "\x1b[25;79Hyz\x1b[25;80H"},
        {"the cursor goes where the model has it", {{{4, 2}, "x"}}, {0, 10}, "\x1b[3;5Hx\x1b[11;1H"},
        {"nothing changed, the cursor moves", {}, {3, 3}, "\x1b[4;4H"},
        {"nothing changed, the cursor stays", {}, {0, 0}, ""},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer model = make_screen_buffer(80, 25);
        for (const Write& w : c.writes) write_at(model, w.at, w.text, w.attribute);
        // Writing moved the model's cursor, so the wanted position is set last.
        set_cursor(model, c.cursor);
        TerminalScreen shown = started(80, 25);
        EXPECT_EQ(draw(model, shown), c.expected);
    }
}

// The first draw leaves the terminal in 0x1E with its cursor just after 'a', so 'b' in the same
// attribute needs neither a colour nor a move. 'c' returns to attribute 15, and the reset alone is
// sent before it.
TEST(DrawScreen, ColoursAndCursorCarryOverFromTheLastDraw) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(80, 25);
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
    // Only the low byte of the attribute gives colours, so 0x8000 and 0x100 make no visible
    // difference. The last two rows compare by the glyph drawn, not by the byte stored.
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
        // Set directly, which leaves the model's cursor at the top left; the first draw brings the
        // terminal's back there, so the second has nothing to send, not even a move.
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
    // The character stays 'a', but it must be sent again, because a terminal takes colours only
    // with the text written in them.
    cell_of(model, {3, 1}).attribute = 0x1E;
    EXPECT_EQ(draw(model, shown), "\x1b[2;4H\x1b[93;44ma");
}

// ---- Glyphs -------------------------------------------------------------------

TEST(DrawScreen, ControlBytesNeverReachTheTerminal) {
    struct Case {
        std::uint8_t byte;
        std::string in_utf8;
        std::string in_latin1;
    };
    // In UTF-8 a control byte shows as its symbol from the block at U+2400: 0x01 becomes U+2401,
    // and 0x7F becomes U+2421. Latin-1 has no such symbols, nor the euro sign that 0x80 stands
    // for, so '?' is sent there. 0x81 has no character in either.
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
            // Set directly, since writing the byte as text would let the model act on it, as it
            // does on a newline.
            cell_of(model, {0, 0}).character = c.byte;
            // Puts the model's cursor where the terminal's ends up, one column on after a glyph
            // and unmoved after none, so no closing move mixes with the expected bytes.
            set_cursor(model, {c.byte == 0 ? 0 : 1, 0});
            EXPECT_EQ(draw(model, shown, *encoding), encoding == &utf8() ? c.in_utf8 : c.in_latin1);
        }
    }
}

TEST(DrawScreen, ZeroOverAShownCharacterIsDrawnAsABlank) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(80, 25);
    write_at(model, {0, 0}, "x");
    draw(model, shown);
    // The terminal still shows 'x', so the zero has to be sent as a real space; over a blank cell
    // it would send nothing.
    cell_of(model, {0, 0}).character = 0;
    EXPECT_EQ(draw(model, shown), "\x1b[1;1H ");
}

// ---- Shifts -------------------------------------------------------------------

// A model whose rows read "row 0", "row 1", ..., drawn on a terminal of the
// given size.
struct Shifted {
    ScreenBuffer model;
    TerminalScreen shown;
};

// The draw at the end leaves the terminal matching the model with no shifts waiting, so a test
// sees only what it does next. The model's cursor stays after the last row's text: with 25 rows,
// after "row 24", in column 6 of row 24.
Shifted numbered_rows(std::int32_t model_width, std::int32_t model_height, std::int32_t columns,
                      std::int32_t rows) {
    Shifted s{make_screen_buffer(model_width, model_height), started(columns, rows)};
    for (std::int32_t row = 0; row < model_height; ++row) write_at(s.model, {0, row}, "row " + std::to_string(row));
    draw(s.model, s.shown);
    return s;
}

// A positive count moves rows up and a negative one down. The clip is the source itself, so rows
// pushed past its edge are lost and the rows left free become blank: rows 5 to 9 with count -2
// move down from row 7, and 5 and 6 are blanked.
void scroll_rows(ScreenBuffer& model, std::int32_t top, std::int32_t bottom, std::int32_t count) {
    Rect source{0, top, model.width - 1, bottom};
    Rect clip = source;
    scroll(model, source, &clip, {0, top - count}, Cell{' ', 15});
}

// The shift is both what is asked of the model and what the model must then have recorded; the
// writes in `after` come on top of it, before the draw.
struct ShiftCase {
    const char* name;
    std::int32_t model_width, model_height, columns, rows;
    LineShift shift;
    std::vector<Write> after;
    std::string expected;
};

TEST(DrawScreen, ReplaysWholeWidthShiftsWithTheTerminalsScrolling) {
    // A replay sets the scrolling region, scrolls with S (up) or T (down) and resets the region.
    // Setting or resetting a region moves the terminal's cursor, so the next write begins with a
    // move. In the 30-row model, row 25 comes into view on the terminal's last line, which
    // scrolling left blank, so "row" and "25" are written around the blank between them. Where
    // scrolling isn't used, only differing cells are sent: "row 22" becoming "row 23" costs one
    // digit.
    const std::vector<ShiftCase> cases = {
        {"the whole window up one", 80, 25, 80, 25, {0, 24, 1}, {{{0, 24}, "new"}},
         "\x1b[1;25r\x1b[1;1H\x1b[1S\x1b[r\x1b[25;1Hnew"},
        {"a middle region down two", 80, 25, 80, 25, {5, 9, -2}, {{{0, 5}, "new"}},
         "\x1b[6;10r\x1b[6;1H\x1b[2T\x1b[r\x1b[6;1Hnew"},
        {"a model taller than the terminal scrolls the rows shown", 80, 30, 80, 25, {0, 29, 1}, {},
         "\x1b[1;25r\x1b[1;1H\x1b[1S\x1b[r\x1b[25;1Hrow\x1b[25;5H25"},
        {"a region across the terminal's bottom is cut to it", 80, 30, 80, 25, {20, 29, 1}, {},
         "\x1b[21;25r\x1b[21;1H\x1b[1S\x1b[r\x1b[25;1Hrow\x1b[25;5H25"},
        {"a region below the terminal is left alone", 80, 30, 80, 25, {26, 29, 1}, {}, ""},
        {"a region moved out whole is redrawn", 80, 25, 80, 25, {20, 21, 2}, {},
         "\x1b[21;1H   \x1b[21;5H  \x1b[22;1H   \x1b[22;5H  \x1b[25;7H"},
        {"a model wider than the terminal is redrawn", 100, 25, 80, 25, {22, 24, 1}, {},
         "\x1b[23;6H3\x1b[24;6H4\x1b[25;1H   \x1b[25;5H  "},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        Shifted s = numbered_rows(c.model_width, c.model_height, c.columns, c.rows);
        scroll_rows(s.model, c.shift.top, c.shift.bottom, c.shift.count);
        // Had the model recorded anything else, the bytes below would not test this shift.
        ASSERT_EQ(s.model.shifts, std::vector<LineShift>{c.shift});
        for (const Write& w : c.after) write_at(s.model, w.at, w.text, w.attribute);
        EXPECT_EQ(draw(s.model, s.shown), c.expected);
    }
}

TEST(DrawScreen, AShiftStartsInDefaultColoursSoNewLinesAreBlank) {
    Shifted s = numbered_rows(80, 25, 80, 25);
    // Leaves the terminal in 0x1E. A scroll fills new lines with the background in force, so the
    // reset must come before it; the 'x' itself moves up with its own colours.
    write_at(s.model, {0, 24}, "x", 0x1E);
    draw(s.model, s.shown);
    scroll_rows(s.model, 0, 24, 1);
    EXPECT_EQ(draw(s.model, s.shown), "\x1b[0m\x1b[1;25r\x1b[1;1H\x1b[1S\x1b[r\x1b[25;2H");
    EXPECT_EQ(shown_cell(s.shown, {0, 24}), (Cell{' ', 15}));
    EXPECT_EQ(shown_cell(s.shown, {0, 23}), (Cell{'x', 0x1E}));
}

TEST(DrawScreen, ReplaysSeveralShiftsInOrder) {
    Shifted s = numbered_rows(80, 25, 80, 25);
    // Each newline on the last row scrolls the model up one and records its own shift. The third
    // shift moves rows as they lie after those two, so another order would carry the wrong rows.
    write_at(s.model, {0, 24}, "\n\n");
    scroll_rows(s.model, 10, 14, -1);
    EXPECT_EQ(draw(s.model, s.shown),
              "\x1b[1;25r\x1b[1;1H\x1b[1S\x1b[r"
              "\x1b[1;25r\x1b[1;1H\x1b[1S\x1b[r"
              "\x1b[11;15r\x1b[11;1H\x1b[1T\x1b[r"
              "\x1b[25;1H");
}

// ---- Sizes ---------------------------------------------------------------------

TEST(DrawScreen, ATerminalSmallerThanTheModelShowsOnlyItsPart) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(40, 10);
    write_at(model, {38, 9}, "yz");
    write_at(model, {5, 20}, "below");
    // Column 60 is beyond the terminal's 40, so no move is sent for the cursor. Of the writes,
    // "yz" just fits columns 38 and 39, and row 20 is out of view.
    set_cursor(model, {60, 3});
    EXPECT_EQ(draw(model, shown), "\x1b[10;39Hyz");
}

TEST(DrawScreen, ATerminalLargerThanTheModelKeepsTheRest) {
    ScreenBuffer model = make_screen_buffer(40, 10);
    TerminalScreen shown = started(80, 25);
    // Put in the record alone, outside the model's 40 by 10 cells, to show that drawing neither
    // clears nor forgets that part. The closing move is needed because 'z' takes the terminal's
    // cursor to column 40, while the model's stays in its last column, 39.
    shown.cells[static_cast<std::size_t>(20 * 80 + 60)] = Cell{'q', 15};
    write_at(model, {39, 9}, "z");
    EXPECT_EQ(draw(model, shown), "\x1b[10;40Hz\x1b[10;40H");
    EXPECT_EQ(shown_cell(shown, {60, 20}), (Cell{'q', 15}));
}

TEST(DrawScreen, AnUnknownTerminalIsClearedAndDrawnWhole) {
    struct Case {
        const char* name;
        std::size_t cells;
    };
    for (const Case& c : {Case{"no cells", 0}, Case{"cells of another size", 10}}) {
        SCOPED_TRACE(c.name);
        ScreenBuffer model = make_screen_buffer(80, 25);
        write_at(model, {0, 1}, "c", 0x1E);
        // Brings the 'c' from row 1 up to row 0, so it is drawn at the top left without a move.
        // The shift itself is not replayed, as the terminal is cleared first.
        scroll_rows(model, 0, 24, 1);  // nothing shown to scroll
        set_cursor(model, {1, 0});
        TerminalScreen shown;
        shown.columns = 80;
        shown.rows = 25;
        // A cell count other than columns times rows marks the record as unknown, so its contents
        // are not compared.
        shown.cells.assign(c.cells, Cell{'x', 0x1E});
        shown.colours = {93, 44};
        EXPECT_EQ(draw(model, shown), "\x1b[0m\x1b[H\x1b[2J\x1b[93;44mc");
        EXPECT_EQ(shown.cells.size(), 80u * 25u);
    }
}

TEST(DrawScreen, ATerminalWithoutCellsGetsNothing) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    write_at(model, {0, 0}, "a");
    // Unlike the case above, columns and rows are left unset too, so there is no place to draw and
    // not even a clear is sent.
    TerminalScreen shown;
    EXPECT_EQ(draw(model, shown), "");
}

TEST(DrawScreen, APendingWrapKeepsTheCursorInTheLastColumn) {
    ScreenBuffer model = make_screen_buffer(80, 25);
    TerminalScreen shown = started(80, 25);
    // Eighty characters fill the row, and the model waits in column 79 for one more before it
    // wraps. The terminal's position after its last column is not relied on, so the cursor is
    // placed there explicitly.
    write_at(model, {0, 0}, std::string(80, '='));
    ASSERT_TRUE(model.wrap_pending);
    EXPECT_EQ(draw(model, shown), std::string(80, '=') + "\x1b[1;80H");
}

}  // namespace
}  // namespace console::host
