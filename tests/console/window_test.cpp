// SPDX-License-Identifier: MIT
// The text window: cursor bounds, clearing, line and block moves, and the
// wrapped, scrolled output, checked cell by cell on the console's model.
#include "console/console.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using console::text_info;
using console::posix::Cell;
using console::posix::Coord;
using console::posix::Rect;

// The attribute of text written in these tests, and so of the blanks that
// clearing and scrolling leave.
constexpr std::uint16_t ink = 0x1E;

// Every cell of the painted screen differs from every other: its row as a
// capital letter, its column as its attribute.
Cell painted(std::int32_t column, std::int32_t row) {
    return {static_cast<std::uint8_t>('A' + row), static_cast<std::uint16_t>(column)};
}

// What an area of the screen shows after an operation: the painted cells
// from `from` away (moved text), or `text` in `ink` row by row with blanks
// after its end.
struct Change {
    Rect area;
    Coord from{};
    const char* text = nullptr;
};

// The area shows the painted text moved by (columns, rows).
Change moved(Rect area, std::int32_t columns, std::int32_t rows) { return {area, {-columns, -rows}}; }
Change written(Rect area, const char* text) { return {area, {}, text}; }
Change blank(Rect area) { return written(area, ""); }

bool inside(const Rect& area, std::int32_t column, std::int32_t row) {
    return column >= area.left && column <= area.right && row >= area.top && row <= area.bottom;
}

// Later changes win where areas overlap.
Cell expected_cell(const std::vector<Change>& changes, std::int32_t column, std::int32_t row) {
    Cell cell = painted(column, row);
    for (const Change& change : changes) {
        if (!inside(change.area, column, row)) continue;
        if (change.text == nullptr) {
            cell = painted(column + change.from.column, row + change.from.row);
            continue;
        }
        const auto k = static_cast<std::size_t>((row - change.area.top) * (change.area.right - change.area.left + 1) +
                                                (column - change.area.left));
        const char character = k < std::strlen(change.text) ? change.text[k] : ' ';
        cell = {static_cast<std::uint8_t>(character), ink};
    }
    return cell;
}

// A console in memory whose whole screen is painted, text in `ink`.
struct PaintedConsole {
    test_support::MemoryConsole console;

    PaintedConsole() {
        console::set_text_attribute(ink);
        paint();
    }

    const console::posix::ScreenBuffer& screen() const { return console.stand_in.screen(); }

    void paint() {
        std::vector<Cell> cells;
        for (std::int32_t row = 0; row < screen().height; ++row) {
            for (std::int32_t column = 0; column < screen().width; ++column) cells.push_back(painted(column, row));
        }
        console.stand_in.write_cells({0, 0, screen().width - 1, screen().height - 1}, cells.data());
    }

    Cell cell(std::int32_t column, std::int32_t row) const { return cell_at(screen(), {column, row}); }

