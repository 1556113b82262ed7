// SPDX-License-Identifier: MIT
// Once the library has drawn, a call that changes the screen shows on the
// terminal before it returns, with no flush of anyone's: a program that
// moves the cursor, copies or pastes text and then waits (for a key, or for
// nothing) must not leave the user looking at the screen as it was.
#include "console/console.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/memory_console.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Shown {
    int cursor_row;
    int cursor_column;
    std::string row_1;  // the second row, as text
};

// What an emulator fed every byte written so far shows: nothing is flushed.
Shown shown(const test_support::MemoryConsole& console) {
    test_support::EmulatedTerminal terminal(25, 80);
    terminal.line_feed_returns = true;
    terminal.catch_up(console.device.output);
    return {terminal.cursor().row, terminal.cursor().col, terminal.row_text(1).substr(0, 6)};
}

TEST(DrawnAtOnce, AChangeAloneShowsBeforeTheCallReturns) {
    struct Case {
        const char* name;
        void (*call)();
        Shown expected;
    };
    static const unsigned char pasted[] = {'X', 7, 'Y', 7};
    const Case cases[] = {
        {"move_cursor", [] { console::move_cursor(5, 3); }, {2, 4, "      "}},
        {"move_text", [] { console::move_text(1, 1, 3, 1, 2, 2); }, {0, 3, " ABC  "}},
        {"paste_screen_area", [] { console::paste_screen_area(3, 2, 4, 2, pasted); }, {0, 3, "  XY  "}},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        console::put_string("ABC");  // the first drawing: the library owns the screen from here
        console.stand_in.flush_output();
        c.call();
        const Shown now = shown(console);
        EXPECT_EQ(now.cursor_row, c.expected.cursor_row)
            << c.name << ": " << test_support::visible(console.device.output);
        EXPECT_EQ(now.cursor_column, c.expected.cursor_column) << c.name;
        EXPECT_EQ(now.row_1, c.expected.row_1) << c.name;
    }
}

}  // namespace
