// SPDX-License-Identifier: MIT
// console-demo names every key pressed on its status line, keys without a
// character too: each key typed at a pseudo-terminal as xterm sends it,
// and what the status line then shows, read from the emulated screen.
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"
#include "tests/terminal/demo_status_line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::demo_status_line;
using test_support::PtySession;
using test_support::visible;

TEST(ConsoleDemoKeys, TheStatusLineNamesEveryKeyPressed) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"a", "tecla: 97"},
        {"\x1b[A", "tecla: Up"},
        {"A", "tecla: 65"},
        {"\x1b[15;2~", "tecla: Shift+F5"},
        {"\x1bOP", "tecla: F1"},
        {"\x1b[H", "tecla: Home"},
        {"\x1b[3~", "tecla: Delete"},
        {"\x1b[6~", "tecla: PgDn"},
        {"\x1b[1;5D", "tecla: Ctrl+Left"},
        {"\x1b[24;7~", "tecla: Ctrl+Alt+F12"},
        {"\x1bx", "tecla: Alt+120"},
        {"\r", "tecla: 13"},
    };
    PtySession session(CONSOLE_DEMO_PROGRAM, {}, {"LANG=C.UTF-8"});
    test_support::EmulatedTerminal terminal(25, 80);
    ASSERT_TRUE(session.wait_for("q termina")) << visible(session.output());
    for (const Case& c : cases) {
        session.type(c.typed);
        EXPECT_EQ(demo_status_line(session, terminal, c.shown), c.shown) << visible(c.typed);
    }
    session.type("q");
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0));
}

}  // namespace
