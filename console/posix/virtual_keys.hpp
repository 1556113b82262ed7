// SPDX-License-Identifier: MIT
// Virtual-key codes, as a console numbers the keys that give no character.
#pragma once

#include <cstdint>

namespace console::posix {

inline constexpr std::uint16_t virtual_key_tab = 0x09;     // Shift+Tab, which sends no Tab
inline constexpr std::uint16_t virtual_key_return = 0x0D;  // the keypad's Enter too
inline constexpr std::uint16_t virtual_key_page_up = 0x21;
inline constexpr std::uint16_t virtual_key_page_down = 0x22;
inline constexpr std::uint16_t virtual_key_end = 0x23;
inline constexpr std::uint16_t virtual_key_home = 0x24;
inline constexpr std::uint16_t virtual_key_left = 0x25;
inline constexpr std::uint16_t virtual_key_up = 0x26;
inline constexpr std::uint16_t virtual_key_right = 0x27;
inline constexpr std::uint16_t virtual_key_down = 0x28;
inline constexpr std::uint16_t virtual_key_insert = 0x2D;
inline constexpr std::uint16_t virtual_key_delete = 0x2E;
// The numeric keypad: 0 to 9, then * + , - . / (multiply, add, separator,
// subtract, decimal, divide).
inline constexpr std::uint16_t virtual_key_numpad0 = 0x60;
inline constexpr std::uint16_t virtual_key_multiply = 0x6A;
inline constexpr std::uint16_t virtual_key_f1 = 0x70;  // F2 to F20 follow it

}  // namespace console::posix
