// SPDX-License-Identifier: MIT
#pragma once

// `soak --replay SEED`: one session again, with its script, each step as it
// is taken, and everything the program wrote.

#include <cstdint>

namespace soak {

// 0 when the session found no fault.
int replay(std::uint64_t seed);

}  // namespace soak
