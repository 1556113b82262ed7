// SPDX-License-Identifier: MIT
// The console's input queue and what fills it: typed bytes, decoded from
// the terminal's codeset into key records of the code page, the escape
// sequences of keys without a character turned into records with their
// virtual-key code and control keys, and the end of the input. From a file or a pipe, the
// bytes as text.
//
// A lone Escape is told from the start of an escape sequence by a wait:
// ESCDELAY milliseconds from the environment, as terminal programs take it,
// or escape_delay_default_ms. An incomplete character waits for its next
// byte as long as it takes: it means nothing yet, and its bytes may cross a
// slow link far apart.
#pragma once

#include "console/posix/device.hpp"
#include "console/posix/encoding.hpp"
#include "console/posix/escape_filter.hpp"
#include "console/posix/key_queue.hpp"
#include "console/posix/terminal_mode.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console::posix {

// Long enough for an arrow key's bytes split by a link's ordinary jitter
// (a terminal sends them in one write, so they seldom part at all); short
// enough that Escape, which clears a line, still acts at once to the eye
// (a delay of a tenth of a second is barely felt). A slower link sets
// ESCDELAY.
inline constexpr int escape_delay_default_ms = 100;
// ESCDELAY's value, when it is a number of milliseconds up to a minute;
// otherwise the default.
int escape_delay_from(const char* text);

class KeyInput {
public:
    // `codeset` is the terminal's, as iconv names it.
    KeyInput(Device& device, TerminalMode& mode, const std::string& codeset);

    const KeyQueue& queue() const { return keys_; }
    // Keys are read in page 65001.
    bool utf8() const { return keys_.utf8; }
    // Typed text is decoded into code page `to` from now on (one
    // page_characters gives, or utf8_page). Keys already in the queue keep
    // the characters they were typed as (or pushed as, in `from`), and are
    // read in `to`, as a console, which keeps characters, gives them.
    void set_code_page(const code_pages::CodePage& from, const code_pages::CodePage& to);
    bool ended() const { return ended_; }
    // Why the input ended, when it ended by a read that failed (an errno
    // value); 0 while it has not, or when it simply ran out.
    int error() const { return error_; }
    int escape_delay_ms() const { return escape_delay_ms_; }

    // What one look at the terminal gave: keys (or the end of the input)
    // taken into the queue; nothing in time, or no room; a wake-up by a
    // stop or a resize; or a return to the foreground without a signal
    // (the screen is lost then too).
    enum class Typed { keys, nothing, woken, came_back };
    // Moves what the terminal delivers within `timeout_ms` (-1: as long as
    // it takes) into the queue. A wait from the background first stops the
    // process; a look that does not wait reads nothing there.
    Typed take_typed(int timeout_ms);
    // Takes in all that has already arrived, waiting for nothing.
    Typed take_arrived();

    // Waits until `wanted(queue)` or the end of the input, or until the
    // queue is full of keys that are not wanted; `on_wake(typed)` after
    // each wait cut short.
    template <typename Wanted, typename OnWake>
    void wait_for(Wanted wanted, OnWake on_wake) {
        while (!wanted(keys_) && !ended_) {
            if (!has_room_for_typing()) break;
            Typed typed = take_typed(-1);
            if (typed != Typed::keys) on_wake(typed);
        }
    }

    int take_key() { return posix::take_key(keys_); }
    bool take_press(KeyRecord& press) { return posix::take_press(keys_, press); }
    bool take_typed(QueuedKey& press) { return posix::take_typed(keys_, press); }
    // Records the program pushes, as the characters their bytes are now.
    bool add_records(const KeyRecord* records, std::size_t count);

    // From a file or a pipe: what one read gives, decoded, a CR LF taken
    // as LF; at the end of the input, what is left, and `typed` empty.
    void read_file_text(std::string& typed);

private:
    bool has_room_for_typing() const;
    void add_keys(std::u32string_view characters);
    void add_held_back();
    void add_decoded(std::string_view bytes);
    void add_typed(std::string_view bytes);
    void take_held_keys();
    void end_of_input();
    void input_failed(int error);

    Device& device_;
    TerminalMode& mode_;
    InputDecoding decoding_;
    code_pages::CodePage page_;  // the page keys are read in
    EscapeFilter escapes_;
    KeyQueue keys_;
    bool ended_ = false;
    int error_ = 0;
    bool held_return_ = false;          // a CR read from a file, waiting to see an LF
    std::uint32_t held_with_next_ = 0;  // control keys (Alt) for the next character typed
    std::uint16_t key_of_next_ = 0;     // its key, where the filter told one (the keypad's)
    int escape_delay_ms_;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_byte_at_{};  // when the terminal last delivered bytes
};

}  // namespace console::posix
