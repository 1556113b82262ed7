// The console calls the library's operations make, and the records they
// pass: one set, with one implementation per platform, chosen when the
// library is built. Today that is the POSIX stand-in; the operations above
// name only what is here, so that another implementation takes its place
// without touching them.
#pragma once

#include "console/posix/stand_in.hpp"
#include "console/posix/wipe.hpp"

namespace console::platform {

using Console = posix::StandIn;
using posix::Cell;
using posix::Coord;
using posix::HeldDrawing;
using posix::KeyRecord;
using posix::Rect;
using posix::ScreenBuffer;
using posix::wipe;

using posix::echo_input;
using posix::line_input;
using posix::processed_input;

// The console of this process (or the one a test put in its place).
inline Console& console() { return posix::stand_in(); }

}  // namespace console::platform
