// The console's input queue, filled from the terminal: typed bytes are
// decoded into key records, the escape sequences of keys without a
// character are dropped, and an Escape with nothing behind it for a moment
// is the Escape key.
#include "console/host/host.hpp"

#include <algorithm>

namespace console::host {
namespace {

// How long a lone ESC waits for the rest of a key's sequence.
constexpr int escape_wait_ms = 50;

}  // namespace

void Host::start_keys() {
    if (keys_started_) return;
    keys_started_ = true;
    apply_mode(false);
}

// Code page 1252 text as key presses.
void Host::add_keys(std::string_view text) {
    for (char c : text) {
        auto character = static_cast<std::uint8_t>(c);
        add_key(keys_, character == 0x7F ? 8 : character);  // the terminal's Backspace
    }
}

void Host::add_typed(std::string_view bytes) {
    std::string text;
    decode_typed(bytes, text);
    add_keys(text);
}

void Host::end_of_input() {
    std::string text;
    decode_end(text);
    add_keys(text);
    input_ended_ = true;
}

// Moves what the terminal delivers within `timeout_ms` into the queue.
// False when nothing came.
bool Host::take_typed_keys(int timeout_ms) {
    if (input_ended_) return false;
    char chunk[256];
    long got = device_.read_input(chunk, sizeof chunk, escapes_.holding() ? escape_wait_ms : timeout_ms);
    if (got > 0) {
        add_typed(std::string_view(chunk, static_cast<std::size_t>(got)));
        return true;
    }
    if (got == 0) {
        end_of_input();
        return true;
    }
    if (!escapes_.holding()) return false;
    // Nothing followed a lone Escape in time: it is the Escape key, and
    // goes straight to the queue, past the filter that held it.
    std::string lone;
    escapes_.expire(lone);
    std::string text;
    decoding_.convert(lone, text);
    add_keys(text);
    return true;
}

int Host::read_character() {
    start_keys();
    prepare_read();
    while (!has_key_press(keys_) && !input_ended_) {
        // Drawn again after each wake-up: a stop or a resize may have cut
        // the wait short and left the screen to redraw.
        if (!take_typed_keys(-1)) flush_output();
    }
    return take_key(keys_);
}

std::size_t Host::waiting_records() {
    start_keys();
    flush_output();
    while (take_typed_keys(0)) {
    }
    // The end of the input counts as a key press, so that a loop waiting
    // for a key ends.
    if (input_ended_ && !has_key_press(keys_)) return keys_.records.size() + 1;
    return keys_.records.size();
}

std::size_t Host::peek_records(KeyRecord* out, std::size_t capacity) {
    std::size_t count = std::min(capacity, keys_.records.size());
    std::copy_n(keys_.records.begin(), count, out);
    if (count < capacity && input_ended_ && !has_key_press(keys_)) out[count++] = KeyRecord{};
    return count;
}

bool Host::write_records(const KeyRecord* records, std::size_t count) {
    start_keys();
    while (take_typed_keys(0)) {
    }
    keys_.records.insert(keys_.records.end(), records, records + count);
    return true;
}

}  // namespace console::host
