// SPDX-License-Identifier: MIT
#pragma once

// The soak reading nothing from the terminal for a while, as a terminal
// that has stopped taking output for a moment does (a window being
// dragged, a machine busy elsewhere): what the program writes fills the
// terminal's output queue, and its writes wait there.

#include "soak/session.hpp"

namespace soak {

// Reads nothing for Step::value ms (every other wait of the soak reads
// while it waits); then notes whether the program is waiting in a write.
bool hold_reading(Session& session, const Step& step);

}  // namespace soak
