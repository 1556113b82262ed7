// SPDX-License-Identifier: MIT
#include "console/posix/key_input.hpp"

#include "console/posix/wipe.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace console::posix {
namespace {

// Bytes read from the terminal at a time: at most two records each, so a
// read never takes in more than the queue has room for.
constexpr std::size_t typed_chunk = 256;

// A character's byte in `page`: the byte that holds it, or '?'. Below 128
// every page taken is ASCII; from 128 up a character never becomes a
// control key, even where the page shows it as a control byte's glyph (the
// section sign in page 437). In page 65001, the first byte of its UTF-8.
std::uint8_t byte_in(const code_pages::CodePage& page, char32_t character) {
    if (character < 0x80) return static_cast<std::uint8_t>(character);
    if (page.number == utf8_page) {
        std::string bytes;  // a typed character, perhaps of a secret
        append_utf8(character, bytes);
        const auto first = static_cast<std::uint8_t>(bytes.front());
        wipe(bytes);
        return first;
    }
    const auto found = page.byte_of.find(character);
    if (found == page.byte_of.end()) return '?';
    const auto byte = static_cast<std::uint8_t>(found->second);
    return byte >= 0x80 ? byte : '?';
}

// What a byte of `page` stands for, as a key's character; none for a byte
// of several in page 65001.
char32_t character_of(const code_pages::CodePage& page, std::uint8_t byte) {
    if (byte < 0x80) return byte;
    return page.number == utf8_page ? code_pages::no_character : page.characters[byte];
}

// A record the program pushed, with the character its byte is now.
QueuedKey queued(const code_pages::CodePage& page, const KeyRecord& record) {
    QueuedKey key{record, code_pages::no_character};
    if (is_character_press(record) || record.character != 0) key.character = character_of(page, record.character);
    return key;
}

code_pages::CodePage page_at_start() {
    return code_pages::make_code_page(code_pages::first_page, *page_characters(code_pages::first_page));
}

}  // namespace

int escape_delay_from(const char* text) {
    if (text == nullptr || *text == '\0') return escape_delay_default_ms;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0 || value > 60000) return escape_delay_default_ms;
    return static_cast<int>(value);
}

// The entry's keys only matter where the input is a terminal; asked for
// there alone, so that a program reading a file never reads the entry
// for them.
KeyInput::KeyInput(Device& device, TerminalMode& mode, const std::string& codeset)
    : device_(device),
      mode_(mode),
      decoding_(codeset),
      page_(page_at_start()),
      escapes_(device.input_is_terminal() ? device.terminal_capabilities().keys : EntryKeys{}),
      escape_delay_ms_(escape_delay_from(std::getenv("ESCDELAY"))) {}

// Room for one chunk's keys, those without a character among them.
bool KeyInput::has_room_for_typing() const { return has_room(keys_, 2 * typed_chunk + 2); }

// A key's character stays; its byte is the character's in the new page. A
// byte that stood for no character stays below 128, and from 128 up is '?'.
// The bytes left of a character partly read in page 65001 are no character
// of any other page: they go, wiped.
void KeyInput::set_code_page(const code_pages::CodePage&, const code_pages::CodePage& to) {
    decoding_.set_page(to);
    page_ = to;
    keys_.utf8 = to.number == utf8_page;
    if (!keys_.utf8) drop_rest(keys_);

    for (QueuedKey& key : keys_.records) {
        if (key.character != code_pages::no_character)
            key.record.character = byte_in(page_, key.character);
        else if (key.record.character >= 0x80)
            key.record.character = '?';
    }
}

bool KeyInput::add_records(const KeyRecord* records, std::size_t count) {
    std::vector<QueuedKey> keys;
    keys.reserve(count);
    for (std::size_t k = 0; k < count; ++k) keys.push_back(queued(page_, records[k]));
    const bool added = posix::add_records(keys_, keys.data(), keys.size());
    wipe(keys.data(), keys.size() * sizeof(QueuedKey));  // a pushed key may be a secret's too
    return added;
}

// Characters typed as key presses; the first with the key and the control
// keys the escape filter told for it (Alt, the keypad's keys). A byte that
// is no character of the terminal's codeset stands for what it is in the
// page: the misconfigured terminal's user still types something near to
// right; in page 65001, where it is none, U+FFFD.
void KeyInput::add_keys(std::u32string_view characters) {
    for (char32_t c : characters) {
        std::uint8_t byte = 0;
        char32_t character = c;
        if (is_undecoded(c)) {
            byte = static_cast<std::uint8_t>(c & 0xFF);
            character = keys_.utf8 ? U'\uFFFD' : character_of(page_, byte);
            if (character != code_pages::no_character) byte = byte_in(page_, character);
        } else {
            byte = byte_in(page_, character);
        }
        if (character == 0x7F) {  // DEL: Backspace
            byte = 8;
            character = 8;
        }
        add_key(keys_, byte, character, held_with_next_, key_of_next_);
        held_with_next_ = 0;
        key_of_next_ = 0;
    }
}

