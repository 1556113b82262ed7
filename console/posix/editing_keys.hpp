// SPDX-License-Identifier: MIT
// The keys a line is edited with: the terminal's mode gives them
// (terminal_mode), the line editor acts on them (line_editor).
#pragma once

#include <cstdint>

namespace console::posix {

// The keys the terminal's user edits with, taken from the mode found;
// 0 when the terminal has none. Backspace (8, and DEL, which arrives as 8)
// always erases.
struct EditingKeys {
    std::uint8_t erase = 8;
    std::uint8_t kill = 0x15;         // Ctrl+U: the line up to the cursor
    std::uint8_t word_erase = 0x17;   // Ctrl+W: the word before the cursor
    std::uint8_t end_of_file = 0x04;  // Ctrl+D: on an empty line, the end of the input
};

}  // namespace console::posix
