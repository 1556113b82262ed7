// SPDX-License-Identifier: MIT
// Frames: the screen's drawing held while a program makes many calls.
#include "console/console.hpp"
#include "console/platform.hpp"

namespace console {

// The console held is kept, so that the frame releases the one it held
// even if another takes its place meanwhile.
DrawingFrame::DrawingFrame() : console_(&platform::console()) {
    static_cast<platform::Console*>(console_)->hold_drawing();
}

DrawingFrame::~DrawingFrame() { static_cast<platform::Console*>(console_)->release_drawing(); }

}  // namespace console
