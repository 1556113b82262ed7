// SPDX-License-Identifier: MIT
// Key events as a program reads them: one press of a key, with the
// virtual-key code a console gives it, its character and the control keys
// held. A record without a virtual-key code (a key the program pushed, a
// character typed at a POSIX terminal, which tells no key) gets the code
// of the key that types its character on a console.
#pragma once

#include "console/console.hpp"
#include "console/console_records.hpp"

#include <cstdint>

namespace console::key_events {

// A console's code for a character that comes without a key of its own
// (VK_PACKET): punctuation and letters beyond A to Z, whose keys differ
// from one keyboard layout to another.
inline constexpr std::uint16_t virtual_key_packet = 0xE7;

// The key that types `character` and the control keys it takes: letters
// (Shift for capitals), digits, space, Enter, Esc, Backspace, Tab, and
// Ctrl with a letter for bytes 1 to 26 (Ctrl+2 for 0, Ctrl+Backspace for
// 127); any other byte as virtual_key_packet.
KeyEvent key_of_character(std::uint8_t character);

// The event of a record taken as a press: its own code where it has one,
// else its character's key, the control keys of both.
KeyEvent event_of(const records::KeyRecord& press);

}  // namespace console::key_events
