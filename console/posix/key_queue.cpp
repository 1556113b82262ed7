// SPDX-License-Identifier: MIT
#include "console/posix/key_queue.hpp"

#include "console/posix/encoding.hpp"
#include "console/posix/wipe.hpp"

#include <algorithm>
#include <string>

namespace console::posix {
namespace {

// A key once taken leaves nothing of itself behind in the queue's memory.
QueuedKey take_front(KeyQueue& queue) {
    QueuedKey key = queue.records.front();
    // Counted from the copy, since the slot is about to be overwritten. has_key_press and
    // has_any_press trust these counts instead of scanning, so a missed decrement would report a
    // press that is gone.
    if (is_character_press(key.record)) --queue.character_presses;
    if (is_press(key.record)) --queue.presses;
    // pop_front ends the record's life but need not clear its memory, so the slot is overwritten
    // first.
    queue.records.front() = QueuedKey{};
    queue.records.pop_front();
    return key;
}

bool has_rest(const KeyQueue& queue) { return queue.rest_at < queue.rest_size; }

// The next byte of a character partly read, wiped from the queue.
std::uint8_t take_rest(KeyQueue& queue) {
    // Unsigned, so that a byte of 0x80 or more stays positive when take_key returns it as an int,
    // where -1 means no press.
    const auto byte = static_cast<std::uint8_t>(queue.rest[queue.rest_at]);
    queue.rest[queue.rest_at++] = 0;
    if (!has_rest(queue)) queue.rest_at = queue.rest_size = 0;
    return byte;
}

// The first byte of a character press; in page 65001 its other bytes wait.
std::uint8_t first_byte(KeyQueue& queue, const QueuedKey& key) {
    // Below 0x80 the UTF-8 is the single byte the record already holds.
    if (!queue.utf8 || key.character == code_pages::no_character || key.character < 0x80) return key.record.character;
    std::string bytes;
    // Four bytes is the longest UTF-8 form, so appending never moves the text and leaves an
    // unwiped copy.
    bytes.reserve(4);
    append_utf8(key.character, bytes);
    // U+20AC is E2 82 AC: E2 is returned, 82 AC wait and rest_size is 2. Callers drain the rest
    // first, so nothing unread is overwritten.
    std::copy(bytes.begin() + 1, bytes.end(), queue.rest.begin());
    queue.rest_at = 0;
    queue.rest_size = bytes.size() - 1;
    const auto first = static_cast<std::uint8_t>(bytes.front());
    wipe(bytes);
    return first;
}

}  // namespace

void drop_rest(KeyQueue& queue) {
    queue.rest.fill(0);
    queue.rest_at = queue.rest_size = 0;
}

bool is_character_press(const KeyRecord& record) {
    // Without a virtual-key code even character 0 counts, so a NUL byte can be read; with a code,
    // 0 means the key gives no character.
    return record.event_type == key_event && record.key_down && (record.virtual_key == 0 || record.character != 0);
}

bool is_press(const KeyRecord& record) { return record.event_type == key_event && record.key_down; }

bool has_room(const KeyQueue& queue, std::size_t count) {
    // The first test keeps the subtraction from wrapping below zero when count exceeds the
    // capacity.
    return count <= key_queue_capacity && queue.records.size() <= key_queue_capacity - count;
}

bool add_records(KeyQueue& queue, const QueuedKey* records, std::size_t count) {
    if (!has_room(queue, count)) return false;
    queue.records.insert(queue.records.end(), records, records + count);
    for (const QueuedKey* key = records; key != records + count; ++key) {
        queue.character_presses += is_character_press(key->record) ? 1 : 0;
        queue.presses += is_press(key->record) ? 1 : 0;
    }
    return true;
}

namespace {

// A key as a console records it: the press, then its release.
bool add_press_and_release(KeyQueue& queue, const QueuedKey& press) {
    QueuedKey release = press;
    release.record.key_down = false;
    // Added in one call, so a queue with one free place refuses both and never holds a press
    // without its release.
    const QueuedKey both[] = {press, release};
    return add_records(queue, both, 2);
}

}  // namespace

bool add_key(KeyQueue& queue, std::uint8_t byte, char32_t character, std::uint32_t held, std::uint16_t virtual_key) {
    QueuedKey press;
    press.record.virtual_key = virtual_key;
    press.record.character = byte;
    press.record.control_state = held;
    press.character = character;
    return add_press_and_release(queue, press);
}

bool add_virtual_key(KeyQueue& queue, std::uint16_t virtual_key, std::uint32_t held) {
    QueuedKey press;
    // Must not be 0, or is_character_press would take the key for a character.
    press.record.virtual_key = virtual_key;
    press.record.control_state = held;
    return add_press_and_release(queue, press);
}

int take_key(KeyQueue& queue) {
    if (has_rest(queue)) return take_rest(queue);
    while (!queue.records.empty()) {
        QueuedKey key = take_front(queue);
        // Records passed over are gone for good. From Left and then "a", each pressed and
        // released, this returns "a" and leaves only its release.
        if (is_character_press(key.record)) return first_byte(queue, key);
    }
    return -1;
}

bool take_press(KeyQueue& queue, KeyRecord& press) {
    if (has_rest(queue)) {
        press = KeyRecord{};
        press.character = take_rest(queue);
        return true;
    }
    while (!queue.records.empty()) {
        QueuedKey key = take_front(queue);
        if (is_press(key.record)) {
            press = key.record;
            if (is_character_press(key.record)) press.character = first_byte(queue, key);
            return true;
        }
    }
    return false;
}

bool take_typed(KeyQueue& queue, QueuedKey& press) {
    if (has_rest(queue)) {
        // The character stays no_character, so LineEditor inserts this lone byte as it is.
        press = QueuedKey{};
        press.record.character = take_rest(queue);
        return true;
    }
    while (!queue.records.empty()) {
        QueuedKey key = take_front(queue);
        if (is_press(key.record)) {
            // Not split by first_byte: the code point goes out whole and no rest is left.
            press = key;
            return true;
        }
    }
    return false;
}

std::size_t next_character_size(const KeyQueue& queue) {
    if (has_rest(queue)) return 1;
    const auto press = std::find_if(queue.records.begin(), queue.records.end(),
                                    [](const QueuedKey& key) { return is_character_press(key.record); });
    if (press == queue.records.end()) return 0;
    const char32_t c = press->character;
    // The same test as in first_byte; the two must agree, or the size told would differ from the
    // bytes read.
    if (!queue.utf8 || c == code_pages::no_character || c < 0x80) return 1;
    // U+00E9 gives 2, U+20AC gives 3, U+1F600 gives 4.
    return c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

bool has_key_press(const KeyQueue& queue) { return queue.character_presses > 0 || has_rest(queue); }

bool has_any_press(const KeyQueue& queue) { return queue.presses > 0 || has_rest(queue); }

// Releases count too: a typed "a" counts 2, and 1 once its press is taken.
std::size_t waiting_count(const KeyQueue& queue) { return queue.records.size() + (has_rest(queue) ? 1 : 0); }

}  // namespace console::posix
