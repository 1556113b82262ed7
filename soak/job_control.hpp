// SPDX-License-Identifier: MIT
#pragma once

// The soak's side of job control: stopping the program at its terminal and
// bringing it back through the job-control parent, checking the terminal
// while it is stopped and once it goes on.

#include "soak/session.hpp"

namespace soak {

// Ctrl+Z to a program with no job-control parent: the system does not stop
// it, and it goes on with the terminal as it had it.
bool orphan_stop(Session& session, const Step& step);

// Ctrl+Z typed or SIGTSTP sent, the terminal checked while stopped, maybe
// bg and the terminal checked again, then fg.
bool stop_and_resume(Session& session, const Step& step);

}  // namespace soak
