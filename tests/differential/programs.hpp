// SPDX-License-Identifier: MIT
// Programs of library calls that run the same on any console: the stand-in's
// model on POSIX and a real console on Windows. Each run writes a report of
// every return value, the window state and console cursor after each call,
// and at the end every cell of the screen buffer, in a form both platforms
// write byte for byte alike; two reports that differ show a difference of
// the consoles' behaviour.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/library_calls.hpp"

namespace differential {

// A program's steps are calls of the list every harness shares.
using library_calls::Call;
using Step = library_calls::Made;

struct Program {
    std::string name;
    std::vector<Step> steps;
    // Run on a real console whose buffer ends with the window's bottom row
    // (80 x 25) rather than reaching below it (80 x 50): there a wrap on the
    // bottom row scrolls the whole buffer. The stand-in's model keeps its
    // rows below whatever the program, so such a program is a known
    // difference.
    bool buffer_as_tall_as_window = false;
};

// The screen fuzzer's regression inputs made programs: the table in
// regression_programs.cpp, which the POSIX build checks against the inputs
// (regression_translation.cpp says how an input becomes a program).
std::vector<Program> regression_programs();

// The hand-written examples, the screen fuzzer's regression inputs, then
// `random_count` programs from the seeded generator: the same list on every platform and every run. A program takes
// Wine's console about half a second, so the corpus run in CI has this many
// random programs.
inline constexpr int random_programs = 150;
std::vector<Program> corpus(int random_count);

// What a console holds after a program: its cells row by row (character,
// attribute) and its own cursor.
struct ConsoleState {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> characters;
    std::vector<std::uint16_t> attributes;
    std::int32_t cursor_column = 0;
    std::int32_t cursor_row = 0;
};

// Reads the console: its cursor, and its cells too when `with_cells`.
using ReadConsole = std::function<ConsoleState(bool with_cells)>;

// Runs the program on the library (whose console the caller has reset to
// a blank 80 x 50 buffer under an 80 x 25 window, in attribute 15, cursor
// at 0, 0, and text_info to its starting state) and gives its report.
std::string run(const Program& program, const ReadConsole& read_console);

}  // namespace differential
