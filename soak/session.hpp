// SPDX-License-Identifier: MIT
#pragma once

// A session under way: one program at its pseudo-terminal, with where the
// soak has got to in what it wrote, and the waits every step is made of.
// Every wait is bounded: a wait that passes its bound is a fault of the
// program (it hung, or never showed what it had to), not slowness of a busy
// machine.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>
#include <termios.h>

#include "soak/script.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/pty_session.hpp"

namespace soak {

inline constexpr int show_timeout_ms = 8000;
inline constexpr int exit_timeout_ms = 10000;
inline constexpr int settle_timeout_ms = 4000;
// A program stopped and sent to the background may stay there without
// touching its terminal (waiting in poll is allowed there): how long to look.
inline constexpr int background_look_ms = 400;
// A session past either bound is ended and reported, so that neither the
// soak's time nor its memory can run away with one session.
inline constexpr int session_limit_ms = 90000;
inline constexpr std::size_t output_limit_bytes = 32u << 20;

struct Outcome {
    std::vector<std::string> problems;
    std::string output;
    test_support::ExitStatus status;
    // Faults the script chose that the terminal's mode turned into others
    // when the session ran (Ctrl+S with IXON off).
    Tags tags_added = 0;
    Tags tags_dropped = 0;
};

struct Session {
    const Script& script;
    std::unique_ptr<test_support::PtySession> pty{};
    // What the terminal shows, replayed after every piece of output: a
    // secret must never be on it, whatever cursor moves the bytes hold.
    std::unique_ptr<test_support::EmulatedTerminal> screen{};
    bool secret_on_screen = false;  // reported once
    pid_t program_pid = -1;         // the program, also when it runs as a job
    std::size_t screens_from = 0;   // where the next screen of the program is looked for
    std::size_t notes_from = 0;     // where the next note of the job-control parent is
    bool ended = false;
    bool output_stopped = false;  // and not resumed: nothing more can reach the terminal
    Outcome outcome{};
};

void problem(Session& session, std::string text);

// Reads what the program writes for `ms`, so it never blocks on a full
// terminal. Throws once the program has written more than output_limit_bytes.
void pump(Session& session, int ms);

// Waits until `text` shows at or after `from`, then moves `from` past it.
// The program's screens and the job-control parent's notes are followed
// apart: a note can land after a screen that the next step waits for.
bool await(Session& session, const std::string& text, std::size_t& from, int timeout_ms);

// The state letter of a process in /proc: R, S, T, Z...; '?' once it is gone.
char process_state(pid_t pid);

// For reports: where the program is and the terminal's mode.
std::string program_state(Session& session);

bool wait_for_mode(Session& session, Settle settle);
bool wait_for_flags(Session& session, const termios& wanted);

// Waits until the program, having taken a signal, is back waiting for
// input, as a person would before typing on.
bool wait_until_waiting(Session& session, int at_least_ms);

// Sends a command signal to the job-control parent and waits for its note.
bool ask_parent(Session& session, int signal_number, const std::string& note);

}  // namespace soak
