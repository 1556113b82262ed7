#include "console/host/host.hpp"

#include <cstdlib>
#include <cstring>

namespace console::host {

Host::Host(Device& device, const std::string& codeset)
    : device_(device),
      encoding_(codeset),
      decoding_(codeset),
      colours_shown_(device.output_is_terminal()) {
    have_found_mode_ = device_.get_mode(found_mode_);
}

Host::~Host() { restore(); }

// ---- Colours --------------------------------------------------------------
//
// A colour change is only recorded; the SGR sequence goes out just before
// the next text, or before the next read, whichever comes first, and only
// when the colours drawn really change.

void Host::set_attribute(std::uint16_t attribute) { attribute_ = attribute; }

void Host::show_attribute(std::uint16_t attribute) {
    if (!colours_shown_) return;
    DrawnColours wanted = colours_of(attribute);
    if (wanted == drawn_) return;
    append_colour_change(pending_, drawn_, wanted);
    drawn_ = wanted;
    note_restore_bytes();
}

// What a signal handler must send should the process die now.
void Host::note_restore_bytes() {
    std::string bytes;
    append_colour_change(bytes, drawn_, default_colours);
    if (cursor_changed_) append_default_cursor(bytes);
    device_.set_restore_bytes(bytes);
}

void Host::set_cursor_info(std::uint32_t size, bool visible) {
    cursor_visible_ = visible;
    cursor_block_ = size > 50;
    if (!colours_shown_) return;
    append_cursor_shape(pending_, cursor_visible_, cursor_block_);
    cursor_changed_ = true;
    note_restore_bytes();
    flush_output();
}

// ---- Output -----------------------------------------------------------------

void Host::write_stream(const char* text, std::size_t count) {
    if (count == 0) return;
    show_attribute(attribute_);
    encoding_.convert(std::string_view(text, count), pending_);
}

void Host::flush_output() {
    if (pending_.empty()) return;
    device_.write_output(pending_.data(), pending_.size());
    pending_.clear();
}

// ---- Input ------------------------------------------------------------------

// Before every read the terminal shows the current attribute, so what the
// user types appears in it, and everything written so far is on the screen.
void Host::prepare_read() {
    show_attribute(attribute_);
    flush_output();
}

std::size_t Host::take_input(char* buffer, std::size_t capacity) {
    std::size_t count = std::min(capacity, typed_.size());
    std::memcpy(buffer, typed_.data(), count);
    typed_.erase(0, count);
    return count;
}

std::size_t Host::read_stream(char* buffer, std::size_t capacity) {
    if (capacity == 0) return 0;
    prepare_read();
    bool at_terminal = device_.input_is_terminal();
    char chunk[4096];
    while (typed_.empty()) {
        long got = device_.read_input(chunk, sizeof chunk, -1);
        if (got <= 0) {
            // The end: whatever was held back is text after all.
            std::string rest;
            if (at_terminal) escapes_.expire(rest);
            decoding_.convert(rest, typed_);
            decoding_.finish(typed_);
            break;
        }
        std::string_view bytes(chunk, static_cast<std::size_t>(got));
        if (at_terminal) {
            // Keys such as the arrows send escape sequences into a typed line.
            raw_.clear();
            escapes_.feed(bytes, raw_);
            bytes = raw_;
        }
        decoding_.convert(bytes, typed_);
    }
    return take_input(buffer, capacity);
}

bool Host::wait_for_key() {
    prepare_read();
    std::uint32_t saved = input_mode_;
    set_input_mode(0);
    char key[64];
    long got = device_.read_input(key, sizeof key, -1);
    set_input_mode(saved);
    return got > 0;
}

// ---- Input mode -------------------------------------------------------------

termios Host::terminal_mode_for(std::uint32_t mode) const {
    termios wanted = found_mode_;
    auto set = [&wanted](tcflag_t termios::*field, tcflag_t bits, bool on) {
        if (on)
            wanted.*field |= bits;
        else
            wanted.*field &= ~bits;
    };
    if (mode == default_input_mode) return wanted;
    set(&termios::c_lflag, ICANON, mode & line_input);
    set(&termios::c_lflag, ECHO, mode & echo_input);
    set(&termios::c_lflag, ISIG, mode & processed_input);
    if (mode == 0) {
        // Every key as it comes, nothing taken by the terminal on the way.
        set(&termios::c_lflag, IEXTEN, false);
        set(&termios::c_iflag, IXON | ICRNL, false);
        wanted.c_cc[VMIN] = 1;
        wanted.c_cc[VTIME] = 0;
    }
    return wanted;
}

void Host::set_input_mode(std::uint32_t mode) {
    input_mode_ = mode;
    if (!have_found_mode_) return;
    mode_set_ = true;
    device_.set_mode(terminal_mode_for(mode));
}

// ---- Leaving ----------------------------------------------------------------

void Host::restore() {
    if (colours_shown_) {
        append_colour_change(pending_, drawn_, default_colours);
        drawn_ = default_colours;
        if (cursor_changed_) append_default_cursor(pending_);
        cursor_changed_ = false;
    }
    flush_output();
    device_.set_restore_bytes({});
    if (mode_set_) device_.set_mode(found_mode_);
}

// ---- The process's console ---------------------------------------------------

namespace {

Host* replacement_host = nullptr;

Host& own_host() {
    // Never destroyed: the standard streams may still write during exit.
    static Host* own = [] {
        Host* created = new Host(posix_device(), locale_codeset());
        std::atexit([] { own_host().restore(); });
        return created;
    }();
    return *own;
}

}  // namespace

Host& host() { return replacement_host ? *replacement_host : own_host(); }

void use_host(Host* replacement) { replacement_host = replacement; }

}  // namespace console::host
