// SPDX-License-Identifier: MIT
// What the Windows test programs share: the console of the test, sized as
// the library's window assumes at start, its buffer as tall or taller, and
// how a check and bytes are shown in a report.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace classic_console {

inline HANDLE output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// A buffer of 80 x `rows` under a window of 80 x 25 at its top. The window
// shrinks first, since a buffer may never be smaller than the window on it.
inline bool make_buffer_under_classic_window(SHORT rows) {
    SMALL_RECT tiny{0, 0, 0, 0};
    SetConsoleWindowInfo(output(), TRUE, &tiny);
    if (!SetConsoleScreenBufferSize(output(), COORD{80, rows})) return false;
    SMALL_RECT whole{0, 0, 79, 24};
    return SetConsoleWindowInfo(output(), TRUE, &whole) != 0;
}

// An 80 x 25 buffer and window: the buffer ends with the window's bottom
// row, so a write there that wraps scrolls the whole buffer.
inline bool make_classic_size() { return make_buffer_under_classic_window(25); }

// An 80 x 50 buffer under the 80 x 25 window, as the stand-in's model is
// under an 80 x 25 terminal: a console's buffer reaches below its window.
inline bool make_tall_buffer() { return make_buffer_under_classic_window(50); }

// The console as a program finds it at start, for the next case: every
// cell of the buffer (50 rows at most) blank in white on black, the cursor
// at the top left, no key waiting.
inline void clear_to_start() {
    DWORD written = 0;
    FillConsoleOutputCharacterA(output(), ' ', 80 * 50, COORD{0, 0}, &written);
    FillConsoleOutputAttribute(output(), 15, 80 * 50, COORD{0, 0}, &written);
    SetConsoleTextAttribute(output(), 15);
    SetConsoleCursorPosition(output(), COORD{0, 0});
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

// Each check a line of the results file the program was given: "ok  " or
// "FAIL", what was checked, and what was seen. The exit status is the
// count of failures.
inline std::FILE* results = nullptr;
inline int failures = 0;

inline void check(bool passed, const std::string& what, const std::string& detail = "") {
    std::fprintf(results, "%s %s%s%s\n", passed ? "ok  " : "FAIL", what.c_str(), detail.empty() ? "" : ": ",
                 detail.c_str());
    if (!passed) ++failures;
}

// Bytes as the tests report them: two hex digits and a blank each.
inline std::string hex_bytes(const std::string& bytes) {
    std::string out;
    char one[8];
    for (unsigned char c : bytes) {
        std::snprintf(one, sizeof one, "%02X ", c);
        out += one;
    }
    return out;
}

}  // namespace classic_console