void KeyInput::add_decoded(std::string_view bytes) {
    std::u32string characters;
    decoding_.decode(bytes, characters);
    add_keys(characters);
    wipe(characters);
}

// What the decoding held back of a character begun, byte for byte.
void KeyInput::add_held_back() {
    std::u32string rest;
    decoding_.finish(rest);
    add_keys(rest);
    wipe(rest);
}

// At a terminal the bytes pass the escape filter first; a key without a
// character ends any character still being put together, which is then
// taken byte for byte. Alt before a character is kept for it, which may
// still be coming.
void KeyInput::add_typed(std::string_view bytes) {
    if (!device_.input_is_terminal()) return add_decoded(bytes);
    std::string filtered;
    filtered.reserve(bytes.size() + longest_key_sequence + 1);  // never moved, so never copied
    std::vector<KeyAt> keys;
    escapes_.feed(bytes, filtered, &keys);
    std::string_view text = filtered;
    std::size_t at = 0;
    for (const KeyAt& key : keys) {
        add_decoded(text.substr(at, key.offset - at));
        add_held_back();
        if (key.types_character) {
            held_with_next_ = key.control_keys;
            key_of_next_ = key.virtual_key;
        } else {
            add_virtual_key(keys_, key.virtual_key, key.control_keys);
        }
        at = key.offset;
    }
    add_decoded(text.substr(at));
    wipe(filtered);
}

// Nothing more came in time after an ESC: it is the Escape key, and a
// character begun before it is taken byte for byte. (The character's bytes
// came first: the filter passes nothing on while it holds an ESC.)
void KeyInput::take_held_keys() {
    add_held_back();
    std::string held;
    escapes_.expire(held);
    for (char c : held) add_keys(std::u32string(1, static_cast<unsigned char>(c)));  // nothing but ESC
}

// An incomplete character still held is kept as the bytes it has.
void KeyInput::end_of_input() {
    take_held_keys();
    ended_ = true;
}

// A read that failed ends the input too, for every read after it: waiting
// again on an input that cannot be read would spin. The reason stays for
// the program to tell.
void KeyInput::input_failed(int error) {
    error_ = error;
    end_of_input();
}

KeyInput::Typed KeyInput::take_typed(int timeout_ms) {
    if (ended_ || !has_room_for_typing()) return Typed::nothing;
    if (device_.input_is_terminal()) {
        switch (mode_.before_read(timeout_ms != 0)) {
        case TerminalMode::ReadPlace::foreground: break;
        case TerminalMode::ReadPlace::came_back: return Typed::came_back;
        case TerminalMode::ReadPlace::background: return Typed::nothing;
        case TerminalMode::ReadPlace::ended: end_of_input(); return Typed::keys;
        }
    }
    // An ESC held waits out the escape delay from the last byte that came,
    // even in a look that would not wait: a key waiting is then told
    // truly whether the Escape key is there.
    const bool holding_escape = escapes_.holding();
    int wait = timeout_ms;
    if (holding_escape) {
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte_at_).count();
        wait = static_cast<int>(std::max<long long>(0, escape_delay_ms_ - waited));
    }
    char chunk[typed_chunk];
    long got = device_.read_input(chunk, sizeof chunk, wait);
    if (got == Device::read_failed) {
        input_failed(errno);
        return Typed::keys;
    }
    if (got > 0) {
        last_byte_at_ = Clock::now();
        add_typed(std::string_view(chunk, static_cast<std::size_t>(got)));
        wipe(chunk, sizeof chunk);
        return Typed::keys;
    }
    if (got == 0) {
        end_of_input();
        return Typed::keys;
    }
    if (holding_escape) {
        take_held_keys();
        return Typed::keys;
    }
    return Typed::woken;
}

KeyInput::Typed KeyInput::take_arrived() {
    bool came_back = false;
    for (;;) {
        Typed typed = take_typed(0);
        if (typed == Typed::came_back)
            came_back = true;
        else if (typed != Typed::keys)
            return came_back ? Typed::came_back : typed;
    }
}

// A CR LF is one line end, as a file written on Windows has them; a lone CR
// stays. A CR at the end of what came waits for the next byte.
void KeyInput::read_file_text(std::string& typed) {
    char chunk[4096];
    while (typed.empty() && error_ == 0) {
        long got = device_.read_input(chunk, sizeof chunk, -1);
        if (got == Device::read_failed) {
            error_ = errno;
            ended_ = true;
        }
        if (got == -1) continue;
        if (got <= 0) {
            // The held CR came before any bytes the decoder still holds.
            if (held_return_) typed += '\r';
            held_return_ = false;
            decoding_.finish(typed);
            return;
        }
        std::string text;
        decoding_.convert(std::string_view(chunk, static_cast<std::size_t>(got)), text);
        wipe(chunk, sizeof chunk);
        reserve_wiped(typed, typed.size() + text.size() + 1);
        for (char c : text) {
            if (held_return_ && c != '\n') typed += '\r';
            held_return_ = c == '\r';
            if (!held_return_) typed += c;
        }
        wipe(text);
    }
}

}  // namespace console::posix
