// SPDX-License-Identifier: MIT
// The registry's output: a write that could not be made ends the run.
#include "console/console.hpp"
#include "registry.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace registry {

// The dialogue cannot go on unseen: the user would answer prompts that
// never showed. One line on the standard error says why, and the exit puts
// the terminal back as the library found it.
// A write the console made on its own (before a read, at a frame's end)
// counts as well as one of the stream's.
void end_if_output_failed() {
    if (std::cout && console::last_output_error() == 0) return;
    int error = console::last_output_error();
    std::fprintf(stderr, "registry: %s\n", std::strerror(error != 0 ? error : EIO));
    std::exit(1);
}

void print_colored(const char* text, std::int32_t repeat, std::int32_t colour, std::int32_t line_breaks) {
    console::print_colored(text, repeat, colour, line_breaks);
    end_if_output_failed();
}

}  // namespace registry
