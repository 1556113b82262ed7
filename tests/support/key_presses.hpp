// SPDX-License-Identifier: MIT
// Key presses as the console's queue holds them, for tests of line input:
// typed text, or an editing key by its virtual-key code.
#pragma once

#include "console/posix/key_queue.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

using console::posix::KeyRecord;

inline KeyRecord key_press(std::uint8_t character, std::uint16_t virtual_key = 0) {
    KeyRecord press;
    press.character = character;
    press.virtual_key = virtual_key;
    return press;
}

inline const KeyRecord left_key = key_press(0, console::posix::virtual_key_left);
inline const KeyRecord right_key = key_press(0, console::posix::virtual_key_right);
inline const KeyRecord home_key = key_press(0, console::posix::virtual_key_home);
inline const KeyRecord end_key = key_press(0, console::posix::virtual_key_end);
inline const KeyRecord delete_key = key_press(0, console::posix::virtual_key_delete);

// One press for each byte of `text`.
inline std::vector<KeyRecord> typed(const std::string& text) {
    std::vector<KeyRecord> presses;
    for (char c : text) presses.push_back(key_press(static_cast<std::uint8_t>(c)));
    return presses;
}

// The presses of each part, one after another.
inline std::vector<KeyRecord> in_turn(std::initializer_list<std::vector<KeyRecord>> parts) {
    std::vector<KeyRecord> all;
    for (const std::vector<KeyRecord>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace test_support
