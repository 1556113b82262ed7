// SPDX-License-Identifier: MIT
#include "soak/session.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <fstream>

#include "soak/report_text.hpp"

namespace soak {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after_ms(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// One look at the terminal, without waiting for a change; Settle::none matches no case and holds
// at once. key_read asks for more than key_mode: ISIG must be off as well as ICANON, and the
// program must be asleep.
bool mode_is(Session& session, Settle settle) {
    termios mode = session.pty->terminal_mode();
    if (settle == Settle::echo_off) return !(mode.c_lflag & ECHO);
    if (settle == Settle::key_mode) return !(mode.c_lflag & ICANON);
    if (settle == Settle::key_read) {
        // Blocked in its read, in the mode of that read, twice in a row.
        for (int look = 0; look < 2; ++look) {
            // The second look comes a few milliseconds later, so a program that slept only in
            // passing is likely to be caught moving on.
            if (look > 0) pump(session, 3);
            mode = session.pty->terminal_mode();
            if ((mode.c_lflag & (ICANON | ISIG)) || process_state(session.program_pid) != 'S') return false;
        }
    }
    return true;
}

}  // namespace

void problem(Session& session, std::string text) { session.outcome.problems.push_back(std::move(text)); }

void pump(Session& session, int ms) {
    // The text is one no program is expected to write, so the wait lasts its full time and serves
    // only to read output.
    session.pty->wait_for("\x01\x02 not written by anyone \x02\x01", ms);
    if (session.pty->output().size() > output_limit_bytes) {
        throw std::runtime_error("the program wrote over " + std::to_string(output_limit_bytes >> 20) + " MiB");
    }
}

bool await(Session& session, const std::string& text, std::size_t& from, int timeout_ms) {
    auto deadline = after_ms(timeout_ms);
    for (;;) {
        // Each round searches again from the same place in the whole output, so a text that
        // arrives in two pieces is still found.
        std::string::size_type at = session.pty->output().find(text, from);
        if (at != std::string::npos) {
            from = at + text.size();
            return true;
        }
        // Checked after the search, so a text read by the last pump still counts even if the time
        // has run out.
        if (Clock::now() > deadline) return false;
        // Under job control this is the parent, not the program: the job may be gone while its
        // parent still has a note to write.
        char state = process_state(session.pty->pid());
        if (state == 'Z' || state == '?') {
            // Gone: what it wrote is all there is, once it is read.
            pump(session, 50);
            at = session.pty->output().find(text, from);
            if (at == std::string::npos) return false;
            from = at + text.size();
            return true;
        }
        pump(session, 5);
    }
}

char process_state(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return '?';
    // The process name stands in brackets and may itself hold spaces or brackets, so the last ')'
    // ends it. In "42 (a) b) S 1" that is at index 8, and the state letter is at 10.
    std::string::size_type name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size()) return '?';
    return line[name_end + 2];
}

std::string program_state(Session& session) {
    std::string state = "process state " + std::string(1, process_state(session.program_pid));
    std::ifstream wchan("/proc/" + std::to_string(session.program_pid) + "/wchan");
    std::string waiting;
    if (std::getline(wchan, waiting) && !waiting.empty()) state += " in " + waiting;
    termios mode = session.pty->terminal_mode();
    return state + ", c_lflag " + flags(mode.c_lflag) + ", c_iflag " + flags(mode.c_iflag);
}

bool wait_for_mode(Session& session, Settle settle) {
    auto deadline = after_ms(settle_timeout_ms);
    while (!mode_is(session, settle)) {
        if (Clock::now() > deadline) return false;
        pump(session, 2);
    }
    return true;
}

bool wait_for_flags(Session& session, const termios& wanted) {
    auto deadline = after_ms(settle_timeout_ms);
    for (;;) {
        termios mode = session.pty->terminal_mode();
        // Only the local and input flags are compared; a difference in the other fields of termios
        // goes unnoticed.
        if (mode.c_lflag == wanted.c_lflag && mode.c_iflag == wanted.c_iflag) return true;
        if (Clock::now() > deadline) return false;
        pump(session, 2);
    }
}

bool wait_until_waiting(Session& session, int at_least_ms) {
    // Without this first pause, the sleep the program was in before the signal could be taken for
    // its return to waiting.
    pump(session, at_least_ms);
    auto deadline = after_ms(settle_timeout_ms);
    for (;;) {
        char state = process_state(session.program_pid);
        // A program that has gone also ends the wait with true, so false means only that time ran
        // out, for instance with the program still running or stopped.
        if (state == 'S' || state == 'Z' || state == '?') return true;
        if (Clock::now() > deadline) return false;
        pump(session, 2);
    }
}

}  // namespace soak

namespace soak {

bool ask_parent(Session& session, int signal_number, const std::string& note) {
    if (!session.script.job_control) {
        problem(session, "the script asked for the job-control parent in a session without one");
        return false;
    }
    if (kill(session.pty->pid(), signal_number) != 0) {
        problem(session, "could not signal the job-control parent: " + std::string(std::strerror(errno)));
        return false;
    }
    // Searching from notes_from keeps an earlier note with the same text from answering this
    // request.
    if (await(session, note, session.notes_from, show_timeout_ms)) return true;
    problem(session, "the job-control parent never wrote " + note);
    return false;
}

}  // namespace soak
