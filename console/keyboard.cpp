// SPDX-License-Identifier: MIT
// Keys straight from the console's input queue, echoed and hidden entries.
#include "console/console.hpp"
#include "console/key_events.hpp"
#include "console/platform.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace console {

namespace {

constexpr int enter_key = 13;
constexpr int end_of_input = -1;

// ---- Raw input --------------------------------------------------------------------

// Runs `read` with the input mode at 0 (every key at once, no echo, Ctrl+C
// as a character) and sets the mode found back afterwards. The terminal is
// held for the whole entry: lent, it is taken once for all its keys.
template <typename Read>
auto with_raw_input(Read read) {
    const platform::HeldReading held;
    const std::uint32_t saved = platform::console().input_mode();
    platform::console().set_input_mode(0);
    const auto result = read();
    platform::console().set_input_mode(saved);
    return result;
}

// The next key's byte, where the console can leave a character of several
// bytes (page 65001) waiting when more of them than `room` are left: then
// no key. A console without that call reads byte by byte.
template <typename Console>
int read_character_within(Console& console, int room) {
    if constexpr (requires { console.read_character_within(std::size_t{1}); }) {
        const int key = console.read_character_within(static_cast<std::size_t>(room));
        return key == Console::character_too_long ? end_of_input : key;
    } else {
        return console.read_character();
    }
}

// Reads up to `maximum` bytes into `text`, echoing each one when asked.
// Enter and the end of the input both end the entry; neither is stored. A
// character whose bytes do not all fit ends it too, and waits for the next
// read: no part of it is stored. Returns the count stored. There is no
// line editing.
int read_entry(char* text, int maximum, bool echo) {
    int count = 0;
    while (count < maximum) {
        const int key = read_character_within(platform::console(), maximum - count);
        if (key == end_of_input || key == enter_key) {
            break;
        }
        text[count] = static_cast<char>(key);
        if (echo) {
            put_char(key);
        }
        ++count;
    }
    return count;
}

}  // namespace

// ---- Keys ------------------------------------------------------------------------------

std::int32_t read_key() {
    return with_raw_input([] { return platform::console().read_character(); });
}

// The pause of a program: the mode changes before the prompt is drawn, so
// a key pressed as soon as the prompt shows is taken here and shown nowhere.
bool wait_for_any_key() {
    return with_raw_input([] { return platform::console().read_any_press(); });
}

// The echo is written while the input mode is still 0. At the end of the
// input there is nothing to echo.
std::int32_t read_key_echo() {
    return with_raw_input([] {
        const int key = platform::console().read_character();
        if (key != end_of_input) {
            put_char(key);
        }
        return key;
    });
}

// Every press counts, as the console counts its key events: a loop that
// animates until a key is pressed ends on an arrow too. read_key_event
// never waits after a 1 here; read_key waits for a character.
std::int32_t key_waiting() { return platform::console().key_press_waiting() ? 1 : 0; }

KeyEvent read_key_event() {
    return with_raw_input([] {
        platform::KeyRecord press;
        if (!platform::console().read_key_press(press)) return KeyEvent{0, 0, 0};
        const KeyEvent event = key_events::event_of(press);
        platform::wipe(&press, sizeof press);
        return event;
    });
}

std::int32_t push_key(std::int32_t key) {
    platform::KeyRecord press;
    press.character = static_cast<std::uint8_t>(key & 0xFF);
    platform::KeyRecord release = press;
    release.key_down = false;
    const platform::KeyRecord records[] = {press, release};
    return platform::console().write_records(records, 2) ? key : -1;
}

// Byte 0 is read as unsigned, so maxima up to 255 are honoured; a maximum of
// 0 reads nothing and returns an empty entry.
char* read_line_echo(char* buffer) {
    const int maximum = static_cast<unsigned char>(buffer[0]);
    char* const text = buffer + 2;
    int count = 0;
    if (maximum > 0) {
        count = with_raw_input([&] { return read_entry(text, maximum, true); });
    }
    buffer[1] = static_cast<char>(count);
    text[count] = '\0';
    return text;
}

char* read_hidden(const char* prompt) {
    static char hidden[9] = {};
    put_string(prompt);
    const int count = with_raw_input([] { return read_entry(hidden, 8, false); });
    hidden[count] = '\0';
    return hidden;
}

}  // namespace console
