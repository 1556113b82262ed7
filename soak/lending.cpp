// SPDX-License-Identifier: MIT
#include "soak/lending.hpp"

#include <chrono>
#include <memory>

#include "soak/checks.hpp"
#include "soak/report_text.hpp"

namespace soak {

namespace {

using Clock = std::chrono::steady_clock;

// The lender starts each prompt at column 1 of a row of the window, whose
// left edge is the terminal's: a prompt shown whole starts a row there.
bool row_starts_with(const test_support::EmulatedTerminal& terminal, const std::string& text) {
    for (int row = 0; row < terminal.rows(); ++row) {
        if (terminal.row_text(row, ' ').starts_with(text)) return true;
    }
    return false;
}

// The rows that hold anything, numbered from 1, for a report.
std::string shown_rows(const test_support::EmulatedTerminal& terminal) {
    std::string text;
    for (int row = 0; row < terminal.rows(); ++row) {
        std::string shown = terminal.row_text(row, '?');
        // On a row of blanks alone find_last_not_of returns npos, and npos + 1 wraps to 0, so the
        // whole row is erased and then left out.
        shown.erase(shown.find_last_not_of(' ') + 1);
        if (!shown.empty()) text += "\n      " + std::to_string(row + 1) + ": " + shown;
    }
    return text;
}

// Both flags must be off: a mode with either ECHO or ICANON still set does not count.
bool library_mode(const termios& mode) { return !(mode.c_lflag & (ECHO | ICANON)); }

}  // namespace

void watch_lender_screen(Session& session) {
    // A screen the session already has is kept, with what it shows. show_on_screen uses the
    // pointer unchecked, so one must exist before it runs.
    if (!session.screen) session.screen = std::make_unique<test_support::EmulatedTerminal>(25, 80);
}

bool show_on_screen(Session& session, const Step& step) {
    auto deadline = Clock::now() + std::chrono::milliseconds(show_timeout_ms);
    for (;;) {
        // The look at the screen comes before the deadline and the process state, so a prompt
        // already in the output counts even if the program has since ended.
        session.screen->catch_up(session.pty->output());
        if (row_starts_with(*session.screen, step.text)) return true;
        char state = process_state(session.pty->pid());
        if (Clock::now() > deadline || state == 'Z' || state == '?') break;
        pump(session, 5);
    }
    problem(session, "no row of the screen started with " + shown_bytes(step.text, false) + " (" +
                         program_state(session) + "); its rows:" + shown_rows(*session.screen));
    return false;
}

bool check_lent(Session& session, const Step& step) {
    // The step's text only words the report: "child 3 runs" becomes "while child 3 runs". The
    // return value is true whatever the check finds.
    check_terminal_as_found(session, "while " + step.text);
    return true;
}

bool await_library_mode(Session& session) {
    auto deadline = Clock::now() + std::chrono::milliseconds(settle_timeout_ms);
    // The mode is read afresh each round and tested before the deadline, so one already in place
    // passes without a wait.
    while (!library_mode(session.pty->terminal_mode())) {
        if (Clock::now() > deadline) {
            problem(session, "at its read the library's mode never came (" + program_state(session) + ")");
            return false;
        }
        pump(session, 2);
    }
    return true;
}

}  // namespace soak
