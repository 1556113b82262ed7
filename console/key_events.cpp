// SPDX-License-Identifier: MIT
#include "console/key_events.hpp"

namespace console::key_events {
namespace {

constexpr std::uint16_t virtual_key_backspace = 0x08;
constexpr std::uint16_t virtual_key_tab = 0x09;
constexpr std::uint16_t virtual_key_return = 0x0D;
constexpr std::uint16_t virtual_key_escape = 0x1B;
constexpr std::uint16_t virtual_key_space = 0x20;
constexpr std::uint16_t virtual_key_2 = 0x32;

KeyEvent key(std::uint16_t virtual_key, std::uint8_t character, std::uint32_t held = 0) {
    return KeyEvent{virtual_key, character, held};
}

}  // namespace

KeyEvent key_of_character(std::uint8_t character) {
    switch (character) {
    case 0: return key(virtual_key_2, character, records::left_ctrl_pressed);
    case '\b': return key(virtual_key_backspace, character);
    case '\t': return key(virtual_key_tab, character);
    case '\r': return key(virtual_key_return, character);
    case 27: return key(virtual_key_escape, character);
    case ' ': return key(virtual_key_space, character);
    case 127: return key(virtual_key_backspace, character, records::left_ctrl_pressed);
    default: break;
    }
    if (character >= 'a' && character <= 'z') return key(static_cast<std::uint16_t>(character - 'a' + 'A'), character);
    if (character >= 'A' && character <= 'Z') return key(character, character, records::shift_pressed);
    if (character >= '0' && character <= '9') return key(character, character);
    if (character <= 26)
        return key(static_cast<std::uint16_t>('A' + character - 1), character, records::left_ctrl_pressed);
    return key(virtual_key_packet, character);
}

KeyEvent event_of(const records::KeyRecord& press) {
    if (press.virtual_key != 0) return KeyEvent{press.virtual_key, press.character, press.control_state};
    KeyEvent event = key_of_character(press.character);
    event.control_keys |= press.control_state;
    return event;
}

}  // namespace console::key_events
