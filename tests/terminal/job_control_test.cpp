// SPDX-License-Identifier: MIT
// The terminal's states under a real job-control shell: bash, interactive,
// on a pseudo-terminal, its screen replayed in a terminal emulator. For each
// kind of read and each way of leaving and regaining the terminal (stops,
// bg and fg, a stop from outside, a resize), the screen shows the prompt and
// what was typed, no character of a hidden entry is ever on it (checked
// after every piece of output, since a cursor move between letters would
// hide a secret from a look at the bytes), and the keys typed afterwards
// land in the field being read. A program that lends the terminal to
// children of its own (nested, drawing meanwhile, reading a hidden entry
// meanwhile, or to a child that dies leaving it raw) gives each child the
// terminal as the shell had it and has it back afterwards.
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"
#include "tests/support/registry_texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_support::PtySession;
using test_support::visible;
namespace texts = registry_texts;

const std::string registry_program = REGISTRY_PROGRAM;
const std::string demo_program = CONSOLE_DEMO_PROGRAM;
const std::string lending_program = LENDING_PROBE_PROGRAM;
const std::string signal_probe_program = SIGNAL_PROBE_PROGRAM;
const std::string shell_prompt = "[sh]$ ";

// Characters of the hidden entries: none of them is in any text of the
// registry, the shell or the demo, so any of them on screen is a leak.
constexpr char secret_characters[] = "@%^";

enum class Transition {
    stop_fg,
    stop_bg_fg,
    stop_bg_pause_fg,
    stop_bg_sleep_fg,
    stop_from_outside_fg,
    resize_smaller,
    resize_larger
};

const char* name_of(Transition transition) {
    switch (transition) {
    case Transition::stop_fg: return "StopThenFg";
    case Transition::stop_bg_fg: return "StopBgFg";
    case Transition::stop_bg_pause_fg: return "StopBgPauseFg";
    case Transition::stop_bg_sleep_fg: return "StopBgSleepFg";
    case Transition::stop_from_outside_fg: return "TstpFromOutsideThenFg";
    case Transition::resize_smaller: return "ResizeSmaller";
    case Transition::resize_larger: return "ResizeLarger";
    }
    return "?";
}

void PrintTo(Transition transition, std::ostream* out) { *out << name_of(transition); }

// An interactive bash with job control, no startup files and no line
// editing of its own (the terminal's line mode echoes its commands), and
// the emulator following everything written to the terminal.
class ShellSession {
public:
    ShellSession()
        : pty("/bin/bash", {"--norc", "--noprofile", "--noediting", "-i"},
              {"PS1=" + shell_prompt, "LANG=C.UTF-8", "HISTFILE=/dev/null"}) {
        pty.on_output = [this](const std::string& output) { check_screen(output); };
        EXPECT_TRUE(pty.wait_for(shell_prompt)) << visible(pty.output());
    }

    void run(const std::string& program) {
        pty.mark();
        pty.type(program + "\r");
    }

    // The registry started, its menu answered with `choice`.
    void choose(const std::string& choice, const char* prompt, const std::string& prompt_name) {
        run(registry_program);
        expect(texts::utf8(texts::main_prompt), "the menu");
        pty.type(choice + "\r");
        expect(texts::utf8(prompt), prompt_name);
    }

    // Once an account is created: found by `code`, it shows `login`.
    void find_created(const std::string& code, const std::string& login, const std::string& created_how) {
        expect(texts::utf8(texts::created), "created " + created_how);
        expect(texts::utf8(texts::main_prompt), "the menu again");
        pty.type("2\r");
        expect(texts::utf8(texts::lookup_prompt), "the lookup's prompt");
        pty.type(code + "\r");
        expect(texts::utf8(texts::found), "found by the code " + created_how);
        expect(login, "its login");
    }

    // Waits for `text` in what comes next.
    void expect(const std::string& text, const std::string& when) {
        ASSERT_TRUE(pty.wait_for(text)) << when << ": waited for " << visible(text) << " in\n"
                                        << visible(pty.output()) << "\nthe job: " << job_state();
    }

