// SPDX-License-Identifier: MIT
// A console in memory in place of the process's own, with the standard
// streams attached to it, for as long as the object lives.
#pragma once

#include "testing/memory_device.hpp"
#include "tests/support/console_in_place.hpp"
#include "tests/support/transcript.hpp"

#include <string_view>

namespace test_support {

struct MemoryConsole {
    console::posix::MemoryDevice device;
    ConsoleInPlace in_place{device};
    console::posix::StandIn& stand_in = in_place.stand_in;

    explicit MemoryConsole(bool is_terminal = true) : device(is_terminal) {}

    // Keys as the terminal sends them (UTF-8).
    void type(std::string_view keys) { device.input += keys; }
    // Everything shown so far, as a transcript.
    std::string screen() {
        stand_in.flush_output();
        return transcript(device.output);
    }
};

}  // namespace test_support
