/*
 * Puts scripts into words for a person reading a failure report or following a run. The describe
 * for a whole script writes the program, the locale, one line for each step and the expected
 * ending; the describe for a step words one action and takes the condition it waits for from
 * settle_name.
 */
#include "soak/script.hpp"

#include <csignal>
#include <cstring>
#include <sstream>

#include "soak/report_text.hpp"

namespace soak {

const char* target_name(Target target) { return target == Target::registry ? "registry" : "console-demo"; }

// Each phrase starts with a space so that it can be appended directly to an action; Settle::none
// gives an empty string and leaves the action as it is.
const char* settle_name(Settle settle) {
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
    case Step::Kind::type: return "type " + shown_bytes(step.text);
    case Step::Kind::sleep: return "wait " + std::to_string(step.value) + " ms";
    case Step::Kind::signal: return std::string("send ") + sigabbrev_np(step.value);
    case Step::Kind::stop:
        // fg_at_once is looked at before background, so a step with both set is described as
        // brought to the foreground at once.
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
    // Columns come first: value 80 and rows 24 give "resize to 80x24".
    case Step::Kind::resize: return "resize to " + std::to_string(step.value) + "x" + std::to_string(step.rows);
    case Step::Kind::end: return "expect the end";
    }
    // Reached when kind holds none of the listed values; a new Kind needs its own case above.
    return "?";
}

std::string describe(const Script& script) {
    std::ostringstream out;
    out << "    " << target_name(script.target) << (script.job_control ? " as a job of a job-control parent" : "")
        << ", " << (script.utf8_locale ? "LANG=C.UTF-8" : "C locale") << "\n";
    for (const Step& step : script.steps) out << "    " << describe(step) << "\n";
    std::ostringstream status;
    status << script.expected;
    out << "    expected: " << status.str() << "\n";
    return out.str();
}

}  // namespace soak
