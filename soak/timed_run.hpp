// SPDX-License-Identifier: MIT
#pragma once

// A run of the soak: as many sessions as a time budget allows, shared out
// to a few worker processes. Each worker is single threaded, so no
// pseudo-terminal opened for one session can leak into the program of
// another. The seeds of a run follow from the run's seed.

#include <cstdint>

namespace soak {

// The status of the soak: 0 when no session failed.
int timed_run(double budget_seconds, std::uint64_t run_seed, int jobs);

}  // namespace soak
