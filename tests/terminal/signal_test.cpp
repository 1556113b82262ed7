// SPDX-License-Identifier: MIT
// Signals and a shared terminal against the console library's own terminal:
// whatever ends or stops the program, the terminal gets back the mode it
// had, promptly, with the program's own handlers honoured; and a terminal
// made non-blocking by someone else loses no output.
//
// The program is tests/terminal/signal_probe.cpp: "ready" means the library
// has taken the terminal (keys unseen, a colour shown).

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

#include "system_features.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"

namespace {

using test_support::exited_with;
using test_support::killed_by;
using test_support::PtySession;
using test_support::visible;

const std::string probe = SIGNAL_PROBE_PROGRAM;

bool same_flags(const termios& a, const termios& b) {
    return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag;
}

bool keys_mode(const termios& mode) { return !(mode.c_lflag & (ICANON | ECHO)); }

// The terminal's mode is watched from outside, so a change made by a handler
// is waited for, with a guard far beyond any honest delay.
template <typename Condition>
bool eventually(Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void expect_terminal_as_found(const PtySession& session) {
    EXPECT_TRUE(same_flags(session.terminal_mode(), session.mode_at_start()))
        << "c_lflag " << std::hex << session.terminal_mode().c_lflag << ", found " << session.mode_at_start().c_lflag;
    std::vector<std::string> sgr = test_support::sgr_sequences(session.output());
    ASSERT_FALSE(sgr.empty());
    EXPECT_EQ(sgr.back(), "\x1b[0m") << visible(session.output());
}

void start(PtySession& session) {
    ASSERT_TRUE(session.wait_for("ready")) << visible(session.output());
    ASSERT_TRUE(keys_mode(session.terminal_mode()));
}

// ---- Signals that end the program -----------------------------------------------

bool owned_by_sanitizer(int signal_number) {
#ifdef BUILT_WITH_SANITIZERS
    return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE || signal_number == SIGILL;
#else
    (void)signal_number;
    return false;
#endif
}

// The terminal's output queue when the signal comes: empty, or full behind
// a program that writes without pause to a terminal that has stopped
// reading for a while.
enum class Queue { empty, full };

struct FatalCase {
    int signal_number;
    Queue queue;
};

// Nothing is read meanwhile: the queue grows until the terminal takes no
// more and the program's write waits. Three looks in a row that find the
// same count say so.
bool output_queue_fills(const PtySession& session) {
    std::size_t last = 0;
    int same = 0;
    return eventually([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::size_t now = session.unread_output();
        same = now > 0 && now == last ? same + 1 : 0;
        last = now;
        return same == 3;
    });
}

void PrintTo(const FatalCase& each, std::ostream* out) {
    *out << "signal " << each.signal_number << (each.queue == Queue::full ? ", queue full" : ", queue empty");
}

class FatalSignal : public testing::TestWithParam<FatalCase> {};

// Judged by a terminal emulator fed everything the program wrote, the
// last bytes a full queue held back included: the shell's prompt comes in
// the terminal's own colours, with its cursor shown in its own shape.
TEST_P(FatalSignal, RestoresTheTerminalThenEndsByTheSignal) {
    const FatalCase& each = GetParam();
    if (owned_by_sanitizer(each.signal_number)) GTEST_SKIP() << "the sanitizer handles this signal";
    PtySession session(probe, {each.queue == Queue::full ? "flood" : "quiet"});
    start(session);
    if (each.queue == Queue::full) {
        ASSERT_TRUE(output_queue_fills(session));
    }
    session.send_signal(each.signal_number);
    EXPECT_EQ(session.wait_exit(), killed_by(each.signal_number));
    EXPECT_TRUE(same_flags(session.terminal_mode(), session.mode_at_start()))
        << "c_lflag " << std::hex << session.terminal_mode().c_lflag << ", found " << session.mode_at_start().c_lflag;
    test_support::EmulatedTerminal terminal(25, 80);
    terminal.catch_up(session.output());
    EXPECT_EQ(terminal.pen(), test_support::ShownColours{}) << "the program's colours stayed";
    EXPECT_TRUE(terminal.cursor_visible()) << "the cursor stayed hidden";
    EXPECT_EQ(terminal.cursor_shape(), VTERM_PROP_CURSORSHAPE_BLOCK);
}

// Every signal whose default action ends the process, as this system
// defines them: written out here, not taken from the library's own list.
std::vector<int> default_fatal_signals() {
    std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGABRT, SIGUSR1,
                                SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSEGV,
                                SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGSYS};
    // Those of this system, as the build found them (a build that takes the
    // portable paths finds none).
#if CONSOLE_HAVE_SIGPOLL && (!CONSOLE_HAVE_SIGIO || SIGPOLL == SIGIO)
    signals.push_back(SIGPOLL);
#endif
#if CONSOLE_HAVE_SIGPWR
    signals.push_back(SIGPWR);
#endif
#if CONSOLE_HAVE_SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#if CONSOLE_HAVE_SIGRTMIN
    // Linux's real-time signals start at 32; the C library keeps the first
    // of them for itself and starts SIGRTMIN past those, but their default
    // action ends a process all the same.
#ifdef __linux__
    for (int kept = 32; kept < SIGRTMIN; ++kept) signals.push_back(kept);
#endif
    for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) signals.push_back(real_time);
#endif
    return signals;
}

