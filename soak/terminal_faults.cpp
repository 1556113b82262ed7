// SPDX-License-Identifier: MIT
#include "soak/terminal_faults.hpp"

#include "soak/job_control_parent.hpp"
#include "soak/program_texts.hpp"

namespace soak {

bool stop_output(Session& session, const Step& step) {
    if (step.value) {
        if (session.pty->terminal_mode().c_iflag & IXON) {
            session.pty->type("\x13");
            pump(session, 5);  // the line discipline takes it a moment after it is typed
            session.output_stopped = true;
            return true;
        }
        session.outcome.tags_dropped |= tag_output_stopped_typed;
        if (!session.script.job_control) return true;
        session.outcome.tags_added |= tag_output_stopped_tcflow;
    }
    if (!ask_parent(session, command_stop_output(), output_stopped)) return false;
    pump(session, 5);  // the parent stops the output just after its note
    session.output_stopped = true;
    return true;
}

bool resume_output(Session& session) {
    if (!ask_parent(session, command_resume_output(), output_resumed)) return false;
    session.output_stopped = false;
    return true;
}

bool set_non_blocking(Session& session) { return ask_parent(session, command_non_blocking(), terminal_non_blocking); }

}  // namespace soak
