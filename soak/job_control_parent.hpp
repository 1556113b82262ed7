#pragma once

// The soak's second program mode, `soak --job-control PROGRAM`: runs PROGRAM
// as a job in the foreground of its terminal, as a job-control shell does.
// When the job stops, the terminal's foreground goes back to this parent,
// which leaves the terminal's mode alone (so what the stopped program left is
// what a shell would find) and waits for SIGUSR1 before `fg`. Ends as its job
// ended: the same exit code, or the same signal.

namespace soak {

int run_job_control(char** program_argv);

}  // namespace soak
