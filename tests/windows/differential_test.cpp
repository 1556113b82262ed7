// SPDX-License-Identifier: MIT
// The corpus on a real console (Wine's, started by launch.exe), all of it in
// this one process: before each program the console is made a blank 80 x 50
// buffer under an 80 x 25 window, in attribute 15 with its cursor at the
// top left, as the stand-in's model starts under an 80 x 25 terminal, and
// text_info starts afresh. The reports go to the results
// file, to be compared with the POSIX build's.
// Usage: differential_test RESULTS [RANDOM_COUNT]
#include "console/console.hpp"
#include "tests/differential/programs.hpp"
#include "tests/windows/classic_console.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

using classic_console::make_classic_size;
using classic_console::make_tall_buffer;
using classic_console::output;

SHORT buffer_rows() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output(), &info);
    return info.dwSize.Y;
}

// The buffer's size first, changed only when the program asks for another
// (one as tall as the window): Wine takes its time over a resize.
bool start_afresh(const differential::Program& program) {
    const SHORT rows = program.buffer_as_tall_as_window ? 25 : 50;
    const bool sized =
        buffer_rows() == rows || (program.buffer_as_tall_as_window ? make_classic_size() : make_tall_buffer());
    classic_console::clear_to_start();
    console::text_info = {0, 0, 79, 24, 15, 15, 3, 25, 80, 1, 1};
    return sized;
}

differential::ConsoleState read_console(bool with_cells) {
    differential::ConsoleState state;
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(output(), &info);
    state.width = info.dwSize.X;
    state.height = info.dwSize.Y;
    state.cursor_column = info.dwCursorPosition.X;
    state.cursor_row = info.dwCursorPosition.Y;
    if (!with_cells) return state;
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(state.width) * state.height);
    SMALL_RECT region{0, 0, static_cast<SHORT>(state.width - 1), static_cast<SHORT>(state.height - 1)};
    ReadConsoleOutputA(output(), cells.data(), info.dwSize, COORD{0, 0}, &region);
    for (const CHAR_INFO& cell : cells) {
        state.characters.push_back(static_cast<std::uint8_t>(cell.Char.AsciiChar));
        state.attributes.push_back(cell.Attributes);
    }
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    std::FILE* results = argc >= 2 ? std::fopen(argv[1], "wb") : nullptr;
    if (results == nullptr) return 100;
    const int random_count = argc > 2 ? std::atoi(argv[2]) : differential::random_programs;
    console::attach_standard_streams();
    for (const differential::Program& program : differential::corpus(random_count)) {
        if (!start_afresh(program)) {
            std::fputs("the console takes no 80 x 50 or 80 x 25 buffer under an 80 x 25 window\n", results);
            return 101;
        }
        const std::string report = differential::run(program, read_console);
        std::fputs(report.c_str(), results);
    }
    std::fclose(results);
    return 0;
}
