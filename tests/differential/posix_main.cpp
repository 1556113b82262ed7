// SPDX-License-Identifier: MIT
// The corpus on the stand-in's model: each program on a fresh console in
// memory, its reports one after another on the standard error stream (the
// standard output is the console's, attached to the memory device).
// Usage: differential_posix [RANDOM_COUNT]
#include "tests/differential/programs.hpp"
#include "tests/support/memory_console.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

differential::ConsoleState state_of(const console::posix::StandIn& stand_in) {
    const console::posix::ScreenBuffer& model = stand_in.screen();
    differential::ConsoleState state;
    state.width = model.width;
    state.height = model.height;
    for (const console::posix::Cell& cell : model.cells) {
        state.characters.push_back(cell.character);
        state.attributes.push_back(cell.attribute);
    }
    state.cursor_column = model.cursor.column;
    state.cursor_row = model.cursor.row;
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    const int random_count = argc > 1 ? std::atoi(argv[1]) : differential::random_programs;
    for (const differential::Program& program : differential::corpus(random_count)) {
        test_support::MemoryConsole console;
        const std::string report = differential::run(program, [&](bool) { return state_of(console.stand_in); });
        std::fputs(report.c_str(), stderr);
    }
    return 0;
}
