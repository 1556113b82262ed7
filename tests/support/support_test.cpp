// SPDX-License-Identifier: MIT
// The harness checked against programs every POSIX system has.

#include <csignal>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "testing/sgr.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"

namespace test_support {
namespace {

// Drives cat, sh and sleep through run_piped and PtySession and compares output, exit status and
// terminal mode with values known beforehand. The terminal tests share one order: wait for a word
// the script echoes once it is set up, then type, signal or resize, then collect the status with
// wait_exit. Where a hung program is the subject, the harness's own test failure is the expected
// result. The last tests run no program and feed fixed strings to the text and colour functions.
std::vector<std::string> shell_script(const std::string& script) { return {"-c", script}; }

TEST(RunPiped, FeedsInputAndCollectsOutputLargerThanAPipe) {
    std::string input;
    // Far more than a pipe holds, so run_piped has to read while it writes: cat stops taking input
    // once its own output pipe is full.
    for (int line = 0; input.size() < 1'000'000; ++line) input += "linha " + std::to_string(line) + "\n";

    PipedRun run = run_piped("/bin/cat", input);

    // Compared inside EXPECT_TRUE so that a mismatch prints two sizes, not two megabyte strings.
    EXPECT_TRUE(run.output == input) << run.output.size() << " bytes came back of " << input.size();
    EXPECT_EQ(run.error_output, "");
    EXPECT_EQ(run.status, exited_with(0));
}

TEST(RunPiped, KeepsErrorOutputApartAndSetsTheEnvironment) {
    // The later EXTRA wins, and ${TERM-none} gives "none" only when TERM is unset.
    PipedRun run = run_piped("/bin/sh", "", {"LANG=C.UTF-8", "EXTRA=1", "EXTRA=2"},
                             shell_script("echo \"$LANG $EXTRA ${TERM-none}\"; echo oops >&2; exit 3"));

    EXPECT_EQ(run.output, "C.UTF-8 2 none\n");
    EXPECT_EQ(run.error_output, "oops\n");
    EXPECT_EQ(run.status, exited_with(3));
}

TEST(RunPiped, ReportsAProgramThatCannotStart) {
    EXPECT_THROW(run_piped("/nonexistent/program", ""), std::system_error);
}

TEST(RunPiped, KillsAHungProgramAndFails) {
    // Passes only if the block produces exactly one non-fatal failure containing "still running";
    // a false timed_out would add a second and break it.
    EXPECT_NONFATAL_FAILURE(
        {
            PipedRun run = run_piped("/bin/sleep", "", {}, {"60"}, 200);
            EXPECT_TRUE(run.status.timed_out);
        },
        "still running");
}

TEST(PtySession, SeesTheModeTheProgramSetsAndRestores) {
    PtySession session("/bin/sh",
                       shell_script("stty -echo; echo ready; read answer; stty echo; echo \"got $answer\"; exit 3"));
    tcflag_t at_start = session.mode_at_start().c_lflag;
    EXPECT_TRUE(at_start & ECHO);
    EXPECT_TRUE(at_start & ICANON);

    // The script turns echo off before it prints "ready", so the answer typed after this wait is
    // not echoed; the exact output checked at the end depends on that.
    ASSERT_TRUE(session.wait_for("ready\r\n")) << visible(session.output());
    EXPECT_EQ(session.terminal_mode().c_lflag, at_start & ~ECHO);
    session.type("secret\r");
    ASSERT_TRUE(session.wait_for("got secret\r\n")) << visible(session.output());

    EXPECT_EQ(session.wait_exit(), exited_with(3));
    EXPECT_EQ(session.terminal_mode().c_lflag, at_start);
    EXPECT_EQ(unix_newlines(session.output()), "ready\ngot secret\n");
}

TEST(PtySession, KeepsTheModeAProgramLeavesBehind) {
    PtySession session("/bin/sh", shell_script("stty -echo -icanon; echo ready"));

    ASSERT_TRUE(session.wait_for("ready"));
    EXPECT_EQ(session.wait_exit(), exited_with(0));
    EXPECT_FALSE(session.terminal_mode().c_lflag & (ECHO | ICANON));
}

TEST(PtySession, DeliversSignalsEvenWhenTheTestIgnoresThem) {
    // An ignored signal stays ignored across fork and exec, so the child would inherit this unless
    // PtySession resets it.
    auto previous = std::signal(SIGINT, SIG_IGN);
    // With exec, sleep takes over the shell's process, so the signal's effect shows in the status
    // that is reaped.
    PtySession session("/bin/sh", shell_script("echo ready; exec sleep 60"));
    std::signal(SIGINT, previous);

    ASSERT_TRUE(session.wait_for("ready"));
    session.send_signal(SIGINT);
    EXPECT_EQ(session.wait_exit(), killed_by(SIGINT));
}

TEST(PtySession, ResizesTheWindow) {
    // The trap is set before "ready", so the resize cannot arrive too early. The shell runs a trap
    // once its foreground command ends, hence the short sleeps.
    PtySession session(
        "/bin/sh", shell_script("stty size; trap 'stty size; exit 5' WINCH; echo ready; while :; do sleep 0.05; done"),
        {}, 100, 30);

    // stty prints rows first, the constructor takes columns first.
    ASSERT_TRUE(session.wait_for("30 100\r\nready")) << visible(session.output());
    session.resize(120, 40);
    ASSERT_TRUE(session.wait_for("40 120\r\n")) << visible(session.output());
    EXPECT_EQ(session.wait_exit(), exited_with(5));
}

TEST(PtySession, KillsAHungProgramAndFails) {
    EXPECT_NONFATAL_FAILURE(
        {
            PtySession session("/bin/sh", shell_script("echo ready; sleep 60"));
            EXPECT_TRUE(session.wait_for("ready"));
            EXPECT_TRUE(session.wait_exit(200).timed_out);
        },
        "still running");
}

TEST(TerminalText, SeparatesEscapeSequencesFromText) {
    std::string_view written = "\x1b[2J\x1b[1;1H\x1b]0;title\a\x1b(B\x1b[94mNome\x1b[0m: \x1b[?25lAna\x1b[";

    EXPECT_EQ(strip_escape_sequences(written), "Nome: Ana");
    EXPECT_EQ(sgr_sequences(written), (std::vector<std::string>{"\x1b[94m", "\x1b[0m"}));
    EXPECT_EQ(unix_newlines("a\r\nb\rc\r\n"), "a\nb\rc\n");
}

// The one SGR reader behind the transcript form and the bytes benchmark.
TEST(SgrColours, ReadsTheSixteenColoursAndTheResets) {
    struct Case {
        const char* parameters;
        sgr::Colours after;
    };
    // Neither value is a default, so 39 or 49 in a result shows a reset and 91 or 104 shows a
    // colour left alone.
    const sgr::Colours before{91, 104};
    const Case cases[] = {
        {"", {39, 49}},      {"0", {39, 49}},    {"39", {39, 104}},  {"49", {91, 49}},      {"32", {32, 104}},
        {"97;40", {97, 40}}, {"1;4", {91, 104}}, {"0;33", {33, 49}}, {"100;37", {37, 100}},
    };
    for (const Case& c : cases) {
        sgr::Colours colours = before;
        sgr::apply(colours, c.parameters);
        EXPECT_EQ(colours, c.after) << c.parameters;
    }
}

TEST(SgrColours, EachShownByteComesWithItsColoursAndOtherSequencesGo) {
    std::string shown;
    std::vector<sgr::Colours> colours;
    sgr::for_each_shown_byte("a\x1b[91mb\x1b[2J\nc\x1b[0;44md\x1b[9", [&](char byte, const sgr::Colours& in) {
        shown += byte;
        colours.push_back(in);
    });
    EXPECT_EQ(shown, "ab\ncd");
    // Five entries for five shown bytes: the newline counts, and 0;44 drops the red before setting
    // the background.
    EXPECT_EQ(colours, (std::vector<sgr::Colours>{{39, 49}, {91, 49}, {91, 49}, {91, 49}, {39, 44}}));
}

}  // namespace
}  // namespace test_support
