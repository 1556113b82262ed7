// SPDX-License-Identifier: MIT
#pragma once

// The promises that hold whatever happened in a session: the exit status
// is the one expected (0, or death by the signal sent), no secret typed
// shows anywhere in what reached the terminal, and the terminal is left in
// the mode and the colours it had, with its cursor shown in the shape it
// had, at the end and while a program is stopped.

#include <string>

#include "soak/session.hpp"

namespace soak {

// The colours and the cursor are judged twice: by the last SGR written, and
// by what a terminal emulator fed every byte shows. Neither is looked at
// while the output is stopped: no byte that could reset them can reach the
// terminal, and a program ending by a signal must not wait for one to.
void check_terminal_as_found(Session& session, const std::string& when);
void check_exit_status(Session& session);
void check_no_secret_shows(Session& session);
// From now on, after every piece of output, no secret (nor an 8-character
// part of one) is on the terminal's screen as an emulator shows it.
void watch_screen_for_secrets(Session& session);

}  // namespace soak
