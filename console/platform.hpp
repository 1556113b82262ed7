// The console calls the library's operations make, and the records they
// pass: one set, with one implementation per platform, chosen when the
// library is built. On Windows they are the real console's calls
// (console/windows); elsewhere the POSIX stand-in (console/posix), which
// tests may replace with a terminal in memory. The operations name only
// what is here, so they are written once for both.
#pragma once

#include "console/console_records.hpp"

namespace console::platform {
using records::Cell;
using records::Coord;
using records::echo_input;
using records::KeyRecord;
using records::line_input;
using records::processed_input;
using records::Rect;
}  // namespace console::platform

#if defined(_WIN32)

#include "console/windows/console_calls.hpp"

namespace console::platform {

using Console = windows::ConsoleCalls;
using windows::HeldDrawing;
using windows::wipe;

// The console of this process.
inline Console& console() { return windows::console_calls(); }

}  // namespace console::platform

#else

#include "console/posix/stand_in.hpp"
#include "console/posix/wipe.hpp"

namespace console::platform {

using Console = posix::StandIn;
using posix::HeldDrawing;
using posix::wipe;

// The console of this process (or the one a test put in its place).
inline Console& console() { return posix::stand_in(); }

}  // namespace console::platform

#endif
