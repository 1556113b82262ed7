// SPDX-License-Identifier: MIT
#pragma once

// What happens to a program's terminal from outside it: its output stopped
// (Ctrl+S, or tcflow TCOOFF by another process) and resumed, and O_NONBLOCK
// set on the file description it shares with a shell.

#include "soak/session.hpp"

namespace soak {

// Step::value 1: Ctrl+S typed while the mode has IXON on; otherwise, and for
// 0, tcflow TCOOFF through the job-control parent (a session without one
// and with IXON off then stops nothing: Ctrl+S would be read as a key).
bool stop_output(Session& session, const Step& step);
bool resume_output(Session& session);
bool set_non_blocking(Session& session);

}  // namespace soak
