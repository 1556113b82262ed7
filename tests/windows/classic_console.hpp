// What the Windows test programs share: the console of the test, sized as
// the library's window assumes at start.
#pragma once

#include <windows.h>

namespace classic_console {

inline HANDLE output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// An 80 x 25 buffer and window. The window shrinks first, since a buffer
// may never be smaller than the window on it.
inline bool make_classic_size() {
    SMALL_RECT tiny{0, 0, 0, 0};
    SetConsoleWindowInfo(output(), TRUE, &tiny);
    if (!SetConsoleScreenBufferSize(output(), COORD{80, 25})) return false;
    SMALL_RECT whole{0, 0, 79, 24};
    return SetConsoleWindowInfo(output(), TRUE, &whole) != 0;
}

}  // namespace classic_console
