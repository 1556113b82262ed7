// The console stand-in: colours, the standard streams, the input mode, and
// leaving the terminal as it was found. The screen buffer is drawn in
// host_screen.cpp, keys are queued in host_keys.cpp.
#include "console/host/host.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace console::host {

// The screen model is made on its first use (host_screen.cpp): a program
// that only writes text and colours never pays for one.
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

void Host::set_attribute(std::uint16_t attribute) { screen_.attribute = attribute; }

// After a stop or a resize the terminal's colours can no longer be trusted:
// the next change starts from the defaults, said once more.
void Host::forget_lost_screen() {
    if (!device_.take_lost_screen()) return;
    if (colours_shown_) pending_ += "\x1b[0m";
    shown_.colours = default_colours;
    shown_.cells.clear();
}

void Host::show_attribute(std::uint16_t attribute) {
    if (!colours_shown_) return;
    forget_lost_screen();
    DrawnColours wanted = colours_of(attribute);
    if (wanted == shown_.colours) return;
    append_colour_change(pending_, shown_.colours, wanted);
    shown_.colours = wanted;
}

// What a signal handler must send should the process die now. Told to the
// device only when it changes: each telling blocks signals for a moment.
void Host::note_restore_bytes(bool colours_unsure) {
    std::string bytes;
    if (colours_unsure)
        bytes = "\x1b[0m";
    else
        append_colour_change(bytes, shown_.colours, default_colours);
    if (cursor_changed_ || drawing_) append_default_cursor(bytes);
    if (bytes == restore_bytes_) return;
    restore_bytes_ = bytes;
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
//
// Until the library first changes the model, stream text goes straight to
// the terminal. From then on, at a terminal, it is written into the model at
// the console cursor, as a console's own write is, and drawn from there;
// elsewhere the model follows it and the text is written as it is.

//
// However much is written without a flush, what is held back stays small:
// past a limit it goes out at once, in order, as a flush would send it.
namespace {
constexpr std::size_t held_bytes_limit = 64 * 1024;
constexpr std::size_t held_shifts_limit = 1024;
}  // namespace

bool Host::write_stream(const char* text, std::size_t count) {
    if (count == 0) return true;
    if (model_live_) {
        write_text(screen_, text, count);
        if (!drawing_) screen_.shifts.clear();
    }
    if (!drawing_) {
        show_attribute(screen_.attribute);
        encoding_.convert(std::string_view(text, count), pending_);
    }
    if (pending_.size() < held_bytes_limit && screen_.shifts.size() < held_shifts_limit) return true;
    return flush_output();
}

// Text leaves with the colours the console has now, in the same write, so
// that what the user types next (even typed ahead, echoed by the terminal
// at once) never shows in the colours of a prompt.
bool Host::flush_output() {
    if (drawing_) draw();
    if (pending_.empty()) return true;
    if (!drawing_) show_attribute(screen_.attribute);
    return write_pending();
}

// While a write is under way the terminal shows the colours from before it
// or any it sets, so a signal then is answered with a plain reset; once it
// is done, with exactly what undoes what the terminal shows.
//
// Bytes that could not be written are dropped, not kept for later: the
// output is full or gone, and the caller hears of it through the result
// and output_error.
bool Host::write_pending() {
    if (pending_.empty()) return true;
    if (colours_shown_) note_restore_bytes(pending_.find('\x1b') != std::string::npos);
    bool written = device_.write_output(pending_.data(), pending_.size());
    if (!written) output_error_ = errno != 0 ? errno : EIO;
    pending_.clear();
    if (colours_shown_) note_restore_bytes(false);
    return written;
}

// ---- Input ------------------------------------------------------------------

// Before every read the terminal shows the current attribute, so what the
// user types appears in it, and everything written so far is on the screen.
void Host::prepare_read() {
    if (!drawing_) show_attribute(screen_.attribute);
    flush_output();
}

std::size_t Host::take_input(char* buffer, std::size_t capacity) {
    std::size_t count = std::min(capacity, typed_.size());
    std::memcpy(buffer, typed_.data(), count);
    typed_.erase(0, count);
    return count;
}

// Typed bytes as code page 1252 text. At a terminal the escape sequences of
// keys without a character (the arrows, say) are dropped first.
void Host::decode_typed(std::string_view bytes, std::string& text) {
    if (device_.input_is_terminal()) {
        raw_.clear();
        escapes_.feed(bytes, raw_);
        bytes = raw_;
    }
    decoding_.convert(bytes, text);
}

// The end of the input: whatever was held back is text after all.
void Host::decode_end(std::string& text) {
    std::string rest;
    escapes_.expire(rest);
    decoding_.convert(rest, text);
    decoding_.finish(text);
}

std::size_t Host::read_stream(char* buffer, std::size_t capacity) {
    if (capacity == 0) return 0;
    prepare_read();
    if (keys_started_) apply_mode(true);
    char chunk[4096];
    while (typed_.empty()) {
        long got = device_.read_input(chunk, sizeof chunk, -1);
        if (got < 0) {
            flush_output();  // woken by a stop or a resize: redraw, wait on
            continue;
        }
        if (got == 0) {
            decode_end(typed_);
            break;
        }
        decode_typed(std::string_view(chunk, static_cast<std::size_t>(got)), typed_);
    }
    if (keys_started_) apply_mode(false);
    return take_input(buffer, capacity);
}

// The mode changes before the prompt is out, so a key pressed as soon as
// the prompt shows is neither echoed nor held for a line.
bool Host::wait_for_key() {
    std::uint32_t saved = input_mode_;
    set_input_mode(0);
    prepare_read();
    char key[64];
    long got;
    while ((got = device_.read_input(key, sizeof key, -1)) < 0) flush_output();
    set_input_mode(saved);
    return got > 0;
}

// ---- Input mode -------------------------------------------------------------
//
// Between reads, once keys are in use, the terminal neither echoes nor
// buffers lines, so keys typed ahead wait unseen in the queue; a line read
// through the standard input gets line mode for the time of that read.

termios Host::terminal_mode_for(std::uint32_t mode, bool reading_line) const {
    termios wanted = found_mode_;
    auto set = [&wanted](tcflag_t termios::*field, tcflag_t bits, bool on) {
        if (on)
            wanted.*field |= bits;
        else
            wanted.*field &= ~bits;
    };
    bool keys_between_reads = keys_started_ && !reading_line;
    if (mode == default_input_mode && !keys_between_reads) return wanted;
    bool line = (mode & line_input) && !keys_between_reads;
    set(&termios::c_lflag, ICANON, line);
    set(&termios::c_lflag, ECHO, (mode & echo_input) && !keys_between_reads);
    set(&termios::c_lflag, ISIG, mode & processed_input);
    if (!line) {
        // Every key as it comes, Enter as 13, nothing taken on the way.
        set(&termios::c_lflag, IEXTEN, false);
        set(&termios::c_iflag, IXON | ICRNL, false);
        wanted.c_cc[VMIN] = 1;
        wanted.c_cc[VTIME] = 0;
    }
    return wanted;
}

void Host::apply_mode(bool reading_line) {
    if (!have_found_mode_) return;
    mode_set_ = true;
    device_.set_mode(terminal_mode_for(input_mode_, reading_line));
}

void Host::set_input_mode(std::uint32_t mode) {
    input_mode_ = mode;
    apply_mode(false);
}

// ---- Leaving ----------------------------------------------------------------

void Host::restore() {
    flush_output();  // whatever is due, in the colours it was written in
    if (colours_shown_) {
        append_colour_change(pending_, shown_.colours, default_colours);
        shown_.colours = default_colours;
        if (cursor_changed_ || drawing_) append_default_cursor(pending_);
        cursor_changed_ = false;
    }
    drawing_ = false;
    write_pending();
    restore_bytes_.clear();
    device_.set_restore_bytes({});
    if (mode_set_) device_.set_mode(found_mode_);
    mode_set_ = false;
}

// ---- The process's console ---------------------------------------------------

namespace {

Host* replacement_host = nullptr;

Host* make_own_host() {
    std::string codeset = locale_codeset();
    try {
        return new Host(posix_device(), codeset);
    } catch (const std::invalid_argument&) {
        return new Host(posix_device(), "UTF-8");  // a codeset iconv does not know
    }
}

Host& own_host() {
    // Never destroyed: the standard streams may still write during exit.
    static Host* own = [] {
        Host* created = make_own_host();
        std::atexit([] { own_host().restore(); });
        return created;
    }();
    return *own;
}

}  // namespace

Host& host() { return replacement_host ? *replacement_host : own_host(); }

void use_host(Host* replacement) { replacement_host = replacement; }

}  // namespace console::host
