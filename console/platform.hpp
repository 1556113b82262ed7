// The console calls the library's operations make, and the records they
// pass: one set, with one implementation per platform, chosen when the
// library is built. On Windows they are the real console's calls
// (console/windows); elsewhere the POSIX stand-in (console/posix), which
// tests may replace with a terminal in memory. The operations name only
// what is here, so they are written once for both.
#pragma once

#if defined(_WIN32)

#include "console/windows/console_calls.hpp"

namespace console::platform {

using Console = windows::ConsoleCalls;
using windows::Cell;
using windows::Coord;
using windows::HeldDrawing;
using windows::KeyRecord;
using windows::Rect;
using windows::wipe;

using windows::echo_input;
using windows::line_input;
using windows::processed_input;

// The console of this process.
inline Console& console() { return windows::console_calls(); }

}  // namespace console::platform

#else

#include "console/posix/stand_in.hpp"
#include "console/posix/wipe.hpp"

namespace console::platform {

using Console = posix::StandIn;
using posix::Cell;
using posix::Coord;
using posix::HeldDrawing;
using posix::KeyRecord;
using posix::Rect;
using posix::wipe;

using posix::echo_input;
using posix::line_input;
using posix::processed_input;

// The console of this process (or the one a test put in its place).
inline Console& console() { return posix::stand_in(); }

}  // namespace console::platform

#endif