std::vector<FatalCase> fatal_cases() {
    std::vector<FatalCase> cases;
    for (Queue queue : {Queue::empty, Queue::full})
        for (int signal_number : default_fatal_signals()) cases.push_back({signal_number, queue});
    return cases;
}

std::string signal_name(const testing::TestParamInfo<int>& each) {
#if CONSOLE_HAVE_SIGRTMIN
    if (each.param >= SIGRTMIN) return "RTMIN_" + std::to_string(each.param - SIGRTMIN);
#endif
    const char* name = sigabbrev_np(each.param);
    return name != nullptr ? std::string(name) : "SIG" + std::to_string(each.param);
}

INSTANTIATE_TEST_SUITE_P(EachOne, FatalSignal, testing::ValuesIn(fatal_cases()),
                         [](const testing::TestParamInfo<FatalCase>& each) {
                             return signal_name({each.param.signal_number, each.index}) +
                                    (each.param.queue == Queue::full ? "_QueueFull" : "_QueueEmpty");
                         });

// Ctrl+S (here tcflow TCOOFF): every write to the terminal would wait. The
// handler must not: the mode comes back and the program ends all the same.
class StoppedOutput : public testing::TestWithParam<int> {};

TEST_P(StoppedOutput, DoesNotHoldTheHandler) {
    PtySession session(probe, {"stopped-output"});
    start(session);
    ASSERT_TRUE(eventually([&] { return session.terminal_mode().c_cc[VMIN] == 2; }));
    session.send_signal(GetParam());
    EXPECT_EQ(session.wait_exit(), killed_by(GetParam()));
    EXPECT_TRUE(same_flags(session.terminal_mode(), session.mode_at_start()));
}

INSTANTIATE_TEST_SUITE_P(EachOne, StoppedOutput, testing::Values(SIGTERM, SIGINT, SIGHUP), signal_name);

// ---- The program's own handlers ---------------------------------------------------

TEST(OwnHandler, InstalledBeforeIsCalledOnceTheTerminalIsBackAndTheProgramGoesOn) {
    PtySession session(probe, {"before"});
    start(session);
    session.send_signal(SIGUSR1);
    ASSERT_TRUE(session.wait_for("[own handler: line mode]")) << visible(session.output());
    EXPECT_TRUE(eventually([&] { return keys_mode(session.terminal_mode()); }))
        << "the terminal was not taken again after the handler returned";
    session.type("q");
    EXPECT_EQ(session.wait_exit(), exited_with(0));
    expect_terminal_as_found(session);
}

TEST(OwnHandler, InstalledAfterStaysWhenTheLibraryLetsGo) {
    PtySession session(probe, {"after"});
    start(session);
    session.send_signal(SIGTERM);
    ASSERT_TRUE(session.wait_for("[own handler]")) << visible(session.output());
    session.type("q");
    EXPECT_EQ(session.wait_exit(), exited_with(0));
    EXPECT_NE(session.output().find("[after handler kept]"), std::string::npos) << visible(session.output());
    expect_terminal_as_found(session);
}

// ---- A terminal shared with others ---------------------------------------------------

