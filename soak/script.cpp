// SPDX-License-Identifier: MIT
#include "soak/script.hpp"

#include <csignal>
#include <cstring>
#include <iterator>
#include <sstream>

#include "soak/report_text.hpp"

namespace soak {

// Puts a script into words for the reports and supplies the list of fatal signals, whose order the
// summary's rows follow. describe(Script) writes a heading, the arguments if there are any, a line
// for each step through describe(Step), and the expected status. The step lines take their wording
// from signal_name, settle_name and shown_bytes. The one thing shared between calls is the signal
// list, which is constant once built.
const char* target_name(Target target) {
    switch (target) {
    case Target::registry: return "registry";
    case Target::demo: return "console-demo";
    default: return "soak-lender";
    }
}

const std::vector<int>& fatal_signals() {
    // Built on the first call and shared from then on, so the reference stays good. It is filled
    // at run time because SIGRTMIN and SIGRTMAX are function calls under glibc, not constants.
    static const std::vector<int> signals = [] {
        std::vector<int> all(std::begin(posix_fatal_signals), std::end(posix_fatal_signals));
#ifdef __linux__
        all.insert(all.end(), {SIGSTKFLT, SIGPWR, SIGPOLL});
        // 32 and 33 under glibc: the kernel ends a process by them as by any
        // real-time signal, though the C library's own calls refuse them.
        for (int signal_number = 32; signal_number < SIGRTMIN; ++signal_number) all.push_back(signal_number);
        // Both ends are included: with SIGRTMIN at 34 and SIGRTMAX at 64, the usual values under
        // glibc, this adds 31 signals after the 32 and 33 of the loop above.
        for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) all.push_back(signal_number);
#endif
        return all;
    }();
    return signals;
}

std::string signal_name(int signal_number) {
#ifdef __linux__
    // Real-time signals are named by their distance from SIGRTMIN: where that is 34, signal 37 is
    // SIGRTMIN+3.
    if (signal_number == SIGRTMIN) return "SIGRTMIN";
    if (signal_number == SIGRTMAX) return "SIGRTMAX";
    if (signal_number > SIGRTMIN && signal_number < SIGRTMAX)
        return "SIGRTMIN+" + std::to_string(signal_number - SIGRTMIN);
#endif
    // sigabbrev_np, a GNU extension, gives "INT" for SIGINT and null for a number it has no name
    // for, which then falls through to the plain "signal 32" form.
    if (const char* abbreviation = sigabbrev_np(signal_number)) return std::string("SIG") + abbreviation;
    return "signal " + std::to_string(signal_number);
}

const char* input_name(StandardInput input) {
    switch (input) {
    case StandardInput::closed: return "standard input closed (<&-)";
    case StandardInput::directory: return "a directory as standard input (< /)";
    case StandardInput::dev_null: return "/dev/null as standard input";
    case StandardInput::ended_pipe: return "a pipe that ends at once as standard input";
    default: return "the terminal as standard input";
    }
}

const char* settle_name(Settle settle) {
    // Each phrase starts with a space so that it can follow a verb directly; with Settle::none
    // nothing is added and the sentence still reads.
    switch (settle) {
    case Settle::echo_off: return " once echo is off";
    case Settle::key_mode: return " once keys come one by one";
    case Settle::key_read: return " once it waits for a key";
    default: return "";
    }
}

std::string describe(const Step& step) {
    switch (step.kind) {
    case Step::Kind::show: return "wait for " + shown_bytes(step.text, false);
    // Typed bytes may be invalid UTF-8 and are shown with high bytes escaped; the texts waited for
    // are left readable.
    case Step::Kind::type: return "type " + shown_bytes(step.text);
    case Step::Kind::sleep: return "wait " + std::to_string(step.value) + " ms";
    case Step::Kind::signal: return "send " + signal_name(step.value);
    case Step::Kind::stop:
        // Here value is a flag, 1 for a typed key and 0 for a signal sent. fg_at_once is tested
        // before background, so a step with both set reads "bg, then fg at once".
        return std::string(step.value ? "type Ctrl+Z" : "send SIGTSTP") + settle_name(step.settle) +
               ", check the terminal while stopped, " +
               (step.fg_at_once   ? "bg, then fg at once"
                : step.background ? "bg until the terminal stops it, check again, fg"
                                  : "fg");
    case Step::Kind::stop_output:
        return step.value ? "type Ctrl+S (tcflow TCOOFF if IXON is off)" : "stop the output (tcflow TCOOFF)";
    case Step::Kind::resume_output: return "resume the output (tcflow TCOON)";
    case Step::Kind::non_blocking: return "set O_NONBLOCK on the terminal's file description";
    case Step::Kind::orphan_stop: return std::string("type Ctrl+Z (no job control)") + settle_name(step.settle);
    case Step::Kind::settle: return std::string("wait") + settle_name(step.settle);
    case Step::Kind::hold_reading: return "read nothing for " + std::to_string(step.value) + " ms";
    case Step::Kind::resize: return "resize to " + std::to_string(step.value) + "x" + std::to_string(step.rows);
    case Step::Kind::show_on_screen: return "wait for " + shown_bytes(step.text, false) + " on the screen";
    case Step::Kind::check_lent: return "check the terminal is as found while " + step.text;
    case Step::Kind::library_mode: return "wait for the library's mode at its read";
    case Step::Kind::end: return "expect the end";
    }
    // The switch covers every Kind and has no default, which lets a compiler warn when a new one
    // lacks its case; only a value outside the enum gets here.
    return "?";
}

std::string describe(const Script& script) {
    std::ostringstream out;
    // Terminal input is the ordinary case and goes unsaid; the other kinds are named after the
    // locale.
    out << "    " << target_name(script.target) << (script.job_control ? " as a job of a job-control parent" : "")
        << ", " << (script.utf8_locale ? "LANG=C.UTF-8" : "C locale")
        << (script.input == StandardInput::terminal ? "" : std::string(", ") + input_name(script.input)) << "\n";
    if (!script.arguments.empty()) {
        out << "    arguments:";
        for (const std::string& argument : script.arguments) out << " " << argument;
        out << "\n";
    }
    for (const Step& step : script.steps) out << "    " << describe(step) << "\n";
    std::ostringstream status;
    status << script.expected;
    out << "    expected: " << status.str() << "\n";
    return out.str();
}

}  // namespace soak
