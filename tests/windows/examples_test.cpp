// SPDX-License-Identifier: MIT
// The table of what the library promises (tests/console/examples), on a real
// console (Wine's, started by launch.exe): each row on a fresh 80 x 50
// buffer under an 80 x 25 window. A row that holds is "ok"; one that fails
// where the row names a departure of Wine's console is "known" with that
// departure; any other failure is "FAIL". A row naming a departure that
// holds all the same is noted, so that the departures stay true. The exit
// status is the number of failures.
#include "console/console.hpp"
#include "tests/console/examples/examples_table.hpp"
#include "tests/windows/classic_console.hpp"

#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

using classic_console::output;

bool start_afresh() {
    const bool sized = classic_console::make_tall_buffer();
    classic_console::clear_to_start();
    console::text_info = {0, 0, 79, 24, 15, 15, 3, 25, 80, 1, 1};
    std::cout.clear();
    return sized;
}

std::pair<char, std::uint16_t> cell(std::int32_t column, std::int32_t row) {
    CHAR_INFO one{};
    SMALL_RECT region{static_cast<SHORT>(column), static_cast<SHORT>(row), static_cast<SHORT>(column),
                      static_cast<SHORT>(row)};
    ReadConsoleOutputA(output(), &one, COORD{1, 1}, COORD{0, 0}, &region);
    return {one.Char.AsciiChar, one.Attributes};
}

CONSOLE_SCREEN_BUFFER_INFO buffer_info() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output(), &info);
    return info;
}

}  // namespace

int main(int argc, char** argv) {
    std::FILE* results = argc >= 2 ? std::fopen(argv[1], "w") : nullptr;
    if (results == nullptr) return 100;
    console::attach_standard_streams();
    const examples::ConsoleAccess access{
        cell,
        [] {
            const COORD cursor = buffer_info().dwCursorPosition;
            return examples::Position{cursor.X, cursor.Y};
        },
        [] { return buffer_info().wAttributes; },
        [](std::uint16_t attribute) { SetConsoleTextAttribute(output(), attribute); },
    };
    int failures = 0;
    for (const examples::Example& example : examples::table()) {
        if (!start_afresh()) {
            std::fprintf(results, "FAIL the console takes no 80 x 50 buffer under an 80 x 25 window\n");
            return 1;
        }
        const std::vector<std::string> faults = examples::run(example, access);
        const bool departs = !example.wine_departure.empty();
        if (faults.empty() && departs) {
            std::fprintf(results, "note %s: holds, though listed as departing (%s)\n", example.name.c_str(),
                         example.wine_departure.c_str());
        } else if (faults.empty()) {
            std::fprintf(results, "ok   %s\n", example.name.c_str());
        } else {
            std::fprintf(results, "%s %s%s%s\n", departs ? "known" : "FAIL", example.name.c_str(), departs ? ": " : "",
                         example.wine_departure.c_str());
            for (const std::string& fault : faults) std::fprintf(results, "       %s\n", fault.c_str());
            if (!departs) ++failures;
        }
    }
    std::fclose(results);
    return failures;
}
