// The console's input queue: key records, oldest first, as typed keys and
// pushed keys arrive. Each key is a press followed by a release, as a
// console records it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace console::host {

inline constexpr std::uint16_t key_event = 1;

struct KeyRecord {
    std::uint16_t event_type = key_event;
    bool key_down = true;
    std::uint16_t repeat_count = 1;
    std::uint16_t virtual_key = 0;
    std::uint16_t scan_code = 0;
    std::uint8_t character = 0;
    std::uint32_t control_state = 0;
};

struct KeyQueue {
    std::deque<KeyRecord> records;
};

// A press and a release of the key that gives `character`.
void add_key(KeyQueue& queue, std::uint8_t character);
// Takes records up to and including the first key press and returns its
// character; -1 (and an emptied queue) when no press is waiting.
int take_key(KeyQueue& queue);
// True when any waiting record is a key press.
bool has_key_press(const KeyQueue& queue);

}  // namespace console::host
