// SPDX-License-Identifier: MIT
#include "soak/job_control.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "soak/checks.hpp"
#include "soak/program_texts.hpp"
#include "soak/report_text.hpp"

namespace soak {

bool orphan_stop(Session& session, const Step& step) {
    if (!wait_for_mode(session, step.settle)) {
        problem(session,
                std::string("before Ctrl+Z the terminal's mode never changed: waited") + settle_name(step.settle));
        return false;
    }
    termios before = session.pty->terminal_mode();
    session.pty->type("\x1a");
    if (!wait_until_waiting(session, 20)) {
        problem(session, "after Ctrl+Z with no job control it never went back to waiting for input (state " +
                             std::string(1, process_state(session.program_pid)) + ")");
        return false;
    }
    if (!wait_for_flags(session, before)) {
        problem(session, "after Ctrl+Z with no job control the terminal's mode did not come back (c_lflag before " +
                             flags(before.c_lflag) + ", c_iflag before " + flags(before.c_iflag) + "; now " +
                             program_state(session) + ")");
    }
    return true;
}

namespace {

// bg: the job goes on without the terminal's foreground. Once it reads the
// terminal or changes its mode, the terminal stops it (SIGTTIN, SIGTTOU);
// it may also wait where it is, which a program in the background may do.
// Either way the terminal must be as the shell had it.
bool continue_in_background(Session& session, bool fg_at_once) {
    if (!ask_parent(session, SIGUSR2, job_backgrounded)) return false;
    if (fg_at_once) return true;
    if (await(session, job_stopped, session.notes_from, background_look_ms)) {
        check_terminal_as_found(session, "stopped again in the background");
        return true;
    }
    char state = process_state(session.program_pid);
    if (state == 'Z' || state == '?') {
        problem(session, "in the background it ended instead of waiting for the terminal");
        return false;
    }
    check_terminal_as_found(session, "running in the background");
    return true;
}

bool wait_until_stopped(Session& session) {
    for (int waited = 0; waited < show_timeout_ms; waited += 2) {
        if (process_state(session.program_pid) == 'T') return true;
        usleep(2000);
    }
    return false;
}

}  // namespace

bool stop_and_resume(Session& session, const Step& step) {
    if (!wait_for_mode(session, step.settle)) {
        problem(session,
                std::string("before the stop the terminal's mode never changed: waited") + settle_name(step.settle));
        return false;
    }
    termios before = session.pty->terminal_mode();
    if (step.value) {
        session.pty->type("\x1a");
    } else if (kill(session.program_pid, SIGTSTP) != 0) {
        problem(session, std::string("could not send SIGTSTP: ") + std::strerror(errno));
        return false;
    }
    // The terminal takes typed bytes in its own time: a Ctrl+S typed just
    // before a SIGTSTP from outside may be taken only once the program has
    // given back the mode it found, with IXON, and then holds the
    // job-control parent's note. Ctrl+Q, as a person would.
    if (!step.value && (session.pty->mode_at_start().c_iflag & IXON) && wait_until_stopped(session))
        session.pty->type("\x11");
    if (!await(session, job_stopped, session.notes_from, show_timeout_ms)) {
        problem(session, "it did not stop");
        return false;
    }
    check_terminal_as_found(session, "while stopped");
    if (step.background && !continue_in_background(session, step.fg_at_once)) return false;
    if (kill(session.pty->pid(), SIGUSR1) != 0) {
        problem(session, std::string("could not ask the job-control parent for fg: ") + std::strerror(errno));
        return false;
    }
    if (!await(session, job_resumed, session.notes_from, show_timeout_ms)) {
        problem(session, "the job-control parent did not resume it");
        return false;
    }
    if (!wait_until_waiting(session, 1)) {
        problem(session, "after fg it never went back to waiting for input (state " +
                             std::string(1, process_state(session.program_pid)) + ")");
        return false;
    }
    if (step.settle != Settle::none && !wait_for_flags(session, before)) {
        termios now = session.pty->terminal_mode();
        problem(session, "after fg the terminal's mode did not come back (c_lflag " + flags(now.c_lflag) + ", before " +
                             flags(before.c_lflag) + ")");
    }
    return true;
}

}  // namespace soak
