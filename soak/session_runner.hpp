// SPDX-License-Identifier: MIT
#pragma once

// Runs one script: starts its program at a pseudo-terminal of its own
// (directly, or as a job of the job-control parent), takes its steps, and
// checks what must hold at the end.

#include <string>

#include "soak/session.hpp"

namespace soak {

#ifndef REGISTRY_PROGRAM
#define REGISTRY_PROGRAM "build/registry"
#endif
#ifndef CONSOLE_DEMO_PROGRAM
#define CONSOLE_DEMO_PROGRAM "build/console-demo"
#endif
#ifndef LENDER_PROGRAM
#define LENDER_PROGRAM "build/soak-lender"
#endif

// The programs under soak; --registry, --demo and --lender change them.
inline std::string registry_program = REGISTRY_PROGRAM;
inline std::string demo_program = CONSOLE_DEMO_PROGRAM;
inline std::string lender_program = LENDER_PROGRAM;

// Failures the test harness reports through GoogleTest (a program that could
// not be typed into, or outlived its guard timeout) count against the
// session: once per process, before the first session.
void collect_harness_failures();

// With `verbose`, each step is printed as it is taken.
Outcome run_script(const Script& script, bool verbose);

}  // namespace soak