    // The job's state as the system tells it (R, S, T, ...) and what it
    // waits in, for failures.
    std::string job_state() const {
        pid_t job = job_pid();
        if (job <= 0) return "none";
        std::ifstream stat("/proc/" + std::to_string(job) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        std::ifstream wchan("/proc/" + std::to_string(job) + "/wchan");
        std::string waiting;
        wchan >> waiting;
        return state + " in " + waiting;
    }

    // The cursor's row as the emulator shows it, cell by cell, and the
    // cursor's column on it.
    struct CursorRow {
        std::vector<std::uint32_t> characters;
        std::vector<test_support::ShownColours> colours;
        int cursor_column = 0;
    };
    CursorRow cursor_row() const {
        CursorRow row;
        const VTermPos cursor = terminal.cursor();
        for (int column = 0; column < terminal.columns(); ++column) {
            const VTermScreenCell cell = terminal.cell(column, cursor.row);
            row.characters.push_back(cell.chars[0]);
            row.colours.push_back(test_support::shown_colours(cell));
        }
        row.cursor_column = cursor.col;
        return row;
    }

    std::string screen_text() const {
        std::string text;
        for (int row = 0; row < terminal.rows(); ++row) text += terminal.row_text(row) + '\n';
        return text;
    }

    // The program bash runs as a job: its child.
    pid_t job_pid() const {
        std::ifstream children("/proc/" + std::to_string(pty.pid()) + "/task/" + std::to_string(pty.pid()) +
                               "/children");
        pid_t pid = -1;
        children >> pid;
        return pid;
    }

    void resize(int columns, int rows) {
        terminal.catch_up(pty.output());
        terminal.resize(rows, columns);
        pty.resize(columns, rows);
    }

    // Leaves the terminal and takes it back, or resizes it, while a read
    // waits; `shown_again` is what the program shows once it reads again.
    void transition(Transition transition, const std::string& shown_again) {
        pty.mark();
        switch (transition) {
        case Transition::stop_fg:
            stop_with_ctrl_z();
            fg();
            break;
        case Transition::stop_bg_fg:
            stop_with_ctrl_z();
            pty.type("bg\r");
            expect(shell_prompt, "after bg");
            fg();
            break;
        case Transition::stop_bg_pause_fg:
            stop_with_ctrl_z();
            pty.type("bg; sleep 0.5\r");
            expect(shell_prompt, "after bg and a pause");
            fg();
            break;
        case Transition::stop_bg_sleep_fg:  // long enough for the job to stop itself in the background
            stop_with_ctrl_z();
            pty.type("bg; sleep 1\r");
            expect(shell_prompt, "after bg and a second's sleep");
            fg();
            break;
        case Transition::stop_from_outside_fg: {
            pid_t job = job_pid();
            ASSERT_GT(job, 0);
            ::kill(job, SIGTSTP);
            expect(shell_prompt, "after SIGTSTP from outside");
            fg();
            break;
        }
        case Transition::resize_smaller: resize(40, 12); break;
        case Transition::resize_larger: resize(100, 30); break;
        }
        if (!shown_again.empty()) expect(shown_again, std::string("shown again after ") + name_of(transition));
        settle();
    }

    // Lets the program's redrawing land before the next keys.
    void settle() {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pty.wait_for("\x01\x02\x03", 50);  // never written: reads what came
    }

    // Where the program reads keys raw (mode 0), Ctrl+Z is a key like any
    // other, and the stop comes from outside as `kill -TSTP` sends it.
    void stop_with_ctrl_z() {
        if (ctrl_z_is_a_key) {
            ::kill(job_pid(), SIGTSTP);
        } else {
            pty.type("\x1a");
        }
        expect(shell_prompt, "after the stop");
    }

    void fg() {
        pty.mark();
        pty.type("fg\r");
    }

    void check_screen(const std::string& output) {
        terminal.catch_up(output);
        std::string screen = screen_text();
        for (const char* c = secret_characters; *c != '\0'; ++c) {
            if (screen.find(*c) != std::string::npos && !leak_reported) {
                leak_reported = true;
                ADD_FAILURE() << "a character of a hidden entry (" << *c << ") is on the screen:\n" << screen;
            }
        }
    }

    PtySession pty;
    test_support::EmulatedTerminal terminal{25, 80};
    bool leak_reported = false;
    bool ctrl_z_is_a_key = false;
};

class EachTransition : public testing::TestWithParam<Transition> {};

std::string transition_name(const testing::TestParamInfo<Transition>& info) { return name_of(info.param); }

// A visible read: the login typed in two parts around the transition is
// stored whole, as the account found by its code then shows.
TEST_P(EachTransition, AVisibleReadShowsItsLineAgainAndKeepsTheKeys) {
    ShellSession shell;
    shell.choose("1", texts::login_prompt, "the login's prompt");
    shell.pty.type("an");
    shell.settle();
    const ShellSession::CursorRow before = shell.cursor_row();
    shell.transition(GetParam(), "an");
    EXPECT_NE(shell.screen_text().find(texts::login_prompt + std::string("an")), std::string::npos)
        << "the prompt and what was typed, shown again:\n"
        << shell.screen_text();
    // Once, on the cursor's row: that row is, cell by cell, the row shown
    // before, and the cursor is where it was on it.
    const ShellSession::CursorRow after = shell.cursor_row();
    EXPECT_EQ(after.cursor_column, before.cursor_column) << shell.screen_text();
    const std::size_t columns = std::min(before.characters.size(), after.characters.size());
    for (std::size_t column = 0; column < columns; ++column) {
        EXPECT_EQ(after.characters[column], before.characters[column]) << "column " << column << "\n"
                                                                       << shell.screen_text();
        EXPECT_EQ(after.colours[column], before.colours[column]) << "column " << column;
    }
    shell.pty.type("ne\r");
    shell.expect(texts::utf8(texts::password_prompt), "the password's prompt");
    shell.pty.type("@%\r");
    shell.expect(texts::utf8(texts::code_prompt), "the code's prompt");
    shell.pty.type("%@\r");
    shell.find_created("%@", "anne", "with the login typed around the transition");
}

// A hidden read: nothing of it shows, before, during or after; its keys
// typed before and after the transition make one code.
TEST_P(EachTransition, AHiddenReadShowsNothingAndKeepsTheKeys) {
    ShellSession shell;
    shell.choose("1", texts::login_prompt, "the login's prompt");
    shell.pty.type("bia\r");
    shell.expect(texts::utf8(texts::password_prompt), "the password's prompt");
    shell.pty.type("@@\r");
    shell.expect(texts::utf8(texts::code_prompt), "the code's prompt");
    shell.pty.type("%^");
    shell.settle();
    shell.transition(GetParam(), texts::code_prompt);
    shell.pty.type("@%\r");
    shell.find_created("%^@%", "bia", "typed around the transition");
}

// The closing pause: one key after the transition ends the run, and the
// shell gets its terminal back as it had it.
TEST_P(EachTransition, TheClosingPauseEndsOnTheNextKey) {
    ShellSession shell;
    shell.choose("3", texts::pause_prompt, "the pause");
    shell.settle();
    shell.transition(GetParam(), "");
    shell.pty.type("k");
    shell.expect(shell_prompt, "the shell after the pause");
    termios mode = shell.pty.terminal_mode();
    EXPECT_TRUE(mode.c_lflag & ECHO) << "the shell's echo";
    EXPECT_TRUE(mode.c_lflag & ICANON) << "the shell's line mode";
}

// A drawn screen: after the transition the whole screen is drawn again and
// the next key shows on its status line.
TEST_P(EachTransition, ADrawnScreenIsDrawnAgain) {
    ShellSession shell;
    shell.ctrl_z_is_a_key = true;
    shell.run(demo_program);
    shell.expect("q termina", "the demo's status line");
    shell.settle();
    shell.transition(GetParam(), "q termina");
    shell.pty.type("k");
    shell.expect("tecla: 107", "the key on the status line");
    shell.settle();
    if (GetParam() != Transition::resize_smaller) {  // the view follows the cursor, at the bottom
        EXPECT_NE(shell.screen_text().find("Visita guiada"), std::string::npos) << shell.screen_text();
    }
    EXPECT_NE(shell.screen_text().find("tecla: 107"), std::string::npos) << shell.screen_text();
    shell.pty.type("q");
    shell.expect(shell_prompt, "the shell after q");
}

INSTANTIATE_TEST_SUITE_P(UnderBash, EachTransition,
                         testing::Values(Transition::stop_fg, Transition::stop_bg_fg, Transition::stop_bg_pause_fg,
                                         Transition::stop_bg_sleep_fg, Transition::stop_from_outside_fg,
                                         Transition::resize_smaller, Transition::resize_larger),
                         transition_name);

// Stopped, continued by bg and brought back by fg while busy (reading
// nothing), the program finds the shell's mode in force when it next reads
// (fg sends a running job no SIGCONT): its hidden entry still shows nothing
// and gets every key.
TEST(WhileBusy, StoppedThenBgThenFgAHiddenEntryShowsNothing) {
    for (const char* how : {"busy-hidden", "busy-no-echo"}) {
        SCOPED_TRACE(how);
        ShellSession shell;
        shell.run(signal_probe_program + " " + how);
        shell.expect("ready", "the probe started");
        shell.stop_with_ctrl_z();
        shell.pty.type("bg\r");
        shell.expect(shell_prompt, "after bg");
        shell.fg();
        shell.settle();
        const pid_t job = shell.job_pid();
        ASSERT_GT(job, 0);
        ::kill(job, SIGUSR2);
        shell.expect("PIN: ", "the hidden entry's prompt");
        shell.pty.type("@%^@%^\r");
        shell.expect("[hidden: 6]", "the hidden entry read whole");
        EXPECT_FALSE(shell.leak_reported) << shell.screen_text();
    }
}

// ---- Keys typed ahead of a stop or an end --------------------------------------

enum class Leaving { ctrl_z, tstp_from_outside, ctrl_c };
enum class Pace { burst, output_stopped };

struct TypedAhead {
    Leaving leaving;
    Pace pace;
};

std::string typed_ahead_name(const testing::TestParamInfo<TypedAhead>& info) {
    std::string name = info.param.leaving == Leaving::ctrl_z              ? "CtrlZ"
                       : info.param.leaving == Leaving::tstp_from_outside ? "TstpFromOutside"
                                                                          : "CtrlC";
    return name + (info.param.pace == Pace::burst ? "AfterABurst" : "AtHumanPaceWithOutputStopped");
}

void PrintTo(const TypedAhead& typed, std::ostream* out) {
    *out << typed_ahead_name(testing::TestParamInfo<TypedAhead>(typed, 0));
}

class KeysTypedAhead : public testing::TestWithParam<TypedAhead> {};

// Keys typed for the program and not yet read when it stops or ends never
// reach the shell: a stop keeps them for the field being read, an end
// throws them away. A burst is a hidden code typed with the stop in one
// write; at human pace, with the output stopped (Ctrl+S), the login's echo
// waits and the keys pile up in the terminal until the stop.
TEST_P(KeysTypedAhead, NeverReachTheShell) {
    const TypedAhead c = GetParam();
    ShellSession shell;
    shell.choose("1", texts::login_prompt, "the login's prompt");
    std::string stop = c.leaving == Leaving::ctrl_c ? "\x03" : c.leaving == Leaving::ctrl_z ? "\x1a" : "";
    if (c.pace == Pace::burst) {
        shell.pty.type("ada\r");
        shell.expect(texts::utf8(texts::password_prompt), "the password's prompt");
        shell.pty.type("@@\r");
        shell.expect(texts::utf8(texts::code_prompt), "the code's prompt");
        shell.pty.mark();
        shell.pty.type("%^%^" + stop);
    } else {
        shell.pty.type("\x13");  // Ctrl+S: the terminal's output stops
        for (char key : std::string("adam")) {
            shell.pty.type(std::string(1, key));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        shell.pty.mark();
        if (!stop.empty()) shell.pty.type(stop);
    }
    if (c.leaving == Leaving::tstp_from_outside) ::kill(shell.job_pid(), SIGTSTP);
    if (c.pace == Pace::output_stopped) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shell.pty.type("\x11");  // Ctrl+Q: the output goes on
    }
    shell.expect(shell_prompt, "the shell");
    shell.pty.type("echo shell-read:$?\r");
    shell.expect("shell-read:", "the shell's command");
    EXPECT_EQ(shell.pty.output().find("command not found"), std::string::npos) << visible(shell.pty.output());
    if (c.leaving == Leaving::ctrl_c) {
        termios mode = shell.pty.terminal_mode();
        EXPECT_TRUE((mode.c_lflag & ECHO) && (mode.c_lflag & ICANON)) << "the shell's mode";
        return;
    }
    shell.fg();
    shell.expect("registry", "fg");
    shell.settle();
    shell.pty.type("\r");
    if (c.pace == Pace::output_stopped) {
        shell.expect(texts::utf8(texts::password_prompt), "the password's prompt");
        shell.pty.type("@@\r");
        shell.expect(texts::utf8(texts::code_prompt), "the code's prompt");
        shell.pty.type("%^%^\r");
    }
    shell.find_created("%^%^", c.pace == Pace::burst ? "ada" : "adam", "with the keys typed ahead");
}

INSTANTIATE_TEST_SUITE_P(UnderBash, KeysTypedAhead,
                         testing::Values(TypedAhead{Leaving::ctrl_z, Pace::burst},
                                         TypedAhead{Leaving::tstp_from_outside, Pace::burst},
                                         TypedAhead{Leaving::ctrl_c, Pace::burst},
                                         TypedAhead{Leaving::ctrl_z, Pace::output_stopped},
                                         TypedAhead{Leaving::tstp_from_outside, Pace::output_stopped},
                                         TypedAhead{Leaving::ctrl_c, Pace::output_stopped}),
                         typed_ahead_name);

// ---- Lending the terminal ----------------------------------------------------------

// What the lending probe does while the terminal is lent (see
// lending_probe.cpp), and the children it runs meanwhile, in order.
struct LendingCase {
    const char* how;
    std::vector<std::string> children;
};

void PrintTo(const LendingCase& lending, std::ostream* out) { *out << lending.how; }

std::string lending_name(const testing::TestParamInfo<LendingCase>& info) {
    std::string name = info.param.how;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

class EachLending : public testing::TestWithParam<LendingCase> {};

// Each child finds the terminal as the shell had it: its own echo and
// line editing (read with tcgetattr, and said by the child, which reads a
// line the terminal edits), the terminal's colours and a visible cursor.
// Afterwards the program has the terminal again: no echo or line editing
// of the terminal's own while it reads, its line shown once, and at the
// end the shell gets the terminal as it had it.
TEST_P(EachLending, EveryChildFindsTheTerminalAsFoundAndTheProgramGetsItBack) {
    const LendingCase c = GetParam();
    ShellSession shell;
    shell.run(lending_program + " " + c.how);
    shell.expect("LOGIN: ", "the login's prompt");
    shell.pty.type("eva\r");
    for (const std::string& child : c.children) {
        if (child == "after-entry") {
            shell.expect("PIN: ", "the hidden entry's prompt, while lent");
            shell.settle();
            shell.pty.type("@%^@%\r");
            shell.expect("[entry of 5]", "the entry, ended by Enter");
        }
        shell.expect("[" + child + ": ", "the child " + child);
        shell.expect("]", "the child's mode");
        const std::string& output = shell.pty.output();
        const std::size_t said = output.rfind("[" + child + ": ");
        EXPECT_EQ(output.substr(said, output.find(']', said) - said + 1), "[" + child + ": echo line]");
        EXPECT_EQ(shell.terminal.pen(), test_support::ShownColours{}) << child << ": the terminal's colours";
        EXPECT_TRUE(shell.terminal.cursor_visible()) << child << ": the cursor shows";
        if (child == "dying") continue;  // it leaves the terminal raw and dies
        const termios mode = shell.pty.terminal_mode();
        EXPECT_TRUE((mode.c_lflag & ECHO) && (mode.c_lflag & ICANON) && (mode.c_iflag & ICRNL))
            << child << ": the terminal's own mode, read with tcgetattr";
        shell.pty.type("ok\r");
        shell.expect("[" + child + " read: ok]", "the child's line, edited by the terminal");
    }
    shell.expect("AGAIN: ", "the program's prompt after the lending");
    shell.settle();
    const termios mode = shell.pty.terminal_mode();
    EXPECT_FALSE(mode.c_lflag & (ECHO | ICANON)) << "the program's mode while it reads";
    EXPECT_TRUE((mode.c_lflag & ISIG) && (mode.c_oflag & OPOST)) << "the found mode's signals and output";
    shell.pty.type("done\r");
    shell.expect("[got: done]", "the line read after the lending");
    EXPECT_NE(shell.screen_text().find("AGAIN: done "), std::string::npos) << "the line shown once:\n"
                                                                           << shell.screen_text();
    shell.expect(shell_prompt, "the shell after the program");
    const termios left = shell.pty.terminal_mode();
    EXPECT_TRUE((left.c_lflag & ECHO) && (left.c_lflag & ICANON) && (left.c_oflag & OPOST)) << "the shell's mode";
}

INSTANTIATE_TEST_SUITE_P(UnderBash, EachLending,
                         testing::Values(LendingCase{"nested", {"outer", "inner", "after-inner"}},
                                         LendingCase{"drawing", {"after-drawing"}},
                                         LendingCase{"hidden", {"before-entry", "after-entry"}},
                                         LendingCase{"raw", {"dying"}}),
                         lending_name);

}  // namespace
