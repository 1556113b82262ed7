// SPDX-License-Identifier: MIT
#include "soak/session_runner.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include <gtest/gtest.h>

#include "soak/checks.hpp"
#include "soak/job_control.hpp"
#include "soak/lending.hpp"
#include "soak/program_texts.hpp"
#include "soak/reading_held.hpp"
#include "soak/report_text.hpp"
#include "soak/standard_input.hpp"
#include "soak/terminal_faults.hpp"

namespace soak {

namespace {

using test_support::PtySession;

// One list for the whole process: the listener fills it, perform looks at it after typing, and
// run_script empties it at the start and copies it into the outcome at the end.
std::vector<std::string> harness_failures;

class FailureCollector : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.failed()) harness_failures.emplace_back(result.message());
    }
};

std::string self_path() {
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the length it returns.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) throw std::system_error(errno, std::generic_category(), "readlink /proc/self/exe");
    return std::string(path, static_cast<std::size_t>(length));
}

const std::string& program_of(Target target) {
    switch (target) {
    case Target::registry: return registry_program;
    case Target::demo: return demo_program;
    default: return lender_program;
    }
}

void start(Session& session) {
    const Script& script = session.script;
    std::vector<std::string> environment;
    if (script.utf8_locale) environment.push_back("LANG=C.UTF-8");
    const std::string& program = program_of(script.target);
    // This branch comes first, so such a session uses neither script.job_control nor
    // script.arguments, and no screen watch is set up here.
    if (script.input != StandardInput::terminal) {
        session.pty =
            std::make_unique<PtySession>(input_shell(), input_shell_arguments(script.input, program), environment);
        session.program_pid = session.pty->pid();
        return;
    }
    if (!script.job_control) {
        session.pty = std::make_unique<PtySession>(program, script.arguments, environment);
        session.program_pid = session.pty->pid();
        watch_screen_for_secrets(session);
        if (script.target == Target::lender) watch_lender_screen(session);
        return;
    }
    // This same executable is started again in its job-control role, with the program's path and
    // then the program's own arguments after the flag.
    std::vector<std::string> arguments{"--job-control", program};
    arguments.insert(arguments.end(), script.arguments.begin(), script.arguments.end());
    session.pty = std::make_unique<PtySession>(self_path(), arguments, environment);
    watch_screen_for_secrets(session);
    if (script.target == Target::lender) watch_lender_screen(session);
    // The second wait, for the closing bracket, makes sure the whole process number has been read;
    // otherwise 4321 might be parsed from a note that had only got as far as 43.
    if (!await(session, job_started, session.notes_from, show_timeout_ms) ||
        !await(session, "]", session.notes_from, show_timeout_ms)) {
        throw std::runtime_error("the job-control parent did not start the job");
    }
    const std::string& output = session.pty->output();
    // atol stops at the first character that is not a digit, so "4321]" gives 4321. The search
    // starts from the beginning of the output because notes_from is already past the note.
    session.program_pid = static_cast<pid_t>(std::atol(output.c_str() + output.find(job_started) + job_started.size()));
    // Never 0 or -1, which kill() reads as whole groups of processes.
    if (session.program_pid <= 1) throw std::runtime_error("the job-control parent named no job");
}

// Waits for the end, reading all the program writes (bounded by pump);
// past exit_timeout_ms the harness kills it and reports the time out.
void finish(Session& session) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(exit_timeout_ms);
    for (;;) {
        // Looking in /proc does not reap the process, so its exit status is still there for
        // wait_exit.
        char state = process_state(session.pty->pid());
        if (state == 'Z' || state == '?' || std::chrono::steady_clock::now() > deadline) break;
        pump(session, 20);
    }
    // The loop above has done the waiting, so a short bound is enough here.
    session.outcome.status = session.pty->wait_exit(100);
    // Set before the checks: should one of them throw, run_script must not call abandon, which
    // would signal a process number that has already been waited for.
    session.ended = true;
    check_exit_status(session);
    check_terminal_as_found(session, "at the end");
    check_no_secret_shows(session);
    check_input_message(session);
}

// A step failed: the program and its job-control parent go.
void abandon(Session& session) {
    // program_pid stays -1 until start has learned the number, and kill would read that as every
    // process it may signal.
    if (session.program_pid > 1) {
        // The negative number reaches the program's whole process group, children included; the
        // second kill reaches the program itself when it leads no group. Either may fail
        // harmlessly, so the results are not looked at.
        kill(-session.program_pid, SIGKILL);
        kill(session.program_pid, SIGKILL);
    }
    // A job can be in a process group of its own, which this signal to the parent's group would
    // miss, hence the separate kills above.
    kill(-session.pty->pid(), SIGKILL);
    session.outcome.status = session.pty->wait_exit(exit_timeout_ms);
    session.ended = true;
}

