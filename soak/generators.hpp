// SPDX-License-Identifier: MIT
#pragma once

// Scripts made from seeds: the registry's dialogue followed with a model of
// its table, or the demo's keys, mixed with the faults a session can meet.

#include <cstdint>

#include "soak/script.hpp"

namespace soak {

// The whole script of the session with this seed; the program follows from
// the seed too, so a seed alone replays a session.
Script make_script(std::uint64_t seed);

}  // namespace soak