TEST(NonBlockingTerminal, LosesNoOutput) {
    PtySession session(probe, {"non-blocking"});
    ASSERT_TRUE(session.wait_for("[all written]", 30000)) << visible(session.output().substr(0, 2000));
    std::string text = test_support::unix_newlines(test_support::strip_escape_sequences(session.output()));
    std::size_t at = 0;
    for (int line = 0; line < 2000; ++line) {
        std::string wanted = "\nline " + std::to_string(line) + "\n";
        std::size_t found = text.find(wanted, at);
        ASSERT_NE(found, std::string::npos) << "line " << line << " is missing";
        at = found + wanted.size() - 1;
    }
    session.type("q");
    EXPECT_EQ(session.wait_exit(), exited_with(0));
    expect_terminal_as_found(session);
}

// ---- Stopped and continued under job control ------------------------------------------

// How the job is stopped: typed, or a signal from outside.
struct Stop {
    const char* name;
    int signal_number;  // 0: Ctrl+Z typed
};
void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

class JobStop : public testing::TestWithParam<Stop> {};

TEST_P(JobStop, LeavesTheModeAsFoundWhileStoppedAndTakesItBackAfterFg) {
    PtySession session(probe, {"job", "wait"});
    ASSERT_TRUE(session.wait_for("[job ")) << visible(session.output());
    pid_t job = std::atoi(session.output().c_str() + session.output().find("[job ") + 5);
    ASSERT_GT(job, 1);
    start(session);
    for (int round = 0; round < 2; ++round) {
        if (GetParam().signal_number == 0)
            session.type("\x1a");
        else
            ASSERT_EQ(kill(job, GetParam().signal_number), 0);
        ASSERT_TRUE(session.wait_for("[stopped]")) << visible(session.output());
        expect_terminal_as_found(session);
        ASSERT_EQ(kill(session.pid(), SIGUSR1), 0);  // fg
        ASSERT_TRUE(session.wait_for("[fg]")) << visible(session.output());
        EXPECT_TRUE(eventually([&] { return keys_mode(session.terminal_mode()); }))
            << "after fg the terminal's mode did not come back";
    }
    session.type("q");
    EXPECT_EQ(session.wait_exit(), exited_with(0));
    expect_terminal_as_found(session);
}

INSTANTIATE_TEST_SUITE_P(EachWay, JobStop,
                         testing::Values(Stop{"CtrlZ", 0}, Stop{"TSTP", SIGTSTP}, Stop{"TTIN", SIGTTIN},
                                         Stop{"TTOU", SIGTTOU}),
                         [](const testing::TestParamInfo<Stop>& each) { return std::string(each.param.name); });

pid_t start_job(PtySession& session) {
    if (!session.wait_for("[job ")) return -1;
    pid_t job = std::atoi(session.output().c_str() + session.output().find("[job ") + 5);
    if (!session.wait_for("ready") || !keys_mode(session.terminal_mode())) return -1;
    return job;
}

// Ctrl+Z flushes nothing: keys typed before it, not yet read, are read
// after fg.
TEST(TypedAhead, KeysTypedBeforeAStopAreReadAfterFg) {
    PtySession session(probe, {"job", "busy"});
    pid_t job = start_job(session);
    ASSERT_GT(job, 1) << visible(session.output());
    session.type("ab\x1a");
    ASSERT_TRUE(session.wait_for("[stopped]")) << visible(session.output());
    ASSERT_EQ(kill(session.pid(), SIGUSR1), 0);  // fg
    ASSERT_TRUE(session.wait_for("[fg]")) << visible(session.output());
    ASSERT_EQ(kill(job, SIGUSR2), 0);
    EXPECT_TRUE(session.wait_for("[read: ab]")) << visible(session.output());
    session.type("q");
    EXPECT_EQ(session.wait_exit(), exited_with(0));
}

// Keys typed for a program that a signal ends are neither shown once echo
// is back nor left for the shell to run.
TEST(TypedAhead, NothingTypedForAProgramEndedByASignalIsLeftForTheShell) {
    PtySession session(probe, {"job", "busy"});
    pid_t job = start_job(session);
    ASSERT_GT(job, 1) << visible(session.output());
    session.type("secret1\rsecret2");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the terminal takes them in
    ASSERT_EQ(kill(job, SIGTERM), 0);
    EXPECT_TRUE(session.wait_for("[left for the shell: 0]")) << visible(session.output());
    EXPECT_EQ(session.wait_exit(), killed_by(SIGTERM));
    EXPECT_EQ(session.output().find("secret"), std::string::npos) << visible(session.output());
}

}  // namespace
