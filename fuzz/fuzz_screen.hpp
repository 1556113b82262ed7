// SPDX-License-Identifier: MIT
// A way to watch which of the library's calls the screen fuzzer makes, and
// with what: the differential corpus (tests/differential) replays each
// regression input of this target so and makes a program of library calls
// of it.
#pragma once

#include <functional>
#include <string>

#include "tests/support/library_calls.hpp"

namespace fuzz_screen {

// Told of each call just before it is made (its text as the call sees it),
// and of the bytes typed on the terminal's input (zero bytes and all); empty
// while fuzzing.
inline std::function<void(const library_calls::Made&)> watcher;
inline std::function<void(const std::string&)> typing_watcher;

}  // namespace fuzz_screen
