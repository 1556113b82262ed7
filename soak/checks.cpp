// SPDX-License-Identifier: MIT
#include "soak/checks.hpp"

#include <cctype>
#include <sstream>
#include <vector>

#include "soak/report_text.hpp"

namespace soak {

namespace {

std::string last_sgr(const std::string& output) {
    std::vector<std::string> sequences = test_support::sgr_sequences(output);
    return sequences.empty() ? std::string() : sequences.back();
}

// Output with no colour sequence at all counts as default, since nothing was changed. Otherwise
// only the last sequence decides, and it must be a plain reset.
bool colours_are_default(const std::string& output) {
    std::string last = last_sgr(output);
    return last.empty() || last == "\x1b[0m" || last == "\x1b[m";
}

// Each run of 8 letters and digits in a secret, and the whole secret: any
// of them in the output means it was echoed, whole or in part.
std::vector<std::string> probes(const std::string& secret) {
    std::vector<std::string> found{secret};
    std::size_t at = 0;
    while (at < secret.size()) {
        std::size_t run = at;
        while (run < secret.size() && std::isalnum(static_cast<unsigned char>(secret[run]))) ++run;
        // Chunks do not overlap, and a remainder under 8 is dropped: a run of 19 gives chunks at 0
        // and 8, and its last 3 characters are covered only by the whole secret.
        for (std::size_t chunk = at; chunk + 8 <= run; chunk += 8) found.push_back(secret.substr(chunk, 8));
        // Steps over the byte that ended the run, so the loop advances even when the run is empty.
        at = run + 1;
    }
    return found;
}

// What a terminal shows once it has been given every byte written so far:
// the colours the next text would take, and the cursor. A write cut short
// by a signal may end in the middle of a sequence; a terminal, unlike a
// search of the bytes for the last SGR, takes the next ESC as a new start.
void check_shown_as_found(Session& session, const std::string& when) {
    test_support::EmulatedTerminal terminal(25, 80);
    terminal.catch_up(session.pty->output());
    if (terminal.pen() != test_support::ShownColours{}) {
        problem(session, when + ": the terminal would write in colour (foreground " +
                             std::to_string(terminal.pen().foreground) + ", background " +
                             std::to_string(terminal.pen().background) + ")");
    }
    if (!terminal.cursor_visible()) problem(session, when + ": the cursor is left hidden");
    if (terminal.cursor_shape() != VTERM_PROP_CURSORSHAPE_BLOCK)
        problem(session, when + ": the cursor is left in shape " + std::to_string(terminal.cursor_shape()));
}

}  // namespace

void check_terminal_as_found(Session& session, const std::string& when) {
    termios now = session.pty->terminal_mode();
    termios start = session.pty->mode_at_start();
    if (now.c_lflag != start.c_lflag || now.c_iflag != start.c_iflag) {
        problem(session, when + ": the terminal's mode is not as found (c_lflag " + flags(now.c_lflag) + ", found " +
                             flags(start.c_lflag) + "; c_iflag " + flags(now.c_iflag) + ", found " +
                             flags(start.c_iflag) + ")");
    }
    const std::string& output = session.pty->output();
    if (session.output_stopped) return;
    if (!colours_are_default(output)) {
        problem(session,
                when + ": the terminal is left in colour (last SGR " + test_support::visible(last_sgr(output)) + ")");
    }
    check_shown_as_found(session, when);
}

void check_exit_status(Session& session) {
    test_support::ExitStatus got = session.outcome.status;
    got.timed_out = false;
    if (session.outcome.status.timed_out || !(got == session.script.expected)) {
        std::ostringstream text;
        text << "it " << session.outcome.status << ", expected: " << session.script.expected;
        problem(session, text.str());
    }
}

void check_no_secret_shows(Session& session) {
    const std::string& output = session.pty->output();
    for (const std::string& secret : session.script.secrets) {
        for (const std::string& probe : probes(secret)) {
            std::string::size_type at = output.find(probe);
            if (at == std::string::npos) continue;
            problem(session, "the secret " + shown_bytes(secret) + " shows in the output at byte " +
                                 std::to_string(at) +
                                 (probe.size() < secret.size() ? " (its part " + probe + ")" : ""));
            // One report per secret is enough; the whole secret is the first probe, so a full echo
            // is reported as such.
            break;
        }
    }
}

namespace {

// Rows are joined with no separator, so a secret that wraps at the right edge is still found in
// one piece.
std::string screen_text(const test_support::EmulatedTerminal& terminal) {
    std::string text;
    for (int row = 0; row < terminal.rows(); ++row) text += terminal.row_text(row, ' ');
    return text;
}

}  // namespace

void watch_screen_for_secrets(Session& session) {
    if (session.script.secrets.empty()) return;
    session.screen = std::make_unique<test_support::EmulatedTerminal>(25, 80);
    // The callback holds a reference to the session, which must therefore stay at its address
    // while output can still arrive.
    session.pty->on_output = [&session](const std::string& output) {
        if (session.secret_on_screen) return;
        session.screen->catch_up(output);
        const std::string shown = screen_text(*session.screen);
        for (const std::string& secret : session.script.secrets) {
            for (const std::string& probe : probes(secret)) {
                if (probe.empty() || shown.find(probe) == std::string::npos) continue;
                session.secret_on_screen = true;
                problem(session, "the secret " + shown_bytes(secret) + " is on the emulated screen after byte " +
                                     std::to_string(output.size()));
                return;
            }
        }
    };
}

}  // namespace soak
