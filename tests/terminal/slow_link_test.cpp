// SPDX-License-Identifier: MIT
// Keys over a slow link: the bytes of one key arrive in pieces, far apart.
// A character's pieces wait for each other as long as it takes; an escape
// sequence's pieces wait the escape delay (ESCDELAY, in milliseconds), after
// which an ESC alone is the Escape key. console-demo shows each key it
// reads on its status line, "tecla: N" with a character's value in code
// page 437, the demo's, or the name of a key without one; the status line is read from the emulated screen, since
// the demo sends only the cells that change.
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"
#include "tests/terminal/demo_status_line.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_support::demo_status_line;
using test_support::PtySession;
using test_support::visible;

struct SlowKey {
    const char* name;
    std::vector<std::string> pieces;  // written one after another, `gap_ms` apart
    int gap_ms;
    std::string escape_delay;  // ESCDELAY, or empty for the default
    std::string shown;         // on the status line once the key is read, then 'k'
};

void PrintTo(const SlowKey& key, std::ostream* out) { *out << key.name; }

class SlowLink : public testing::TestWithParam<SlowKey> {};

TEST_P(SlowLink, APieceByPieceKeyIsOneKey) {
    const SlowKey& c = GetParam();
    std::vector<std::string> environment = {"LANG=C.UTF-8"};
    if (!c.escape_delay.empty()) environment.push_back("ESCDELAY=" + c.escape_delay);
    PtySession session(CONSOLE_DEMO_PROGRAM, {}, environment);
    test_support::EmulatedTerminal terminal(25, 80);
    ASSERT_TRUE(session.wait_for("q termina")) << visible(session.output());
    session.type("x");
    ASSERT_EQ(demo_status_line(session, terminal, "tecla: 120"), "tecla: 120");
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.gap_ms));
        session.type(c.pieces[i]);
    }
    if (!c.shown.empty()) {
        EXPECT_EQ(demo_status_line(session, terminal, c.shown), c.shown) << c.name;
    }
    // Nothing more was read: no Escape, no piece of a character taken apart.
    EXPECT_EQ(demo_status_line(session, terminal, "?", 25), c.shown.empty() ? "tecla: 120" : c.shown) << c.name;
    session.type("q");
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0));
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, SlowLink,
    testing::Values(SlowKey{"CharacterSplitBy20ms", {"\xc3", "\xa9"}, 20, "", "tecla: 130"},
                    SlowKey{"CharacterSplitBy120ms", {"\xc3", "\xa9"}, 120, "", "tecla: 130"},
                    SlowKey{"CharacterSplitBy400ms", {"\xc3", "\xa9"}, 400, "", "tecla: 130"},
                    SlowKey{"ThreeBytesSplitBy120ms", {"\xe2", "\x95", "\x94"}, 120, "", "tecla: 201"},
                    SlowKey{"ArrowSplitBy20ms", {"\x1b", "[", "D"}, 20, "", "tecla: Left"},
                    SlowKey{"ArrowSplitBy300msWithEscdelay500", {"\x1b", "[D"}, 300, "500", "tecla: Left"}),
    [](const testing::TestParamInfo<SlowKey>& each) { return std::string(each.param.name); });

// Past the delay, a lone ESC is the Escape key at once; the default delay
// is short enough to feel immediate.
TEST(SlowLink, ALoneEscapeIsTheEscapeKeyAfterTheDelay) {
    PtySession session(CONSOLE_DEMO_PROGRAM, {}, {"LANG=C.UTF-8", "ESCDELAY=50"});
    test_support::EmulatedTerminal terminal(25, 80);
    ASSERT_TRUE(session.wait_for("q termina")) << visible(session.output());
    session.type("\x1b");
    EXPECT_EQ(demo_status_line(session, terminal, "tecla: 27"), "tecla: 27");
    session.type("q");
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0));
}

}  // namespace