bool send_signal(Session& session, int signal_number) {
    // Success means only that the signal could be sent, not that the program has acted on it;
    // later steps find that out.
    if (kill(session.program_pid, signal_number) == 0) return true;
    problem(session, "could not send " + signal_name(signal_number) + ": " + std::strerror(errno));
    return false;
}

// False when the session cannot go on.
bool perform(Session& session, const Step& step) {
    switch (step.kind) {
    case Step::Kind::show:
        if (await(session, step.text, session.screens_from, show_timeout_ms)) return true;
        // The program's state and the terminal's mode go into the report to help tell a program
        // waiting for input from one that is busy or stopped.
        problem(session, "never showed " + shown_bytes(step.text, false) + " (" + program_state(session) + ")");
        return false;
    // A failure to type is reported through GoogleTest, so the list the listener fills is what
    // tells whether the session can go on.
    case Step::Kind::type: session.pty->type(step.text); return harness_failures.empty();
    // A plain sleep would leave the output unread, and a program writing a lot could block on the
    // full terminal.
    case Step::Kind::sleep: pump(session, step.value); return true;
    case Step::Kind::signal: return send_signal(session, step.value);
    case Step::Kind::settle:
        if (wait_for_mode(session, step.settle)) return true;
        problem(session, std::string("the terminal's mode never changed: waited") + settle_name(step.settle));
        return false;
    case Step::Kind::resize:
        // What was written so far was laid out for the old size, so the replayed screen takes it
        // in before it changes size. Note the order of arguments: the screen takes rows first, the
        // pseudo-terminal columns first.
        if (session.screen) {
            session.screen->catch_up(session.pty->output());
            session.screen->resize(step.rows, step.value);
        }
        session.pty->resize(step.value, step.rows);
        return true;
    case Step::Kind::orphan_stop: return orphan_stop(session, step);
    case Step::Kind::stop: return stop_and_resume(session, step);
    case Step::Kind::stop_output: return stop_output(session, step);
    case Step::Kind::resume_output: return resume_output(session);
    case Step::Kind::non_blocking: return set_non_blocking(session);
    case Step::Kind::hold_reading: return hold_reading(session, step);
    case Step::Kind::show_on_screen: return show_on_screen(session, step);
    case Step::Kind::check_lent: return check_lent(session, step);
    case Step::Kind::library_mode: return await_library_mode(session);
    // finish records what it finds as problems in the outcome, so the step itself does not fail.
    case Step::Kind::end: finish(session); return true;
    }
    return true;
}

}  // namespace

void collect_harness_failures() {
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    // Release hands the printer over to the caller, which must delete it; Append then gives the
    // new listener to GoogleTest. A second call would append a second collector, and each failure
    // would be listed twice.
    delete listeners.Release(listeners.default_result_printer());
    listeners.Append(new FailureCollector);
}

Outcome run_script(const Script& script, bool verbose) {
    harness_failures.clear();
    Session session{.script = script};
    try {
        // Looked at only between steps, so a step already under way runs on to its own bound and a
        // session can last somewhat longer than the limit.
        auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(session_limit_ms);
        start(session);
        for (const Step& step : script.steps) {
            if (std::chrono::steady_clock::now() > limit) {
                problem(session, "the session ran past " + std::to_string(session_limit_ms / 1000) + " s");
                break;
            }
            if (verbose) std::cout << "  > " << describe(step) << std::endl;
            if (!perform(session, step)) break;
        }
    } catch (const std::exception& error) {
        problem(session, std::string("the harness failed: ") + error.what());
    }
    // Reached with the session not ended after a failed step, an exception, the time limit, or a
    // script with no end step. If the pseudo-terminal was never created there is nothing to kill.
    if (session.pty && !session.ended) abandon(session);
    // Copied only now, so that failures reported while abandon waits for the exit are included.
    for (const std::string& failure : harness_failures) problem(session, "the harness: " + failure);
    // The output belongs to the pseudo-terminal session, so it is saved before the reset below
    // destroys that.
    if (session.pty) session.outcome.output = session.pty->output();
    session.pty.reset();
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // output, up to megabytes, would be copied.
    return std::move(session.outcome);
}

}  // namespace soak
