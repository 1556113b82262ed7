// SPDX-License-Identifier: MIT
// A console over a device of the caller's in place of the process's own, with
// the standard streams attached to it, for as long as the object lives. Each
// starts from the state a program starts with, so that nothing depends on
// what ran before, and puts everything back when it goes.
#pragma once

#include "console/console.hpp"
#include "console/posix/stand_in.hpp"

#include <iostream>

namespace test_support {

// The text-window state every program starts with.
inline constexpr console::TextInfo starting_text_info = {0, 0, 79, 24, 15, 15, 3, 25, 80, 1, 1};

class ConsoleInPlace {
public:
    // On `device`, which must outlive the object, as a UTF-8 terminal.
    explicit ConsoleInPlace(console::posix::Device& device)
        : stand_in(device, "UTF-8"),
          saved_output_(std::cout.rdbuf()),
          saved_input_(std::cin.rdbuf()),
          saved_text_info_(console::text_info) {
        console::text_info = starting_text_info;
        console::posix::use_stand_in(&stand_in);
        console::attach_standard_streams();
    }
    ~ConsoleInPlace() {
        std::cout.flush();
        std::cout.rdbuf(saved_output_);
        std::cin.rdbuf(saved_input_);
        // Left in place until the streams are detached, so that nothing
        // written meanwhile reaches the process's own terminal.
        console::posix::use_stand_in(nullptr);
        console::text_info = saved_text_info_;
    }
    ConsoleInPlace(const ConsoleInPlace&) = delete;
    ConsoleInPlace& operator=(const ConsoleInPlace&) = delete;

    console::posix::StandIn stand_in;

private:
    std::streambuf* saved_output_;
    std::streambuf* saved_input_;
    console::TextInfo saved_text_info_;
};

}  // namespace test_support
