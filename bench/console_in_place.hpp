// SPDX-License-Identifier: MIT
// The measurements' consoles: each starts from a fresh one in place of the
// process's, so that none inherits another's screen, colours or window.
#pragma once

#include "testing/memory_device.hpp"
#include "tests/support/console_in_place.hpp"

namespace bench {

using test_support::ConsoleInPlace;

// A terminal in memory, 80 x 25, with the console on it.
struct MemoryTerminal {
    console::posix::MemoryDevice device{true};
    ConsoleInPlace console{device};

    // Every byte the terminal has received so far, pending ones included.
    std::size_t bytes_sent() {
        console.stand_in.flush_output();
        return device.output.size();
    }
};

}  // namespace bench
