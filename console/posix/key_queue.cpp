// SPDX-License-Identifier: MIT
#include "console/posix/key_queue.hpp"

#include <algorithm>

namespace console::posix {
namespace {

// A key once taken leaves nothing of itself behind in the queue's memory.
KeyRecord take_front(KeyQueue& queue) {
    KeyRecord record = queue.records.front();
    if (is_character_press(record)) --queue.character_presses;
    if (is_press(record)) --queue.presses;
    queue.records.front() = KeyRecord{};
    queue.records.pop_front();
    return record;
}

}  // namespace

bool is_character_press(const KeyRecord& record) {
    return record.event_type == key_event && record.key_down && (record.virtual_key == 0 || record.character != 0);
}

bool is_press(const KeyRecord& record) { return record.event_type == key_event && record.key_down; }

bool has_room(const KeyQueue& queue, std::size_t count) {
    return count <= key_queue_capacity && queue.records.size() <= key_queue_capacity - count;
}

bool add_records(KeyQueue& queue, const KeyRecord* records, std::size_t count) {
    if (!has_room(queue, count)) return false;
    queue.records.insert(queue.records.end(), records, records + count);
    queue.character_presses += static_cast<std::size_t>(std::count_if(records, records + count, is_character_press));
    queue.presses += static_cast<std::size_t>(std::count_if(records, records + count, is_press));
    return true;
}

namespace {

// A key as a console records it: the press, then its release.
bool add_press_and_release(KeyQueue& queue, const KeyRecord& press) {
    KeyRecord release = press;
    release.key_down = false;
    const KeyRecord both[] = {press, release};
    return add_records(queue, both, 2);
}

}  // namespace

bool add_key(KeyQueue& queue, std::uint8_t character, std::uint32_t held, std::uint16_t virtual_key) {
    KeyRecord press;
    press.virtual_key = virtual_key;
    press.character = character;
    press.control_state = held;
    return add_press_and_release(queue, press);
}

bool add_virtual_key(KeyQueue& queue, std::uint16_t virtual_key, std::uint32_t held) {
    KeyRecord press;
    press.virtual_key = virtual_key;
    press.control_state = held;
    return add_press_and_release(queue, press);
}

int take_key(KeyQueue& queue) {
    while (!queue.records.empty()) {
        KeyRecord record = take_front(queue);
        if (is_character_press(record)) return record.character;
    }
    return -1;
}

bool take_press(KeyQueue& queue, KeyRecord& press) {
    while (!queue.records.empty()) {
        KeyRecord record = take_front(queue);
        if (is_press(record)) {
            press = record;
            return true;
        }
    }
    return false;
}

bool has_key_press(const KeyQueue& queue) { return queue.character_presses > 0; }

bool has_any_press(const KeyQueue& queue) { return queue.presses > 0; }

}  // namespace console::posix
