// SPDX-License-Identifier: MIT
// <windows.h> for the console calls' own files, without its min and max
// macros, and the handles every call asks for afresh.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace console::windows {

inline HANDLE output_handle() { return GetStdHandle(STD_OUTPUT_HANDLE); }

inline HANDLE input_handle() { return GetStdHandle(STD_INPUT_HANDLE); }

// The input mode's flags the library sets and reads.
inline constexpr DWORD mode_flags = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;

}  // namespace console::windows
