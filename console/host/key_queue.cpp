/*
 * Appends keys as press and release pairs at the back and takes characters from the front,
 * discarding records that are not presses.
 */
#include "console/host/key_queue.hpp"

#include <algorithm>

namespace console::host {

void add_key(KeyQueue& queue, std::uint8_t character) {
    KeyRecord press;
    press.character = character;
    KeyRecord release = press;
    release.key_down = false;
    queue.records.push_back(press);
    queue.records.push_back(release);
}

int take_key(KeyQueue& queue) {
    while (!queue.records.empty()) {
        KeyRecord record = queue.records.front();
        queue.records.pop_front();
        // The key's own release stays queued until a later call drops it.
        if (record.event_type == key_event && record.key_down) return record.character;
    }
    return -1;
}

bool has_key_press(const KeyQueue& queue) {
    // Looks past leftover releases, so true means take_key will not return -1.
    return std::any_of(queue.records.begin(), queue.records.end(),
                       [](const KeyRecord& r) { return r.event_type == key_event && r.key_down; });
}

}  // namespace console::host