    // Compares every cell of the model; names the first few that differ.
    void expect_screen(const std::vector<Change>& changes, const std::string& label) const {
        int wrong = 0;
        for (std::int32_t row = 0; row < screen().height; ++row) {
            for (std::int32_t column = 0; column < screen().width; ++column) {
                const Cell want = expected_cell(changes, column, row);
                const Cell got = cell(column, row);
                if (got == want) continue;
                if (++wrong <= 4) {
                    ADD_FAILURE() << label << ": cell (" << column << ", " << row << ") holds '" << got.character
                                  << "' in " << got.attribute << ", expected '" << want.character << "' in "
                                  << want.attribute;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << label << ": cells that differ";
    }

    void expect_cursor(std::int32_t x, std::int32_t y, const std::string& label) const {
        EXPECT_EQ(console::cursor_column(), x) << label;
        EXPECT_EQ(console::cursor_row(), y) << label;
    }

    void expect_console_cursor(std::int32_t column, std::int32_t row, const std::string& label) const {
        EXPECT_EQ(screen().cursor.column, column) << label;
        EXPECT_EQ(screen().cursor.row, row) << label;
    }
};

// The window of set_window(11, 6, 30, 15): screen columns 10..29, rows 5..14.
constexpr Rect small_window{10, 5, 29, 14};

void use_small_window(PaintedConsole& screen) {
    console::set_window(11, 6, 30, 15);
    screen.paint();
}

// ---- Cursor and window ---------------------------------------------------------

TEST(MoveCursor, TakesOnlyPositionsInsideTheWindow) {
    struct Case {
        bool small_window;
        std::int32_t x, y;
        bool taken;
        Coord console_cell;
    };
    const Case cases[] = {
        {false, 1, 1, true, {0, 0}}, {false, 80, 25, true, {79, 24}}, {false, 0, 5, false, {}},
        {false, 5, 0, false, {}},    {false, 81, 1, false, {}},       {false, 1, 26, false, {}},
        {false, -1, 3, false, {}},   {false, 3, -70000, false, {}},   {true, 20, 10, true, {29, 14}},
        {true, 21, 10, false, {}},   {true, 20, 11, false, {}},       {true, 1, 1, true, {10, 5}},
    };
    for (const Case& c : cases) {
        PaintedConsole screen;
        if (c.small_window) use_small_window(screen);
        console::move_cursor(2, 3);
        const Coord before = screen.screen().cursor;
        console::move_cursor(c.x, c.y);
        const std::string label = std::to_string(c.x) + ", " + std::to_string(c.y);
        if (c.taken) {
            screen.expect_cursor(c.x, c.y, label);
            screen.expect_console_cursor(c.console_cell.column, c.console_cell.row, label);
        } else {
            screen.expect_cursor(2, 3, label);
            screen.expect_console_cursor(before.column, before.row, label);
        }
    }
}

TEST(SetWindow, StoresTheEdgesClearsTheBlockAndHomesTheCursor) {
    PaintedConsole screen;
    console::move_cursor(40, 20);
    console::set_window(11, 6, 30, 15);
    const console::TextInfo& t = text_info;
    EXPECT_EQ(t.window_left, 10);
    EXPECT_EQ(t.window_top, 5);
    EXPECT_EQ(t.window_right, 29);
    EXPECT_EQ(t.window_bottom, 14);
    EXPECT_EQ(t.window_width, 20);
    EXPECT_EQ(t.window_height, 10);
    screen.expect_cursor(1, 1, "cursor");
    screen.expect_console_cursor(10, 5, "console cursor");
    screen.expect_screen({blank(small_window)}, "cleared block");
}

TEST(ClearWindow, BlanksOnlyTheWindowAndKeepsTheCursor) {
    PaintedConsole screen;
    use_small_window(screen);
    console::move_cursor(7, 3);
    screen.console.stand_in.set_cursor_position({0, 0});
    console::clear_window();
    screen.expect_screen({blank(small_window)}, "clear_window");
    screen.expect_cursor(7, 3, "cursor");
    screen.expect_console_cursor(16, 7, "console cursor put back on it");
}

TEST(ClearToEndOfLine, BlanksFromTheCursorToTheRightEdge) {
    struct Case {
        bool small_window;
        std::int32_t x, y;
        Rect blanked;
    };
    const Case cases[] = {
        {false, 75, 4, {74, 3, 79, 3}},
        {false, 1, 1, {0, 0, 79, 0}},
        {false, 80, 25, {79, 24, 79, 24}},
        {true, 15, 10, {24, 14, 29, 14}},
    };
    for (const Case& c : cases) {
        PaintedConsole screen;
        if (c.small_window) use_small_window(screen);
        console::move_cursor(c.x, c.y);
        console::clear_to_end_of_line();
        const std::string label = std::to_string(c.x) + ", " + std::to_string(c.y);
        screen.expect_screen({blank(c.blanked)}, label);
        screen.expect_cursor(c.x, c.y, label);
    }
}

// In the small window (screen rows 5..14); rows below and columns beside it
// keep their text.
TEST(InsertAndDeleteLine, MoveTheWindowRowsAndSendTheCursorToColumnOne) {
    struct Case {
        const char* name;
        void (*operation)();
        std::int32_t y;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"insert on row 3", console::insert_line, 3, {moved({10, 8, 29, 14}, 0, 1), blank({10, 7, 29, 7})}},
        {"insert on row 1", console::insert_line, 1, {moved({10, 6, 29, 14}, 0, 1), blank({10, 5, 29, 5})}},
        {"insert on the bottom row", console::insert_line, 10, {blank({10, 14, 29, 14})}},
        {"delete on row 3", console::delete_line, 3, {moved({10, 7, 29, 13}, 0, -1), blank({10, 14, 29, 14})}},
        {"delete on row 1", console::delete_line, 1, {moved({10, 5, 29, 13}, 0, -1), blank({10, 14, 29, 14})}},
        {"delete on the bottom row", console::delete_line, 10, {blank({10, 14, 29, 14})}},
    };
    for (const Case& c : cases) {
        PaintedConsole screen;
        use_small_window(screen);
        console::move_cursor(5, c.y);
        c.operation();
        screen.expect_screen(c.changes, c.name);
        screen.expect_cursor(1, c.y, c.name);
        screen.expect_console_cursor(10, 4 + c.y, c.name);
    }
}

TEST(MoveText, MovesTheBlockAndBlanksWhatItLeaves) {
    struct Case {
        const char* name;
        bool small_window;
        std::int32_t left, top, right, bottom, to_x, to_y;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"apart", false, 1, 1, 3, 2, 5, 4, {blank({0, 0, 2, 1}), moved({4, 3, 6, 4}, 4, 3)}},
        {"overlapping to the right", false, 1, 1, 4, 1, 3, 1, {blank({0, 0, 1, 0}), moved({2, 0, 5, 0}, 2, 0)}},
        {"overlapping to the left", false, 3, 1, 6, 1, 1, 1, {blank({4, 0, 5, 0}), moved({0, 0, 3, 0}, -2, 0)}},
        {"overlapping downward", false, 1, 1, 2, 3, 1, 2, {blank({0, 0, 1, 0}), moved({0, 1, 1, 3}, 0, 1)}},
        {"overlapping upward", false, 5, 5, 6, 7, 5, 4, {blank({4, 6, 5, 6}), moved({4, 3, 5, 5}, 0, -1)}},
        {"from and to outside the window",
         true,
         -4,
         -2,
         -3,
         -2,
         25,
         12,
         {blank({5, 2, 6, 2}), moved({34, 16, 35, 16}, 29, 14)}},
        {"partly past the right edge", false, 79, 1, 82, 1, 1, 3, {blank({78, 0, 79, 0}), moved({0, 2, 1, 2}, -78, 2)}},
        {"onto a place past the bottom", false, 1, 1, 2, 1, 1, 60, {blank({0, 0, 1, 0})}},
        {"coordinates are taken as 16 bits",
         false,
         65537,
         1,
         65538,
         1,
         65541,
         65537,
         {blank({0, 0, 1, 0}), moved({4, 0, 5, 0}, 4, 0)}},
        {"an inverted block moves nothing", false, 4, 1, 2, 1, 10, 10, {}},
    };
    for (const Case& c : cases) {
        PaintedConsole screen;
        if (c.small_window) use_small_window(screen);
        console::move_cursor(3, 2);
        EXPECT_EQ(console::move_text(c.left, c.top, c.right, c.bottom, c.to_x, c.to_y), 0) << c.name;
        screen.expect_screen(c.changes, c.name);
        screen.expect_cursor(3, 2, c.name);
    }
}

// The corners are worked out in 16 bits with the window origin: with the
// window's left edge at column 10, a left edge of 32767 lands on column
// 32776 - 65536, so the block reaches from the buffer's left edge to column
// 14, and its destination lies far off: the block is blanked.
TEST(MoveText, CornersWrapIn16BitsWithTheWindowOrigin) {
    PaintedConsole screen;
    console::set_window(11, 1, 80, 25);
    screen.paint();
    EXPECT_EQ(console::move_text(32767, 1, 5, 1, 1, 3), 0);
    screen.expect_screen({blank({0, 0, 14, 0})}, "left edge wrapped");
}

// ---- Text output -------------------------------------------------------------------

// In the buffer's bottom-right cell the console's own wrap scrolls the
// buffer as the byte is written, and then the library scrolls the window: two
// rows go, as on the Windows console.
TEST(PutChar, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
    struct Case {
        const char* name;
        bool small_window;
        std::int32_t x, y;
        std::vector<Change> changes;
        Coord cursor;
    };
    const Case cases[] = {
        {"inside a row", false, 5, 5, {written({4, 4, 4, 4}, "x")}, {6, 5}},
        {"last column", false, 80, 3, {written({79, 2, 79, 2}, "x")}, {1, 4}},
        {"bottom-right cell",
         false,
         80,
         25,
         {moved({0, 0, 79, 23}, 0, -1), written({79, 23, 79, 23}, "x"), blank({0, 24, 79, 24})},
         {1, 25}},
        {"bottom-right of a window", true, 20, 10, {blank(small_window), written({29, 13, 29, 13}, "x")}, {1, 10}},
    };
    for (const Case& c : cases) {
        PaintedConsole screen;
        if (c.small_window) console::set_window(11, 6, 30, 15);
        console::move_cursor(c.x, c.y);
        EXPECT_EQ(console::put_char('x' + 0x300), 0) << c.name;
        screen.expect_screen(c.changes, c.name);
        screen.expect_cursor(c.cursor.column, c.cursor.row, c.name);
    }
}

TEST(PutString, WritesRowPiecesThatWrapAndScroll) {
    const std::string full_row(80, 'r');
    const std::string row_and_one = full_row + "s";
    struct Case {
        const char* name;
        bool small_window;
        std::int32_t x, y;
        const char* text;
        std::vector<Change> changes;
        Coord cursor;
    };
    const Case cases[] = {
        {"twelve at (75, 3)",
         false,
         75,
         3,
         "abcdefghijkl",
         {written({74, 2, 79, 2}, "abcdef"), written({0, 3, 5, 3}, "ghijkl")},
         {7, 4}},
        {"twelve at (75, 25)",
         false,
         75,
         25,
         "abcdefghijkl",
         {moved({0, 0, 79, 23}, 0, -1), written({74, 23, 79, 23}, "abcdef"), written({0, 24, 79, 24}, "ghijkl")},
         {7, 25}},
        {"ending in the last column", false, 75, 3, "abcdef", {written({74, 2, 79, 2}, "abcdef")}, {1, 4}},
        {"ending in the bottom-right cell",
         false,
         75,
         25,
         "abcdef",
         {moved({0, 0, 79, 23}, 0, -1), written({74, 23, 79, 23}, "abcdef"), blank({0, 24, 79, 24})},
         {1, 25}},
        {"a whole row and more",
         false,
         1,
         1,
         row_and_one.c_str(),
         {written({0, 0, 79, 0}, full_row.c_str()), written({0, 1, 0, 1}, "s")},
         {2, 2}},
        {"twelve on a window's bottom row",
         true,
         15,
         10,
         "abcdefghijkl",
         {blank(small_window), written({24, 13, 29, 13}, "abcdef"), written({10, 14, 15, 14}, "ghijkl")},
         {7, 10}},
    };
    for (const Case& c : cases) {
        PaintedConsole screen;
        if (c.small_window) console::set_window(11, 6, 30, 15);
        console::move_cursor(c.x, c.y);
        EXPECT_EQ(console::put_string(c.text), static_cast<std::int32_t>(std::strlen(c.text))) << c.name;
        screen.expect_screen(c.changes, c.name);
        screen.expect_cursor(c.cursor.column, c.cursor.row, c.name);
    }
}

TEST(PutString, AnEmptyStringWritesNothingButPlacesTheConsoleCursor) {
    PaintedConsole screen;
    console::move_cursor(7, 3);
    screen.console.stand_in.set_cursor_position({0, 0});
    EXPECT_EQ(console::put_string(""), 0);
    screen.expect_screen({}, "empty string");
    screen.expect_cursor(7, 3, "cursor");
    screen.expect_console_cursor(6, 2, "console cursor");
}

// The console moves its own cursor for the line feed, but the library counts
// it as one column and its next write starts there again.
TEST(PutString, ALineFeedCountsOneColumn) {
    PaintedConsole screen;
    EXPECT_EQ(console::put_string("a\nb"), 3);
    screen.expect_cursor(4, 1, "after the line feed");
    console::put_char('c');
    screen.expect_cursor(5, 1, "after the next character");
    EXPECT_EQ(screen.cell(0, 0), (Cell{'a', ink}));
    EXPECT_EQ(screen.cell(3, 0), (Cell{'c', ink}));
    EXPECT_EQ(screen.cell(1, 0), painted(1, 0)) << "the line feed itself stores nothing";
}

TEST(PrintFormatted, WritesWhatPutStringWouldAndReturnsTheCount) {
    PaintedConsole formatted;
    console::move_cursor(75, 25);
    EXPECT_EQ(console::print_formatted("%s-%d|%c", "ab", 4217, 'z'), 9);
    const console::TextInfo after_formatting = text_info;
    const console::posix::ScreenBuffer model = formatted.screen();

    PaintedConsole plain;
    console::move_cursor(75, 25);
    console::put_string("ab-4217|z");
    EXPECT_EQ(plain.screen().cells, model.cells);
    EXPECT_EQ(std::memcmp(&text_info, &after_formatting, sizeof text_info), 0);
}

TEST(PrintFormatted, CutsTheTextAt1023CharactersAndStillCountsItAll) {
    PaintedConsole screen;
    const std::string long_text(1500, 'x');
    EXPECT_EQ(console::print_formatted("%s", long_text.c_str()), 1500);
    // 1023 = 12 rows of 80 and 63 more.
    screen.expect_cursor(64, 13, "cursor after 1023 columns");
    EXPECT_EQ(screen.cell(62, 12), (Cell{'x', ink}));
    EXPECT_EQ(screen.cell(63, 12), painted(63, 12));
}

// ---- Windows of no size and windows past the screen buffer ----------------------------

TEST(EmptyWindow, TakesNoOutputAndMovesNothing) {
    struct Case {
        std::uint8_t left, top, right, bottom;
        std::uint8_t width, height;
    };
    // Only a span of 256, which a byte cannot hold, is empty.
    const Case cases[] = {
        {1, 1, 0, 25, 0, 25},  // right edge wraps to 255: 256 columns
        {5, 1, 4, 25, 0, 25},  // right one left of left: 255 - 0 wraps to 256
        {1, 7, 80, 6, 80, 0},
        {1, 0, 80, 255, 80, 0},
    };
    for (const Case& c : cases) {
        PaintedConsole screen;
        const std::string label = std::to_string(c.left) + ", " + std::to_string(c.top) + ", " +
                                  std::to_string(c.right) + ", " + std::to_string(c.bottom);
        console::set_window(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(text_info.window_width, c.width) << label;
        EXPECT_EQ(text_info.window_height, c.height) << label;
        console::move_cursor(1, 1);
        EXPECT_EQ(console::put_char('x'), 0) << label;
        EXPECT_EQ(console::put_string("hello"), 5) << label;
        EXPECT_EQ(console::print_formatted("%d", 12345), 5) << label;
        console::clear_window();
        console::clear_to_end_of_line();
        console::insert_line();
        console::delete_line();
        screen.expect_screen({}, label);
        screen.expect_cursor(1, 1, label);
    }
}

// Edges out of order give the width and height as computed, wrapped to a
// byte: the window runs on from its left edge past the buffer's right edge,
// and only its cells inside the buffer change.
TEST(WrappedWindow, KeepsItsComputedSizeAndWritesOnlyInsideTheBuffer) {
    struct Case {
        std::uint8_t left, top, right, bottom;
        std::uint8_t width, height;
        Rect cleared;  // the window's cells inside the buffer
    };
    const Case cases[] = {
        {30, 6, 11, 15, 238, 10, {29, 5, 79, 14}},
        {0, 1, 80, 25, 81, 25, {1, 1, 0, 0}},  // from column 255: nothing inside
        {1, 15, 80, 6, 80, 248, {0, 14, 79, 49}},
        {1, 0, 80, 25, 80, 26, {1, 1, 0, 0}},  // from row 255
    };
    for (const Case& c : cases) {
        PaintedConsole screen;
        const std::string label = std::to_string(c.left) + ", " + std::to_string(c.top) + ", " +
                                  std::to_string(c.right) + ", " + std::to_string(c.bottom);
        console::set_window(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(text_info.window_width, c.width) << label;
        EXPECT_EQ(text_info.window_height, c.height) << label;
        screen.expect_screen({blank(c.cleared)}, label + ": cleared");
        screen.paint();
        EXPECT_EQ(console::put_string("abcdef"), 6) << label;
        screen.expect_cursor(7, 1, label);
        const Rect first{c.cleared.left, c.cleared.top, c.cleared.left + 5, c.cleared.top};
        const bool any_inside = c.cleared.left <= c.cleared.right;
        screen.expect_screen(any_inside ? std::vector<Change>{written(first, "abcdef")} : std::vector<Change>{},
                             label + ": written");

        // Every operation stays inside the buffer, at the bottom row too.
        console::move_cursor(c.width, c.height);
        console::put_string("xyz");
        console::clear_to_end_of_line();
        console::insert_line();
        console::delete_line();
        console::move_text(1, 1, c.width - 1, c.height - 1, 2, 2);
        unsigned char area[2 * 4 * 2];
        console::copy_screen_area(c.width - 1, c.height - 1, c.width + 2, c.height, area);
        console::paste_screen_area(1, 1, 4, 2, area);
        console::clear_window();
        screen.expect_screen(any_inside ? std::vector<Change>{blank(c.cleared)} : std::vector<Change>{},
                             label + ": cleared at the end");
    }
}

// A window reaching past the buffer's right edge (columns 70..89 of 80) or
// below its bottom: what falls outside is dropped, never spilled onto the
// start of the next row.
TEST(WindowPastTheScreenBuffer, WritesAndClearsOnlyItsCellsInside) {
    PaintedConsole screen;
    console::set_window(71, 45, 90, 55);
    screen.expect_screen({blank({70, 44, 79, 49})}, "cleared");
    screen.paint();
    console::put_string("abcdefghijklmnopqrstuvw");
    screen.expect_screen({written({70, 44, 79, 44}, "abcdefghij"), written({70, 45, 72, 45}, "uvw")}, "written");
    screen.expect_cursor(4, 2, "cursor");

    screen.paint();
    console::move_cursor(1, 11);
    console::put_string("hidden");
    console::clear_to_end_of_line();
    screen.expect_screen({}, "rows below the buffer");
}

}  // namespace
