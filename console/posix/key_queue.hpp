// SPDX-License-Identifier: MIT
// The console's input queue: key records, oldest first, as typed keys and
// pushed keys arrive. Each key is a press followed by a release, as a
// console records it.
//
// Keys that give no character (arrows, Home, function keys and the like)
// carry a virtual-key code and character 0. Reading a character skips
// them; reading a key event takes them as any other press, and a waiting
// press of any key counts, as a console counts it. A line read edits with
// some of them, and the pause ends on any of them. Typed characters carry
// no virtual-key code, as pushed ones; the control keys typed with them
// (Alt) are kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "console/code_page_characters.hpp"
#include "console/console_records.hpp"
#include "console/posix/virtual_keys.hpp"

namespace console::posix {

using records::key_event;
using records::KeyRecord;

// A queue never grows past this many records, whatever is typed or pushed.
inline constexpr std::size_t key_queue_capacity = 65536;

// A record as the queue keeps it: the console's record, whose character is
// the byte of the page in force (in page 65001 the first byte of the
// character's UTF-8), and the character it is (a code point), kept until
// the key is read, so that a key read after a change of page is the same
// character in the new page, as a console, which keeps characters, gives
// it. code_pages::no_character where the record's byte is all there is.
struct QueuedKey {
    KeyRecord record;
    char32_t character = code_pages::no_character;
};

// A press that gives a character (pushed keys carry no virtual-key code;
// a keypad key typed at a terminal carries both).
bool is_character_press(const KeyRecord& record);

struct KeyQueue {
    std::deque<QueuedKey> records;
    std::size_t character_presses = 0;  // records that are character presses
    std::size_t presses = 0;            // records that are presses of any key
    // Page 65001: a character is read a byte at a time, and the bytes of one
    // whose first a read took wait here, before any record.
    bool utf8 = false;
    std::array<char, 4> rest{};
    std::size_t rest_at = 0;
    std::size_t rest_size = 0;
};

// Wipes the bytes left of a character partly read.
void drop_rest(KeyQueue& queue);
// True when `count` more records fit.
bool has_room(const KeyQueue& queue, std::size_t count);
// Appends the records when they all fit; false, and nothing added, when not.
bool add_records(KeyQueue& queue, const QueuedKey* records, std::size_t count);
// A press of any key (a key event's press, not a release).
bool is_press(const KeyRecord& record);
// A press and a release of the key that gives `character` (its byte in the
// page `byte`), with the control keys `held`: the key `virtual_key` where
// it is told (the keypad's 5), else the key of the character.
bool add_key(KeyQueue& queue, std::uint8_t byte, char32_t character, std::uint32_t held = 0,
             std::uint16_t virtual_key = 0);
// A press and a release of a key without a character.
bool add_virtual_key(KeyQueue& queue, std::uint16_t virtual_key, std::uint32_t held = 0);
// Takes records up to and including the first character press and returns
// its character's next byte; -1 (and an emptied queue) when no such press
// is waiting. In page 65001 the other bytes of a character of several
// come next, before any record.
int take_key(KeyQueue& queue);
// Takes records up to and including the first press of any key and gives
// it; false (and an emptied queue) when no press is waiting. The bytes of
// a character partly read come first, each as a press of its own.
bool take_press(KeyQueue& queue, KeyRecord& press);
// The same, giving a character press whole, with its character.
bool take_typed(KeyQueue& queue, QueuedKey& press);
// The bytes the next character press gives: 1, or in page 65001 those of
// its character's UTF-8; a byte of a character partly read counts alone. 0
// when no character press is waiting.
std::size_t next_character_size(const KeyQueue& queue);
// True when a character press, or a byte of one partly read, is waiting.
bool has_key_press(const KeyQueue& queue);
// True when a press of any key, or a byte of a character partly read, is waiting.
bool has_any_press(const KeyQueue& queue);
// Records waiting, a character partly read counting as one.
std::size_t waiting_count(const KeyQueue& queue);

}  // namespace console::posix
