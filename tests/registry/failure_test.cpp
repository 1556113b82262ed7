// SPDX-License-Identifier: MIT
// The registry when its output cannot be written: one line on the standard
// error, the terminal as found, and status 1, never a silent success.
#include "registry/registry.hpp"
#include "tests/support/memory_console.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

using test_support::visible;

const std::string program = REGISTRY_PROGRAM;

std::string failure_line(int error) { return std::string("registry: ") + std::strerror(error) + "\n"; }

// Runs the registry through the shell with its standard output redirected
// as `redirection` says.
test_support::PipedRun run_redirected(const std::string& redirection, const std::string& input) {
    return test_support::run_piped("/bin/sh", input, {"LANG=C.UTF-8"}, {"-c", "exec \"$0\" " + redirection, program});
}

TEST(OutputFailure, AFullOrClosedOutputEndsTheRunWithOneLineAndStatusOne) {
    struct Case {
        const char* redirection;
        int error;
    };
    for (Case c : {Case{">/dev/full", ENOSPC}, Case{">&-", EBADF}}) {
        for (const char* input : {"", "1\nana\nsenha\ncodigo\n3\n"}) {
            auto run = run_redirected(c.redirection, input);
            EXPECT_EQ(run.status, test_support::exited_with(1)) << c.redirection << " " << visible(input);
            EXPECT_EQ(run.error_output, failure_line(c.error)) << c.redirection << " " << visible(input);
        }
    }
}

// The reader of the output's pipe is gone before the first write.
TEST(OutputFailure, AnOutputPipeWithoutReaderIsAFailedWriteNotASignal) {
    auto run = test_support::run_piped(
        "/bin/sh", "", {"LANG=C.UTF-8"},
        {"-c", "{ sleep 0.3; echo 3; } | { \"$0\"; echo \"status $?\" >&2; } | { exec 0<&-; sleep 1; }", program});
    EXPECT_EQ(run.error_output, failure_line(EPIPE) + "status 1\n");
}

// The standard input at the terminal, the output on a full device: the
// terminal shows the one line and gets its mode back as found.
TEST(OutputFailure, AtATerminalTheModeIsPutBackAndTheReasonShown) {
    test_support::PtySession session{"/bin/sh", {"-c", "exec \"$0\" >/dev/full", program}, {"LANG=C.UTF-8"}};
    const termios found = session.mode_at_start();
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(1)) << visible(session.output());
    EXPECT_EQ(test_support::unix_newlines(session.output()), failure_line(ENOSPC));
    termios now = session.terminal_mode();
    EXPECT_EQ(now.c_lflag, found.c_lflag);
    EXPECT_EQ(now.c_iflag, found.c_iflag);
}

// A failed flush ends the dialogue, be it a line break of the printer or the
// flush before a read.
TEST(OutputFailureDeathTest, TheDialogueEndsWithTheReasonWhenAFlushFails) {
    struct Case {
        const char* name;
        void (*run)(registry::AccountTable& table);
    };
    const Case cases[] = {
        {"a rule line", [](registry::AccountTable&) { registry::show_main_menu(); }},
        {"the prompt before a read",
         [](registry::AccountTable& table) { registry::run_main_menu(table.slots, &table.count, &table.capacity); }},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                test_support::MemoryConsole console;
                registry::AccountTable table{};
                table.capacity = registry::table_capacity;
                console.type("3\nx");
                console.device.fail_writes = true;
                c.run(table);
            },
            ::testing::ExitedWithCode(1), "^" + failure_line(ENOSPC) + "$")
            << c.name;
    }
}

}  // namespace
