// The console's input queue, filled from the terminal: typed bytes are
// decoded into key records, the escape sequences of keys without a
// character become records with their virtual-key code and no character,
// and an Escape with nothing behind it for a moment is the Escape
// key.
#include "console/posix/stand_in.hpp"

#include "console/posix/wipe.hpp"

#include <algorithm>

namespace console::posix {
namespace {

// How long a lone ESC, or a character's first bytes, wait for the rest.
constexpr int escape_wait_ms = 50;

// Bytes read from the terminal at a time: at most two records each, so a
// read never takes in more than the queue has room for.
constexpr std::size_t typed_chunk = 256;

// Room for one chunk's keys, those without a character among them.
bool has_room_for_typing(const KeyQueue& queue) { return has_room(queue, 2 * typed_chunk + 2); }

}  // namespace

// Code page 1252 text as key presses.
void StandIn::add_keys(std::string_view text) {
    for (char c : text) {
        auto character = static_cast<std::uint8_t>(c);
        add_key(keys_, character == 0x7F ? 8 : character);  // the terminal's Backspace
    }
}

void StandIn::add_decoded(std::string_view bytes) {
    std::string text;
    decoding_.convert(bytes, text);
    add_keys(text);
    wipe(text);
}

// At a terminal the bytes pass the escape filter first; a key without a
// character ends any character still being put together, which is then taken byte
// for byte.
void StandIn::add_typed(std::string_view bytes) {
    if (!device_.input_is_terminal()) return add_decoded(bytes);
    std::string filtered;
    std::vector<KeyAt> keys;
    escapes_.feed(bytes, filtered, &keys);
    std::string_view text = filtered;
    std::size_t at = 0;
    for (const KeyAt& key : keys) {
        add_decoded(text.substr(at, key.offset - at));
        std::string rest;
        decoding_.finish(rest);
        add_keys(rest);
        add_virtual_key(keys_, key.virtual_key);
        at = key.offset;
    }
    add_decoded(text.substr(at));
    wipe(filtered);
}

// Nothing more came in time: a lone Escape is the Escape key, and a
// character's first bytes are taken byte for byte.
// (The character's bytes came first: the filter passes nothing on while
// it holds an ESC.)
void StandIn::take_held_keys() {
    std::string rest;
    decoding_.finish(rest);
    add_keys(rest);
    wipe(rest);
    std::string held;
    escapes_.expire(held);
    add_keys(held);  // nothing but ESC, which every codeset spells the same
}

void StandIn::end_of_input() {
    take_held_keys();
    input_ended_ = true;
}

// Moves what the terminal delivers within `timeout_ms` into the queue.
// False when nothing came (or a stop or a resize cut the wait short), and
// when the queue is full: what is typed then waits in the terminal.
bool StandIn::take_typed_keys(int timeout_ms) {
    if (input_ended_ || !has_room_for_typing(keys_)) return false;
    char chunk[typed_chunk];
    const bool holding = escapes_.holding() || decoding_.pending();
    long got = device_.read_input(chunk, sizeof chunk, holding ? escape_wait_ms : timeout_ms);
    if (got > 0) {
        add_typed(std::string_view(chunk, static_cast<std::size_t>(got)));
        wipe(chunk, sizeof chunk);
        return true;
    }
    if (got == 0) {
        end_of_input();
        return true;
    }
    if (!holding) return false;
    take_held_keys();
    return true;
}

// `wanted` says whether the queue holds the press waited for.
void StandIn::wait_for_press(bool (*wanted)(const KeyQueue&)) {
    while (!wanted(keys_) && !input_ended_) {
        if (!has_room_for_typing(keys_)) break;  // full of keys that are not wanted
        // Drawn again after each wake-up: a stop or a resize may have cut
        // the wait short and left the screen to redraw.
        if (!take_typed_keys(-1)) flush_output();
    }
}

void StandIn::wait_for_character_press() { wait_for_press(has_key_press); }

int StandIn::read_character() {
    take_input();
    prepare_read();
    wait_for_character_press();
    return take_key(keys_);
}

std::size_t StandIn::waiting_records() {
    take_input();
    flush_output();
    while (take_typed_keys(0)) {}
    // The end of the input counts as a key press, so that a loop waiting
    // for a key ends.
    if (input_ended_ && !has_key_press(keys_)) return keys_.records.size() + 1;
    return keys_.records.size();
}

bool StandIn::key_press_waiting() {
    take_input();
    flush_output();
    while (take_typed_keys(0)) {}
    return has_key_press(keys_) || input_ended_;
}

std::size_t StandIn::peek_records(KeyRecord* out, std::size_t capacity) {
    std::size_t count = std::min(capacity, keys_.records.size());
    std::copy_n(keys_.records.begin(), count, out);
    if (count < capacity && input_ended_ && !has_key_press(keys_)) out[count++] = KeyRecord{};
    return count;
}

bool StandIn::read_any_press() {
    take_input();
    prepare_read();
    wait_for_press(has_any_press);
    KeyRecord press;
    return take_press(keys_, press);
}

bool StandIn::write_records(const KeyRecord* records, std::size_t count) {
    take_input();
    while (take_typed_keys(0)) {}
    return add_records(keys_, records, count);
}

}  // namespace console::posix
