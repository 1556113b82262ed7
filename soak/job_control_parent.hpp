// SPDX-License-Identifier: MIT
#pragma once

// The soak's second program mode, `soak --job-control PROGRAM`: runs PROGRAM
// as a job in the foreground of its terminal, as a job-control shell does.
// When the job stops, the terminal's foreground goes back to this parent,
// which leaves the terminal's mode alone (so what the stopped program left is
// what a shell would find). Ends as its job ended: the same exit code, or the
// same signal.
//
// The soak drives it with signals, and it notes each thing done on the
// terminal (program_texts.hpp) for the soak to wait for:
//   SIGUSR1       fg: the job in the foreground, continued
//   SIGUSR2       bg: the job continued, the foreground left to this parent
//   SIGRTMIN      O_NONBLOCK set on the terminal's file description, which
//                 this parent shares with the job as a shell does
//   SIGRTMIN + 1  the terminal's output stopped (tcflow TCOOFF)
//   SIGRTMIN + 2  the terminal's output resumed (tcflow TCOON)

#include <csignal>

namespace soak {

inline int command_non_blocking() { return SIGRTMIN; }
inline int command_stop_output() { return SIGRTMIN + 1; }
inline int command_resume_output() { return SIGRTMIN + 2; }

int run_job_control(char** program_argv);

}  // namespace soak
