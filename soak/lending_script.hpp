// SPDX-License-Identifier: MIT
#pragma once

// Sessions of the soak's lending program (lender.cpp): a plan of lendings
// nested to a random depth, children run while lent that read a line and
// then leave the terminal raw, in colour or with its cursor hidden and die
// (by SIGKILL too), hidden entries and lines read while lent, drawings while
// lent; with fatal signals, stops, resizes and a full output queue at
// moments where the terminal must be as found.

#include <cstdint>

#include "soak/script.hpp"

namespace soak {

// The script of such a session, and the plan it gives the program as its
// arguments, from the seed alone.
void make_lending_script(std::uint64_t seed, Script& script);

}  // namespace soak
