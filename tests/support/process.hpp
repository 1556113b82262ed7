// SPDX-License-Identifier: MIT
#pragma once

// Running the built programs from tests: with piped standard streams here, on a
// pseudo-terminal in pty_session.hpp. Every wait has a guard timeout so that a
// hung or stopped child never hangs the test run; a child that outlives its guard
// is killed with its whole process group and the test fails with what it printed.

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace test_support {

// How a child ended, as waitpid reports it. A child the harness killed because it
// outlived its guard timeout is signalled by SIGKILL and also timed_out.
struct ExitStatus {
    bool exited = false;
    int code = 0;
    bool signalled = false;
    int signal = 0;
    bool timed_out = false;

    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

// For comparisons that print well: EXPECT_EQ(session.wait_exit(), exited_with(0)).
ExitStatus exited_with(int code);
ExitStatus killed_by(int signal);
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

struct PipedRun {
    std::string output;        // standard output
    std::string error_output;  // standard error, apart so a sanitizer report never mixes into output
    ExitStatus status;
};

// Runs `program` (a path; no shell, no PATH search) with `arguments`, writes `input`
// to its standard input and then closes it, and collects standard output and
// standard error until both close and the child has ended. The child runs in a
// session of its own, without a controlling terminal, as it would in CI.
// Environment: see child_environment below. Past `timeout_ms` the child is killed
// and the test fails. Throws std::system_error if the program cannot be started.
PipedRun run_piped(const std::string& program, const std::string& input,
                   const std::vector<std::string>& environment = {}, const std::vector<std::string>& arguments = {},
                   int timeout_ms = 20000);

// `bytes` with control characters made readable, for failure messages:
// ESC as \e, CR as \r, other controls as \xNN; a newline stays and shows as \n.
std::string visible(std::string_view bytes);

namespace detail {
// What run_piped and PtySession share to start and end a child.

using Clock = std::chrono::steady_clock;

Clock::time_point deadline_after(int timeout_ms);
int milliseconds_until(Clock::time_point deadline);  // 0 once it has passed

// The child's environment: the caller's, less the variables that describe the
// caller's own terminal and locale (TERM, COLORTERM, COLUMNS, LINES, NO_COLOR, LANG,
// LANGUAGE, LC_*) so that a run from a developer's shell is the run CI makes; then
// `entries` in order: "NAME=value" sets NAME, a bare "NAME" removes it.
std::vector<std::string> child_environment(const std::vector<std::string>& entries);

// argv or envp for execve: pointers into `strings`, which must outlive it, then nullptr.
std::vector<char*> exec_vector(std::vector<std::string>& strings);

// Moves a descriptor the harness opened off 0, 1 and 2 (free when the test itself
// runs without standard input), so that placing the child's streams cannot clobber
// it. The result is close-on-exec.
int above_standard_streams(int fd);

// A close-on-exec pipe on which a child that fails to exec reports its errno.
struct LaunchCheck {
    int read_fd = -1;
    int write_fd = -1;
};
LaunchCheck open_launch_check();

// In the child, once its standard streams are in place: default handling for every
// signal and none blocked (ignored signals would otherwise pass through exec), then
// execve. Only async-signal-safe calls, as the parent may have threads.
[[noreturn]] void exec_child(const std::vector<char*>& argv, const std::vector<char*>& envp, int report_fd);

// In the parent after fork: 0 once the child has exec'd, else the errno of its failure.
int launch_error(LaunchCheck check);

ExitStatus exit_status_from(int wait_status);
std::optional<ExitStatus> reap_if_ended(pid_t pid);
std::optional<ExitStatus> reap_by(pid_t pid, Clock::time_point deadline);
// Kills the child's process group and the child, then reaps the child.
ExitStatus kill_and_reap(pid_t pid);
}  // namespace detail

}  // namespace test_support
