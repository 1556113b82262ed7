// SPDX-License-Identifier: MIT
#include "console/posix/screen_buffer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace console::posix {
namespace {

// Builds small screen buffers, applies one operation at a time and compares the cells, the cursor
// and the bookkeeping a drawing side needs. That bookkeeping has two parts: shifts lists whole
// rows that moved, and changed_rows is the range whose contents must be drawn anew. Writes, fills
// and scrolls add to it, and mark_drawn empties both. Most tests start from the same grid of
// letters, so a misplaced cell shows up by its letter. The limits of a 32-bit integer are used as
// coordinates and lengths to show that clipping does not overflow.
constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();

// A buffer whose characters are the given rows, all in attribute 15.
ScreenBuffer buffer_of(const std::vector<std::string>& rows) {
    // The width comes from the first row alone, so the list must not be empty and every other row
    // must be at least as long. Longer rows would be cut.
    ScreenBuffer buffer =
        make_screen_buffer(static_cast<std::int32_t>(rows.front().size()), static_cast<std::int32_t>(rows.size()));
    for (std::int32_t row = 0; row < buffer.height; ++row) {
        for (std::int32_t column = 0; column < buffer.width; ++column) {
            // Cells lie row after row, so column 2 of row 1 in a buffer five wide is cell 7.
            // Storing straight into cells leaves the cursor and the shifts as make_screen_buffer
            // set them.
            buffer.cells[static_cast<std::size_t>(row * buffer.width + column)].character =
                static_cast<std::uint8_t>(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
        }
    }
    return buffer;
}

std::vector<std::string> rows_of(const ScreenBuffer& buffer) {
    std::vector<std::string> rows;
    for (std::int32_t row = 0; row < buffer.height; ++row) {
        std::string text;
        for (std::int32_t column = 0; column < buffer.width; ++column) {
            text += static_cast<char>(cell_at(buffer, {column, row}).character);
        }
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::uint16_t> attributes_of_row(const ScreenBuffer& buffer, std::int32_t row) {
    std::vector<std::uint16_t> attributes;
    for (std::int32_t column = 0; column < buffer.width; ++column) {
        attributes.push_back(cell_at(buffer, {column, row}).attribute);
    }
    return attributes;
}

// The length is passed along with the pointer, so a NUL inside the text is written like any other
// byte and does not end it.
void write(ScreenBuffer& buffer, const std::string& text) { write_text(buffer, text.data(), text.size()); }

void expect_cursor(const ScreenBuffer& buffer, Coord expected, bool wrap_pending) {
    EXPECT_EQ(buffer.cursor.column, expected.column);
    EXPECT_EQ(buffer.cursor.row, expected.row);
    EXPECT_EQ(buffer.wrap_pending, wrap_pending);
}

// Twenty different letters in four rows of five. As no letter repeats, the expected rows tell
// exactly which cell was copied where.
const std::vector<std::string> letters = {"abcde", "fghij", "klmno", "pqrst"};

// ---- Making, resizing, reading single cells -------------------------------

TEST(ScreenBufferMake, StartsBlankInAttribute15WithCursorHome) {
    const ScreenBuffer buffer = make_screen_buffer(80, 25);
    EXPECT_EQ(buffer.width, 80);
    EXPECT_EQ(buffer.height, 25);
    // A wrong size stops the test here, before the loop could pass by checking too few cells.
    ASSERT_EQ(buffer.cells.size(), 80u * 25u);
    for (const Cell& cell : buffer.cells) {
        // The parentheses around Cell{32, 15} are needed: the preprocessor does not see braces as
        // grouping, and would take the comma for one between macro arguments.
        EXPECT_EQ(cell, (Cell{32, 15}));
    }
    expect_cursor(buffer, {0, 0}, false);
    EXPECT_EQ(buffer.attribute, 15);
    EXPECT_TRUE(buffer.shifts.empty());
}

TEST(ScreenBufferMake, NegativeSizeMakesAnEmptyBuffer) {
    // The width of -3 becomes 0, and no cells are made although the height asked for is 4.
    const ScreenBuffer buffer = make_screen_buffer(-3, 4);
    EXPECT_EQ(buffer.width, 0);
    EXPECT_TRUE(buffer.cells.empty());
}

TEST(ScreenBufferResize, KeepsTopLeftContentAndBlanksTheRest) {
    ScreenBuffer buffer = buffer_of(letters);
    // Cell 1 is the "b" of the top row. Its own attribute shows that a resize carries whole cells
    // over, not only characters.
    buffer.cells[1].attribute = 0x1E;
    resize(buffer, 3, 5);
    EXPECT_EQ(rows_of(buffer), (std::vector<std::string>{"abc", "fgh", "klm", "pqr", "   "}));
    EXPECT_EQ(cell_at(buffer, {1, 0}), (Cell{'b', 0x1E}));
    EXPECT_EQ(cell_at(buffer, {0, 4}), Cell{});
    // Growing back to six columns does not bring back "de": the columns cut by the first resize
    // are gone, and the new ones are blank.
    resize(buffer, 6, 2);
    EXPECT_EQ(rows_of(buffer), (std::vector<std::string>{"abc   ", "fgh   "}));
}

TEST(ScreenBufferResize, ClampsTheCursorAndDropsAStaleWrapAndShifts) {
    ScreenBuffer buffer = make_screen_buffer(10, 10);
    // The cursor starts on row 8 of ten. With five rows left it is pulled up to row 4, and a wrap
    // pending at its old place no longer applies.
    set_cursor(buffer, {9, 8});
    buffer.wrap_pending = true;
    buffer.shifts.push_back({0, 9, 1});
    resize(buffer, 10, 5);
    expect_cursor(buffer, {9, 4}, false);  // the cursor moved: no wrap any more
    EXPECT_TRUE(buffer.shifts.empty());

    // The flag is set by hand again, since the resize above cleared it. It may outlive a resize
    // only while the cursor stays put in what is still the last column: width 10 keeps it, width
    // 12 does not.
    buffer.wrap_pending = true;
    resize(buffer, 10, 7);  // still in the last column, same place
    expect_cursor(buffer, {9, 4}, true);
    resize(buffer, 12, 7);  // no longer the last column
    expect_cursor(buffer, {9, 4}, false);
}

TEST(ScreenBufferCellAt, OutsideTheBufferReadsABlank) {
    ScreenBuffer buffer = make_screen_buffer(4, 3);
    // All twelve cells get a character and an attribute that differ from a blank. A default cell
    // read outside can therefore not be a neighbour read by mistake.
    fill_characters(buffer, 'x', 12, {0, 0});
    fill_attributes(buffer, 0x4F, 12, {0, 0});
    for (const Coord outside :
         {Coord{-1, 0}, Coord{0, -1}, Coord{4, 0}, Coord{0, 3}, Coord{least, least}, Coord{most, most}}) {
        EXPECT_EQ(cell_at(buffer, outside), (Cell{32, 15})) << outside.column << ',' << outside.row;
    }
    EXPECT_EQ(cell_at(buffer, {3, 2}), (Cell{'x', 0x4F}));
}

TEST(ScreenBufferSetCursor, MovesInsideAndIgnoresOutside) {
    ScreenBuffer buffer = make_screen_buffer(4, 3);
    // A move that succeeds ends a pending wrap. One that is refused must leave both the cursor and
    // the flag alone, which is why the flag is set again before the loop.
    buffer.wrap_pending = true;
    set_cursor(buffer, {3, 2});
    expect_cursor(buffer, {3, 2}, false);

    buffer.wrap_pending = true;
    for (const Coord outside : {Coord{4, 0}, Coord{0, 3}, Coord{-1, 1}, Coord{least, most}}) {
        set_cursor(buffer, outside);
        expect_cursor(buffer, {3, 2}, true);
    }
}

// ---- Fills ------------------------------------------------------------------

struct FillCase {
    const char* name;
    Coord start;
    std::int32_t length;
    // The number of cells really filled, which the fill returns. It is less than the length when
    // the buffer ends first: ten cells asked for at column 2 of the last row give 3.
    std::int32_t written;
    std::vector<std::string> rows;
};

TEST(ScreenBufferFill, CharactersRunInReadingOrder) {
    // The start must lie inside the buffer or nothing is filled, even if a long run would later
    // reach valid cells, as from row -1 with length 30. A valid run goes on over row ends: nine
    // cells from column 3 of row 0 take two there, five in row 1 and two in row 2. With the
    // greatest length, adding it to the start position must not overflow.
    const std::vector<FillCase> cases = {
        {"inside one row", {1, 0}, 3, 3, {"a***e", "fghij", "klmno", "pqrst"}},
        {"to the end of a row", {3, 1}, 2, 2, {"abcde", "fgh**", "klmno", "pqrst"}},
        {"on into the next rows", {3, 0}, 9, 9, {"abc**", "*****", "**mno", "pqrst"}},
        {"stops at the end of the buffer", {2, 3}, 10, 3, {"abcde", "fghij", "klmno", "pq***"}},
        {"whole buffer from home", {0, 0}, most, 20, {"*****", "*****", "*****", "*****"}},
        {"last cell only", {4, 3}, 1, 1, {"abcde", "fghij", "klmno", "pqrs*"}},
        {"zero length", {0, 0}, 0, 0, letters},
        {"negative length", {0, 0}, -5, 0, letters},
        {"least length", {0, 0}, least, 0, letters},
        {"start past the right edge", {5, 0}, 3, 0, letters},
        {"start below the buffer", {0, 4}, 3, 0, letters},
        {"negative start column", {-1, 1}, 3, 0, letters},
        {"negative start row", {0, -1}, 30, 0, letters},
        {"far away start", {most, most}, most, 0, letters},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer buffer = buffer_of(letters);
        // An attribute other than the default 15 is put everywhere first, so a character fill that
        // also reset attributes would be noticed.
        fill_attributes(buffer, 0x2A, 20, {0, 0});
        EXPECT_EQ(fill_characters(buffer, '*', c.length, c.start), c.written);
        EXPECT_EQ(rows_of(buffer), c.rows);
        for (const Cell& cell : buffer.cells) {
            EXPECT_EQ(cell.attribute, 0x2A);  // only the characters change
        }
    }
}

TEST(ScreenBufferFill, AttributesRunInReadingOrderAndKeepCharacters) {
    ScreenBuffer buffer = buffer_of(letters);
    // Seven cells from the last column of row 1 are one cell there, all five of row 2 and the
    // first of row 3.
    EXPECT_EQ(fill_attributes(buffer, 0xF1, 7, {4, 1}), 7);
    EXPECT_EQ(rows_of(buffer), letters);
    EXPECT_EQ(attributes_of_row(buffer, 0), (std::vector<std::uint16_t>{15, 15, 15, 15, 15}));
    EXPECT_EQ(attributes_of_row(buffer, 1), (std::vector<std::uint16_t>{15, 15, 15, 15, 0xF1}));
    EXPECT_EQ(attributes_of_row(buffer, 2), (std::vector<std::uint16_t>{0xF1, 0xF1, 0xF1, 0xF1, 0xF1}));
    EXPECT_EQ(attributes_of_row(buffer, 3), (std::vector<std::uint16_t>{0xF1, 15, 15, 15, 15}));

    // Only two cells are left from column 3 of the last row, so 2 is returned. The value 0x8000
    // checks that the top bit of the 16-bit attribute is kept.
    EXPECT_EQ(fill_attributes(buffer, 0x8000, 100, {3, 3}), 2);
    EXPECT_EQ(attributes_of_row(buffer, 3), (std::vector<std::uint16_t>{0xF1, 15, 15, 0x8000, 0x8000}));
    EXPECT_EQ(fill_attributes(buffer, 0x11, 5, {0, 4}), 0);
    EXPECT_EQ(fill_attributes(buffer, 0x11, 0, {0, 0}), 0);
    EXPECT_EQ(cell_at(buffer, {0, 0}).attribute, 15);
}

// ---- Scrolls ----------------------------------------------------------------

struct ScrollCase {
    const char* name;
    // All four edges belong to the rectangle, so {0, 2, 4, 3} is two full rows of five cells. A
    // right edge left of the left one, or a bottom above the top, makes it empty.
    Rect source;
    // The cells that a scroll may change, for the copy as well as the fill. Without a value the
    // whole buffer is the limit.
    std::optional<Rect> clip;
    // Where the top left corner of the source goes. When the source is cut at the buffer's edge,
    // the destination moves by the same amount, so every cell keeps its distance: a source from
    // {-2, -1} sent to {0, 1} puts "a" from {0, 0} at {2, 2}.
    Coord destination;
    std::vector<std::string> rows;
    // Each shift is a top row, a bottom row and a count, positive when the rows move up. It is
    // recorded only if whole rows move straight up or down with nothing narrowing them. Otherwise
    // the list stays empty.
    std::vector<LineShift> shifts;
};

TEST(ScreenBufferScroll, MovesTheBlockAndFillsWhatItLeaves) {
    // In the first case rows 2 and 3 move to 1 and 2, and row 3, left behind, is filled; the
    // region touched is rows 1 to 3, moved up by one, hence {1, 3, 1}. Overlapping blocks must
    // come out as if the source had been read in full before anything was written. When row 0 is
    // sent ten rows down it leaves the buffer, and the count is held to the region's four rows,
    // giving -4.
    const std::vector<ScrollCase> cases = {
        {"delete a line: rows below move up, last row becomes fill",
         {0, 2, 4, 3},
         std::nullopt,
         {0, 1},
         {"abcde", "klmno", "pqrst", "#####"},
         {{1, 3, 1}}},
        {"insert a line: the clip keeps the row below the window",
         {0, 1, 4, 3},
         Rect{0, 0, 4, 2},
         {0, 2},
         {"abcde", "#####", "fghij", "pqrst"},
         {{1, 2, -1}}},
        {"whole buffer up by two",
         {0, 0, 4, 3},
         std::nullopt,
         {0, -2},
         {"klmno", "pqrst", "#####", "#####"},
         {{0, 3, 2}}},
        {"clip wider than the buffer counts as the buffer",
         {0, 0, 4, 2},
         Rect{-9, -9, 99, 99},
         {0, 1},
         {"#####", "abcde", "fghij", "klmno"},
         {{0, 3, -1}}},
        {"rows sent off the buffer: every row is new",
         {0, 0, 4, 0},
         std::nullopt,
         {0, 10},
         {"#####", "fghij", "klmno", "pqrst"},
         {{0, 3, -4}}},
        {"block right with overlap", {0, 0, 2, 1}, std::nullopt, {1, 0}, {"#abce", "#fghj", "klmno", "pqrst"}, {}},
        {"block left with overlap", {2, 0, 4, 1}, std::nullopt, {1, 0}, {"acde#", "fhij#", "klmno", "pqrst"}, {}},
        {"diagonal down and right with overlap",
         {0, 0, 2, 2},
         std::nullopt,
         {1, 1},
         {"###de", "#abcj", "#fgho", "pklmt"},
         {}},
        {"diagonal up and left with overlap",
         {1, 1, 3, 3},
         std::nullopt,
         {0, 0},
         {"ghide", "lmn#j", "qrs#o", "p###t"},
         {}},
        {"clip limits both the copy and the fill",
         {0, 0, 2, 1},
         Rect{0, 0, 2, 3},
         {2, 0},
         {"##ade", "##fij", "klmno", "pqrst"},
         {}},
        {"source above and left of the buffer is cut, destination follows",
         {-2, -1, 1, 1},
         std::nullopt,
         {0, 1},
         {"##cde", "##hij", "klabo", "pqfgt"},
         {}},
        {"source past the right and bottom is cut",
         {3, 2, most, most},
         std::nullopt,
         {0, 0},
         {"nocde", "sthij", "klm##", "pqr##"},
         {}},
        {"block moved wholly outside leaves only fill",
         {1, 1, 2, 2},
         std::nullopt,
         {least, 1},
         {"abcde", "f##ij", "k##no", "pqrst"},
         {}},
        {"whole-width source to another column: no line shift",
         {0, 1, 4, 2},
         std::nullopt,
         {1, 2},
         {"abcde", "#####", "#fghi", "pklmn"},
         {}},
        {"rows of part of the width: no line shift",
         {0, 1, 3, 3},
         std::nullopt,
         {0, 0},
         {"fghie", "klmnj", "pqrso", "####t"},
         {}},
        {"whole-width move in a narrower clip: no line shift",
         {0, 1, 4, 3},
         Rect{0, 0, 3, 3},
         {0, 0},
         {"fghie", "klmnj", "pqrso", "####t"},
         {}},
        {"move onto itself", {0, 0, 4, 3}, std::nullopt, {0, 0}, letters, {}},
        {"empty source: left after right", {3, 0, 2, 3}, std::nullopt, {0, 0}, letters, {}},
        {"empty source: top after bottom", {0, 3, 4, 2}, std::nullopt, {0, 0}, letters, {}},
        {"source wholly outside the buffer", {5, 0, 9, 3}, std::nullopt, {0, 0}, letters, {}},
        {"clip wholly outside the buffer", {0, 0, 4, 3}, Rect{6, 0, 9, 3}, {0, 1}, letters, {}},
        {"empty clip", {0, 0, 4, 3}, Rect{2, 2, 1, 1}, {0, 1}, letters, {}},
        {"extreme source and destination at the lowest corner",
         {least, least, most, most},
         std::nullopt,
         {least, least},
         letters,
         {}},
        {"extreme source and destination at the highest corner",
         {least, least, most, most},
         std::nullopt,
         {most, most},
         {"#####", "#####", "#####", "#####"},
         {}},
        {"extreme clip",
         {0, 0, 4, 3},
         Rect{least, least, most, most},
         {0, most},
         {"#####", "#####", "#####", "#####"},
         {{0, 3, -4}}},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer buffer = buffer_of(letters);
        // The scroll takes its clip as a pointer, where null means no clip. The fill '#' appears
        // nowhere in the letters, so filled cells cannot be mistaken for copied ones.
        scroll(buffer, c.source, c.clip ? &*c.clip : nullptr, c.destination, Cell{'#', 0x70});
        EXPECT_EQ(rows_of(buffer), c.rows);
        EXPECT_EQ(buffer.shifts, c.shifts);
    }
}

TEST(ScreenBufferScroll, CarriesAttributesAndFillsWithTheFillAttribute) {
    ScreenBuffer buffer = buffer_of(letters);
    fill_attributes(buffer, 0x9C, 5, {0, 1});
    // Row 1, "fghij", goes two columns right and one row down, so only f, g and h still fit.
    // Column 1 of row 2 keeps its "l" and its attribute, and all of row 1 takes the fill because
    // the copy covers none of it.
    scroll(buffer, {0, 1, 4, 1}, nullptr, {2, 2}, Cell{'-', 0x30});
    EXPECT_EQ(cell_at(buffer, {2, 2}), (Cell{'f', 0x9C}));
    EXPECT_EQ(cell_at(buffer, {4, 2}), (Cell{'h', 0x9C}));
    EXPECT_EQ(cell_at(buffer, {1, 2}), (Cell{'l', 15}));
    EXPECT_EQ(cell_at(buffer, {0, 1}), (Cell{'-', 0x30}));
    EXPECT_EQ(cell_at(buffer, {4, 1}), (Cell{'-', 0x30}));
}

TEST(ScreenBufferScroll, ShiftsAccumulateUntilTheDrawingSideClearsThem) {
    ScreenBuffer buffer = buffer_of(letters);
    scroll(buffer, {0, 1, 4, 3}, nullptr, {0, 0}, Cell{});
    // The second scroll goes back down, yet the two shifts do not cancel out: the first pushed the
    // top row off the buffer for good. Both are kept, in the order in which they happened.
    scroll(buffer, {0, 0, 4, 2}, nullptr, {0, 1}, Cell{});
    EXPECT_EQ(buffer.shifts, (std::vector<LineShift>{{0, 3, 1}, {0, 3, -1}}));
}

// ---- Processed output -------------------------------------------------------

TEST(ScreenBufferWriteText, StoresBytesInTheCurrentAttribute) {
    ScreenBuffer buffer = make_screen_buffer(10, 3);
    buffer.attribute = 0x1E;
    write(buffer, "Hi");
    // Changing the current attribute affects only what is written afterwards; "Hi" keeps 0x1E.
    buffer.attribute = 0x8F;
    write(buffer, "\xE9!");  // code page 1252 e acute
    EXPECT_EQ(cell_at(buffer, {0, 0}), (Cell{'H', 0x1E}));
    EXPECT_EQ(cell_at(buffer, {1, 0}), (Cell{'i', 0x1E}));
    EXPECT_EQ(cell_at(buffer, {2, 0}), (Cell{0xE9, 0x8F}));
    EXPECT_EQ(cell_at(buffer, {3, 0}), (Cell{'!', 0x8F}));
    EXPECT_EQ(cell_at(buffer, {4, 0}), Cell{});
    expect_cursor(buffer, {4, 0}, false);
}

TEST(ScreenBufferWriteText, OtherControlBytesAreStoredAsCharacters) {
    ScreenBuffer buffer = make_screen_buffer(10, 2);
    // The explicit length 7 is needed because the first byte is a NUL, where a plain C string
    // would end at once.
    write(buffer, std::string("\x00\x01\x1b\x7f\x0b\x0c\xff", 7));
    EXPECT_EQ(rows_of(buffer)[0], std::string("\x00\x01\x1b\x7f\x0b\x0c\xff   ", 10));
    expect_cursor(buffer, {7, 0}, false);
}

// As the console wraps: the cursor leaves the last column as soon as a byte
// is written there.
TEST(ScreenBufferWriteText, AByteInTheLastColumnWrapsAtOnce) {
    ScreenBuffer buffer = make_screen_buffer(4, 3);
    write(buffer, "abcd");
    expect_cursor(buffer, {0, 1}, false);
    EXPECT_EQ(rows_of(buffer), (std::vector<std::string>{"abcd", "    ", "    "}));
    write(buffer, "e");
    expect_cursor(buffer, {1, 1}, false);
    // "e" is already at the start of row 1, so f, g and h fill that row and the write goes on with
    // "ijk" on row 2. The last cell of the buffer stays free, and so nothing scrolls.
    write(buffer, "fghijk");  // across a row in one call
    EXPECT_EQ(rows_of(buffer), (std::vector<std::string>{"abcd", "efgh", "ijk "}));
    expect_cursor(buffer, {3, 2}, false);
    EXPECT_TRUE(buffer.shifts.empty());
}

TEST(ScreenBufferWriteText, TheBottomRightCellScrollsAtOnce) {
    ScreenBuffer buffer = make_screen_buffer(3, 2);
    buffer.attribute = 0x5A;
    // "abc" fills row 0 and "def" row 1. The "f" lands in the last cell and scrolls at once,
    // without waiting for another byte, so "def" moves to the top and the cursor stands on an
    // empty bottom row.
    write(buffer, "abcdef");
    EXPECT_EQ(rows_of(buffer), (std::vector<std::string>{"def", "   "}));
    expect_cursor(buffer, {0, 1}, false);
    EXPECT_EQ(buffer.shifts, (std::vector<LineShift>{{0, 1, 1}}));

    // Cleared as a drawing side would do it, so that the check after "g" shows only what that
    // write adds: nothing, as the scroll has already happened.
    buffer.shifts.clear();
    write(buffer, "g");
    EXPECT_EQ(rows_of(buffer), (std::vector<std::string>{"def", "g  "}));
    expect_cursor(buffer, {1, 1}, false);
    EXPECT_TRUE(buffer.shifts.empty());
    // the new row is blank in the attribute current at the scroll
    EXPECT_EQ(cell_at(buffer, {2, 1}), (Cell{' ', 0x5A}));
    EXPECT_EQ(cell_at(buffer, {0, 0}), (Cell{'d', 0x5A}));
}

struct ControlCase {
    const char* name;
    Coord start;
    // The state set before the write. None of these bytes may leave a wrap pending, so the check
    // afterwards always expects false.
    bool wrap_pending;
    std::string bytes;
    Coord cursor;
    std::size_t shifts;
    std::int32_t blanked = 0;  // cells blanked on the start row from its column, by a tab
};

TEST(ScreenBufferWriteText, ControlBytesMoveTheCursorAndClearAPendingWrap) {
    // Tab stops are every eight columns. From column 3 the tab blanks five cells and stops at 8;
    // from 16 the next stop, 24, lies beyond the twenty columns, so it blanks the last four and
    // wraps. A line feed at a pending wrap moves down one row, not two.
    const std::vector<ControlCase> cases = {
        {"carriage return", {7, 1}, false, "\r", {0, 1}, 0},
        {"carriage return at a pending wrap", {19, 1}, true, "\r", {0, 1}, 0},
        {"line feed goes to column 0 of the next row", {7, 0}, false, "\n", {0, 1}, 0},
        {"line feed at a pending wrap moves one row only", {19, 0}, true, "\n", {0, 1}, 0},
        {"line feed on the last row scrolls", {5, 2}, false, "\n", {0, 2}, 1},
        {"line feed at a pending wrap on the last row scrolls once", {19, 2}, true, "\n", {0, 2}, 1},
        {"backspace", {7, 1}, false, "\b", {6, 1}, 0},
        {"backspace stops at column 0", {0, 1}, false, "\b\b", {0, 1}, 0},
        {"backspace at a pending wrap", {19, 1}, true, "\b", {18, 1}, 0},
        {"tab from column 0", {0, 0}, false, "\t", {8, 0}, 0, 8},
        {"tab from inside a stop", {3, 0}, false, "\t", {8, 0}, 0, 5},
        {"tab from a stop goes to the next", {8, 0}, false, "\t", {16, 0}, 0, 8},
        {"tab to the right edge wraps", {16, 0}, false, "\t", {0, 1}, 0, 4},
        {"tab in the last column wraps", {19, 0}, false, "\t", {0, 1}, 0, 1},
        {"tab at a pending wrap", {19, 0}, true, "\t", {0, 1}, 0, 1},
        {"bell", {7, 1}, false, "\a", {7, 1}, 0},
        {"bell at a pending wrap", {19, 1}, true, "\a", {19, 1}, 0},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer buffer = make_screen_buffer(20, 3);
        fill_characters(buffer, 'x', 60, {0, 0});
        set_cursor(buffer, c.start);
        // This has to follow set_cursor, which clears the flag when it moves the cursor.
        buffer.wrap_pending = c.wrap_pending;
        write(buffer, c.bytes);
        expect_cursor(buffer, c.cursor, false);
        EXPECT_EQ(buffer.shifts.size(), c.shifts);
        // only a tab blanks; a scroll brings in a blank bottom row
        const std::string full(20, 'x');
        std::vector<std::string> rows{full, full, c.shifts == 0 ? full : std::string(20, ' ')};
        // With blanked at 0 the replacement changes nothing, so the same line serves the cases
        // without a tab. The start row is still the right one to blank because none of the tab
        // cases scrolls.
        rows[static_cast<std::size_t>(c.start.row)].replace(static_cast<std::size_t>(c.start.column),
                                                            static_cast<std::size_t>(c.blanked),
                                                            static_cast<std::size_t>(c.blanked), ' ');
        EXPECT_EQ(rows_of(buffer), rows);
    }
}

// The tab's blanks are in the current attribute, and on the bottom row a tab
// to the right edge scrolls as a write there does.
TEST(ScreenBufferWriteText, ATabToTheRightEdgeBlanksAndWrapsAsAWrite) {
    ScreenBuffer buffer = make_screen_buffer(4, 2);
    fill_characters(buffer, 'x', 8, {0, 0});
    buffer.attribute = 0x2E;
    set_cursor(buffer, {1, 1});
    // From column 1 the tab blanks columns 1 to 3 of the bottom row and reaches the edge. The wrap
    // scrolls, so "x" and its blanks are now on row 0, and the "X" goes to the start of the new
    // bottom row.
    write(buffer, "\tX");
    EXPECT_EQ(rows_of(buffer), (std::vector<std::string>{"x   ", "X   "}));
    EXPECT_EQ(cell_at(buffer, {1, 0}), (Cell{' ', 0x2E}));
    expect_cursor(buffer, {1, 1}, false);
    EXPECT_EQ(buffer.shifts.size(), 1u);
}

// Like shifts add up in one, so the list stays short while drawing is held.
TEST(ScreenBufferWriteText, LinesScrollUpAndAddUpToOneShift) {
    ScreenBuffer buffer = make_screen_buffer(6, 3);
    // There are four line feeds. The first two only move the cursor down to row 2, and the ones
    // after "three" and "four" each scroll by one row, which makes a single shift of 2.
    write(buffer, "one\r\ntwo\nthree\nfour\nfive");
    EXPECT_EQ(rows_of(buffer), (std::vector<std::string>{"three ", "four  ", "five  "}));
    expect_cursor(buffer, {4, 2}, false);
    EXPECT_EQ(buffer.shifts, (std::vector<LineShift>{{0, 2, 2}}));
}

TEST(ScreenBufferWriteText, AMegabyteOfLinesLeavesTheLastOnes) {
    ScreenBuffer buffer = make_screen_buffer(80, 25);
    std::string text;
    std::int32_t lines = 0;
    // Every line is shorter than the eighty columns, so only its line feed ends a row. That keeps
    // one line to one row, which the expected rows below rely on.
    while (text.size() < (1u << 20)) {
        text += "line " + std::to_string(lines++) + std::string(60, '.') + '\n';
    }
    write(buffer, text);
    // the last line feed left an empty bottom row
    const std::vector<std::string> rows = rows_of(buffer);
    for (std::int32_t row = 0; row < 24; ++row) {
        // Row 23 holds the last line, numbered lines - 1, and row 0 the one numbered lines - 24.
        const std::string expected = "line " + std::to_string(lines - 24 + row) + std::string(60, '.');
        EXPECT_EQ(rows[static_cast<std::size_t>(row)], expected + std::string(80 - expected.size(), ' '));
    }
    EXPECT_EQ(rows[24], std::string(80, ' '));
    expect_cursor(buffer, {0, 24}, false);
    // Thousands of scrolls are added up, but the count stops at 25, the height of the region.
    // Beyond that no old row is left to move, so a greater number would say nothing more.
    EXPECT_EQ(buffer.shifts, (std::vector<LineShift>{{0, 24, 25}}));  // every row scrolled out
}

TEST(ScreenBufferWriteText, ALongRunWrapsRowAfterRow) {
    ScreenBuffer buffer = make_screen_buffer(7, 3);
    std::string text;
    for (std::int32_t i = 0; i < 7 * 1000; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    write(buffer, text);
    // 1000 rows of seven, each wrapping as it is filled: the last two stay
    // above a blank row, the buffer scrolled 998 times
    std::vector<std::string> expected;
    for (std::size_t row = 998; row < 1000; ++row) {
        expected.push_back(text.substr(row * 7, 7));
    }
    expected.push_back(std::string(7, ' '));
    EXPECT_EQ(rows_of(buffer), expected);
    expect_cursor(buffer, {0, 2}, false);
    // The count is held at 3, the height of the buffer, although it scrolled 998 times.
    EXPECT_EQ(buffer.shifts, (std::vector<LineShift>{{0, 2, 3}}));
}

TEST(ScreenBufferWriteText, NeverWritesOutsideTheCells) {
    ScreenBuffer empty = make_screen_buffer(0, 0);
    write(empty, "abc\n");
    EXPECT_TRUE(empty.cells.empty());

    ScreenBuffer buffer = make_screen_buffer(3, 2);
    // The cursor is brought to the nearest cell before the write: column 50 becomes 2 and row -4
    // becomes 0. "x" goes there, which is the end of the row, so "y" starts the next one.
    buffer.cursor = {50, -4};  // set by hand, past any edge
    write(buffer, "xy");
    EXPECT_EQ(rows_of(buffer), (std::vector<std::string>{"  x", "y  "}));

    // A null pointer with a length and a valid pointer with length 0 both write nothing.
    write_text(buffer, nullptr, 5);
    write_text(buffer, "z", 0);
    EXPECT_EQ(rows_of(buffer), (std::vector<std::string>{"  x", "y  "}));
}

// ---- Rectangle copies -------------------------------------------------------

std::vector<Cell> numbered_cells(std::size_t count, std::uint16_t first_attribute) {
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < count; ++i) {
        // The characters repeat after 26 cells, but the attributes go on counting up. Two cells 26
        // apart are still told apart, so a copy from the wrong row cannot pass unnoticed.
        cells.push_back({static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint16_t>(first_attribute + i)});
    }
    return cells;
}

TEST(ScreenBufferCells, RoundTripKeepsEveryAttribute) {
    ScreenBuffer buffer = make_screen_buffer(16, 16);
    // 256 cells fill the 16 by 16 buffer with attributes 0 to 255, one for each cell.
    const std::vector<Cell> written = numbered_cells(256, 0);
    ASSERT_TRUE(write_cells(buffer, {0, 0, 15, 15}, written.data()));
    std::vector<Cell> read(256);
    ASSERT_TRUE(read_cells(buffer, {0, 0, 15, 15}, read.data()));
    EXPECT_EQ(read, written);
    EXPECT_EQ(cell_at(buffer, {15, 15}).attribute, 255);

    // Values with the top bit set, in the character and in the attribute, would change if either
    // were treated as signed or cut to fewer bits on the way. The area below is two cells wide and
    // one high, as its edges are inclusive.
    const std::vector<Cell> high = {{0x80, 0x8000}, {0xFF, 0xFFFF}};
    ASSERT_TRUE(write_cells(buffer, {3, 7, 4, 7}, high.data()));
    std::vector<Cell> back(2);
    ASSERT_TRUE(read_cells(buffer, {3, 7, 4, 7}, back.data()));
    EXPECT_EQ(back, high);
}

struct RectangleCase {
    const char* name;
    Rect area;
    // What both functions return: true as soon as at least one cell of the area lies in the
    // buffer.
    bool inside;
    std::vector<std::string> read;     // as the characters read back
    std::vector<std::string> written;  // the buffer after writing '0'..'9' cells
};

TEST(ScreenBufferCells, RectanglesPartlyOutsideTheBuffer) {
    // The array always has one cell for each cell of the area, including those outside, so
    // clipping must not shift the index. For {-1, -1, 1, 0} the array is three wide and two high,
    // and only its cells 4 and 5 fall on the buffer, at "a" and "b". Reading puts blanks in the
    // other places, even if the whole area is outside and the result is false.
    const std::vector<RectangleCase> cases = {
        {"inside", {1, 1, 3, 2}, true, {"ghi", "lmn"}, {"abcde", "f012j", "k345o", "pqrst"}},
        {"over the top-left corner", {-1, -1, 1, 0}, true, {"   ", " ab"}, {"45cde", "fghij", "klmno", "pqrst"}},
        {"over the bottom-right corner", {3, 3, 5, 4}, true, {"st ", "   "}, {"abcde", "fghij", "klmno", "pqr01"}},
        {"wider than the buffer", {-1, 2, 5, 2}, true, {" klmno "}, {"abcde", "fghij", "12345", "pqrst"}},
        {"right of the buffer", {5, 0, 6, 1}, false, {"  ", "  "}, letters},
        {"below the buffer", {0, 4, 1, 5}, false, {"  ", "  "}, letters},
        {"far away", {most - 1, least, most, least + 1}, false, {"  ", "  "}, letters},
    };
    for (const RectangleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t count = c.read.size() * c.read.front().size();
        {
            const ScreenBuffer buffer = buffer_of(letters);
            std::vector<Cell> read(count, Cell{'?', 0});  // exactly w*h: any overrun shows
            EXPECT_EQ(read_cells(buffer, c.area, read.data()), c.inside);
            std::string characters;
            for (const Cell& cell : read) {
                characters += static_cast<char>(cell.character);
            }
            std::string expected;
            for (const std::string& row : c.read) {
                expected += row;
            }
            EXPECT_EQ(characters, expected);
            for (std::size_t i = 0; i < read.size(); ++i) {
                // The letters hold no blank, so a blank here is a cell outside the buffer. It must
                // also have the default attribute, which the comparison of characters alone would
                // not show.
                if (characters[i] == ' ') {
                    EXPECT_EQ(read[i], Cell{});
                }
            }
        }
        {
            ScreenBuffer buffer = buffer_of(letters);
            std::vector<Cell> in;
            for (std::size_t i = 0; i < count; ++i) {
                in.push_back({static_cast<std::uint8_t>('0' + i % 10), 0xC5});
            }
            // The digit written is the index in the array, so the expected rows show which array
            // cell went where.
            EXPECT_EQ(write_cells(buffer, c.area, in.data()), c.inside);
            EXPECT_EQ(rows_of(buffer), c.written);
        }
    }
}

TEST(ScreenBufferCells, EmptyOrUnaddressableRectanglesTouchNothing) {
    // These differ from areas that are merely outside: here reading must leave the array untouched
    // instead of filling it with blanks. For the huge areas the number of cells has to be checked
    // before any is copied, and computed without overflow.
    const std::vector<Rect> refused = {
        {2, 0, 1, 1},                // left after right
        {0, 2, 1, 1},                // top after bottom
        {most, 0, least, 0},         // reversed to the extreme
        {least, least, most, most},  // more cells than memory holds
        {0, 0, most - 1, most - 1},  // the same, each side under 2^31 cells
    };
    for (const Rect& area : refused) {
        SCOPED_TRACE(testing::Message() << area.left << ',' << area.top << ',' << area.right << ',' << area.bottom);
        ScreenBuffer buffer = buffer_of(letters);
        // Only four cells, far fewer than the largest areas would ask for, so the refusal has to
        // come before the array is used.
        std::vector<Cell> sentinel(4, Cell{'?', 0});
        EXPECT_FALSE(read_cells(buffer, area, sentinel.data()));
        EXPECT_EQ(sentinel, std::vector<Cell>(4, Cell{'?', 0}));
        EXPECT_FALSE(write_cells(buffer, area, sentinel.data()));
        EXPECT_EQ(rows_of(buffer), letters);
    }
}

TEST(ScreenBufferCells, NullArraysAreRefused) {
    ScreenBuffer buffer = buffer_of(letters);
    EXPECT_FALSE(read_cells(buffer, {0, 0, 1, 1}, nullptr));
    EXPECT_FALSE(write_cells(buffer, {0, 0, 1, 1}, nullptr));
    EXPECT_EQ(rows_of(buffer), letters);
}

// ---- Changed rows -------------------------------------------------------------

TEST(ScreenBufferChangedRows, ANewOrResizedBufferIsChangedEverywhere) {
    ScreenBuffer buffer = make_screen_buffer(10, 6);
    EXPECT_EQ(buffer.changed_rows, all_rows);
    buffer.shifts.push_back({0, 5, 1});
    // Tells the buffer that its present state is on the screen. Both the rows and the shifts must
    // be emptied together, or a later drawing would move rows that have already been moved.
    mark_drawn(buffer);
    EXPECT_EQ(buffer.changed_rows, no_rows);
    EXPECT_TRUE(buffer.shifts.empty());
    resize(buffer, 12, 4);
    EXPECT_EQ(buffer.changed_rows, all_rows);
}

struct ChangeCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(ScreenBuffer&);
    // The first and last row changed, both included. Only one range is kept, so rows between two
    // changes count as changed too.
    RowRange rows;
};

TEST(ScreenBufferChangedRows, EachChangeMarksTheRowsItTouches) {
    // Rows that only move as a whole are told by a shift and are not marked; what is marked is the
    // rows brought in. Moving whole rows 1 to 4 up by one marks row 4 alone, while moving part of
    // rows 1 and 2 to rows 3 and 4 marks all four, as no shift describes it. Fifteen characters
    // from column 5 of row 1 end on row 2, hence {1, 2}.
    const std::vector<ChangeCase> cases = {
        {"moving the cursor",
         [](ScreenBuffer& b) {
             set_cursor(b, {3, 4});
         },
         no_rows},
        {"characters across a row end",
         [](ScreenBuffer& b) {
             fill_characters(b, 'x', 15, {5, 1});
         },
         {1, 2}},
        {"attributes in one row",
         [](ScreenBuffer& b) {
             fill_attributes(b, 0x1E, 3, {0, 4});
         },
         {4, 4}},
        {"a fill cut at the end",
         [](ScreenBuffer& b) {
             fill_characters(b, 'x', 100, {0, 5});
         },
         {5, 5}},
        {"a fill outside",
         [](ScreenBuffer& b) {
             fill_characters(b, 'x', 5, {0, 6});
         },
         no_rows},
        {"text in a row",
         [](ScreenBuffer& b) {
             set_cursor(b, {2, 3});
             write(b, "ab");
         },
         {3, 3}},
        {"text wrapping onto the next row",
         [](ScreenBuffer& b) {
             set_cursor(b, {8, 2});
             write(b, "abcd");
         },
         {2, 3}},
        {"control bytes but a tab only move the cursor", [](ScreenBuffer& b) { write(b, "\r\n\b\a"); }, no_rows},
        {"a tab blanks the cells it passes",
         [](ScreenBuffer& b) {
             set_cursor(b, {2, 1});
             write(b, "\t");
         },
         {1, 1}},
        {"a line feed on the last row brings in that row",
         [](ScreenBuffer& b) {
             set_cursor(b, {0, 5});
             write(b, "\n");
         },
         {5, 5}},
        {"cells written",
         [](ScreenBuffer& b) {
             const std::vector<Cell> cells(8, Cell{'c', 0x1E});
             write_cells(b, {8, 4, 11, 5}, cells.data());
         },
         {4, 5}},
        {"cells written outside",
         [](ScreenBuffer& b) {
             const std::vector<Cell> cells(4, Cell{'c', 0x1E});
             write_cells(b, {10, 0, 11, 1}, cells.data());
         },
         no_rows},
        {"a part of rows moved: the rows copied to and the rows filled",
         [](ScreenBuffer& b) {
             scroll(b, {0, 1, 4, 2}, nullptr, {2, 3}, Cell{});
         },
         {1, 4}},
        {"whole rows moved up: only the row brought in",
         [](ScreenBuffer& b) {
             scroll(b, {0, 1, 9, 4}, nullptr, {0, 0}, Cell{});
         },
         {4, 4}},
        {"whole rows moved down within a clip: only the rows brought in",
         [](ScreenBuffer& b) {
             const Rect clip{0, 1, 9, 4};
             // The clip covers rows 1 to 4, so of the source only rows 1 and 2 arrive, on 3 and 4.
             // The rows they left, 1 and 2, are filled and are the only new contents.
             scroll(b, {0, 1, 9, 4}, &clip, {0, 3}, Cell{});
         },
         {1, 2}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer buffer = make_screen_buffer(10, 6);
        // A new buffer counts as changed everywhere, which would hide whatever the change under
        // test marks.
        mark_drawn(buffer);
        c.change(buffer);
        EXPECT_EQ(buffer.changed_rows, c.rows);
    }
}

TEST(ScreenBufferChangedRows, RowsChangedBeforeAShiftMoveWithIt) {
    ScreenBuffer buffer = make_screen_buffer(10, 6);
    mark_drawn(buffer);
    set_cursor(buffer, {0, 3});
    write(buffer, "x");
    // The write marked row 3. Moving up by two takes that mark to row 1 with the "x", and joining
    // it with the new rows 4 and 5 gives 1 to 5. A mark left at row 3 would let row 1 be drawn
    // without the "x".
    scroll(buffer, {0, 2, 9, 5}, nullptr, {0, 0}, Cell{});
    // "x" now on row 1; rows 4 and 5 brought in
    EXPECT_EQ(cell_at(buffer, {0, 1}).character, 'x');
    EXPECT_EQ(buffer.changed_rows.top, 1);
    EXPECT_EQ(buffer.changed_rows.bottom, 5);
}

struct FollowCase {
    const char* name;
    RowRange rows;
    LineShift shift;
    RowRange expected;
};

TEST(ScreenBufferChangedRows, FollowShiftMovesTheRowsAndAddsThoseBroughtIn) {
    // Marked rows inside the region move with it, and the rows brought in are joined to them. With
    // {3, 3} and rows 0 to 5 up by one, the mark goes to 2 and row 5 is new, so the range is {2,
    // 5}. With {2, 6} and rows 5 to 9 down by two, rows 2 to 4 stay, 5 and 6 become 7 and 8,
    // giving {2, 8}. The count least has no positive counterpart in 32 bits, so it cannot simply
    // be negated.
    const std::vector<FollowCase> cases = {
        {"none, up one", no_rows, {0, 5, 1}, {5, 5}},
        {"none, down two", no_rows, {2, 6, -2}, {2, 3}},
        {"one row inside, up one", {3, 3}, {0, 5, 1}, {2, 5}},
        {"one row inside, down one", {3, 3}, {0, 5, -1}, {0, 4}},
        {"a row outside stays", {3, 3}, {5, 9, 1}, {3, 9}},
        {"rows partly inside", {2, 6}, {5, 9, -2}, {2, 8}},
        {"a count beyond the region brings in all of it", {0, 0}, {0, 3, 100}, {0, 3}},
        {"a count beyond the region downwards", no_rows, {4, 7, least}, {4, 7}},
        {"an empty region changes nothing", {3, 3}, {5, 4, 1}, {3, 3}},
        {"every row stays every row", all_rows, {0, most, 1}, all_rows},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(follow_shift(c.rows, c.shift), c.expected);
    }
}

TEST(ScreenBufferChangedRows, JoinedKeepsBothAndIgnoresEmptyRanges) {
    EXPECT_EQ(joined(no_rows, {2, 3}), (RowRange{2, 3}));
    EXPECT_EQ(joined({2, 3}, no_rows), (RowRange{2, 3}));
    // The result is the smallest single range holding both, so rows 4 to 6 are included although
    // neither range has them.
    EXPECT_EQ(joined({2, 3}, {7, 8}), (RowRange{2, 8}));
    const RowRange none = joined({5, 4}, {9, 1});
    // Any range with its top below its bottom is empty, not just no_rows, so the test asks only
    // for that order and not for particular numbers.
    EXPECT_GT(none.top, none.bottom);
}

}  // namespace
}  // namespace console::posix
