// SPDX-License-Identifier: MIT
#pragma once

// The soak's side of sessions of its lending program (lender.cpp): the
// terminal judged while a child runs on it, prompts looked for on the
// screen, and the library's mode looked for once it has the terminal back.

#include "soak/session.hpp"

namespace soak {

// The lender's session always has a screen to look at, secrets or not.
void watch_lender_screen(Session& session);

// What the library writes goes through its model of the screen, which
// steps over cells the terminal already shows: its prompts are looked for
// on the emulated screen, not in the bytes, at the start of a row, where the
// lender puts each of them by the window's rules.
bool show_on_screen(Session& session, const Step& step);

// While a child runs: the terminal's mode, read from this side, is as
// found, and so are its colours and cursor.
bool check_lent(Session& session, const Step& step);

// At a read of the library's own: no echo and no line editing of the
// terminal's (the keyboard's signals are the read's own affair: a hidden
// entry reads Ctrl+C as a key and acts on it itself).
bool await_library_mode(Session& session);

}  // namespace soak
