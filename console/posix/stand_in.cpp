// The console stand-in: colours, the standard streams, the input mode, and
// leaving the terminal as it was found. The screen buffer is drawn in
// stand_in_screen.cpp, keys are queued in stand_in_keys.cpp.
#include "console/posix/stand_in.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace console::posix {
namespace {

// The terminal's own editing characters; DEL arrives as Backspace (8).
EditingKeys editing_keys_of(const termios& mode) {
    auto key = [&mode](int index) {
        auto c = static_cast<std::uint8_t>(mode.c_cc[index]);
        return c == 0x7F ? std::uint8_t{8} : c;
    };
    return {key(VERASE), key(VKILL), key(VWERASE), key(VEOF)};
}

}  // namespace

// The screen model is made on its first use (stand_in_screen.cpp): a program
// that only writes text and colours never pays for one.
StandIn::StandIn(Device& device, const std::string& codeset)
    : device_(device),
      encoding_(codeset),
      decoding_(codeset),
      output_terminal_(device.output_is_terminal()),
      plain_terminal_(device.plain_terminal()),
      colours_shown_(output_terminal_ && !plain_terminal_) {
    have_found_mode_ = device_.get_mode(found_mode_);
    if (have_found_mode_) editing_keys_ = editing_keys_of(found_mode_);
    bool adds_return = have_found_mode_ && (found_mode_.c_oflag & OPOST) && (found_mode_.c_oflag & ONLCR);
    newline_ = adds_return || !have_found_mode_ ? "\n" : "\r\n";
    shown_.line_feed_returns = adds_return;
}

StandIn::~StandIn() { restore(); }

// ---- Colours --------------------------------------------------------------
//
// A colour change is only recorded; the SGR sequence goes out just before
// the next text, or before the next read, whichever comes first, and only
// when the colours drawn really change.

void StandIn::set_attribute(std::uint16_t attribute) { screen_.attribute = attribute; }

// After a stop or a resize the terminal's colours can no longer be trusted:
// the next change starts from the defaults, said once more.
void StandIn::forget_lost_screen() {
    if (!device_.take_lost_screen()) return;
    if (colours_shown_) append_reset_colours(pending_);
    shown_.colours = default_colours;
    shown_.cells.clear();
    line_lost_ = true;
}

void StandIn::show_attribute(std::uint16_t attribute) {
    if (!colours_shown_) return;
    forget_lost_screen();
    DrawnColours wanted = colours_of(attribute);
    if (wanted == shown_.colours) return;
    append_colour_change(pending_, shown_.colours, wanted);
    shown_.colours = wanted;
}

// What a signal handler must send should the process die now. Told to the
// device only when it changes: each telling blocks signals for a moment.
// While the model is drawn nearly every write holds escape sequences, so
// the colour reset is always there, needed or not: the bytes then stay the
// same from one drawing to the next and cost no telling.
void StandIn::note_restore_bytes(bool colours_unsure) {
    std::string bytes;
    if (colours_unsure || drawing_)
        append_reset_colours(bytes);
    else
        append_colour_change(bytes, shown_.colours, default_colours);
    if (cursor_changed_ || drawing_) append_default_cursor(bytes);
    if (bytes == restore_bytes_) return;
    restore_bytes_ = bytes;
    device_.set_restore_bytes(bytes);
}

void StandIn::set_cursor_info(std::uint32_t size, bool visible) {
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

// At a terminal no byte of the text may command it: control bytes other
// than those a console's output acts on show as pictures, as in a drawn
// cell. Elsewhere the bytes go out as they are.
//
// However much is written without a flush, what is held back stays small:
// past a limit it goes out at once, in order, as a flush would send it.
namespace {
constexpr std::size_t held_bytes_limit = 64 * 1024;
constexpr std::size_t held_shifts_limit = 1024;
}  // namespace

bool StandIn::write_stream(const char* text, std::size_t count) {
    if (count == 0) return true;
    if (model_live_) {
        write_text(screen_, text, count);
        if (!drawing_) screen_.shifts.clear();
    }
    if (!drawing_) {
        show_attribute(screen_.attribute);
        if (output_terminal_) {
            encoding_.convert_for_terminal(std::string_view(text, count), pending_);
            note_line_output(text, count);
        } else {
            encoding_.convert(std::string_view(text, count), pending_);
        }
    }
    if (pending_.size() < held_bytes_limit && screen_.shifts.size() < held_shifts_limit) return true;
    return flush_output();
}

void StandIn::start_new_line() {
    line_so_far_.clear();
    line_so_far_bytes_ = 0;
    line_column_ = 0;
}

// Keeps the line being written, in its colours, and how many cells it
// takes; a very long one keeps its first part for showing again.
void StandIn::note_line_output(const char* text, std::size_t count) {
    constexpr std::size_t kept = 1024;
    std::string_view rest(text, count);
    if (std::size_t last_break = rest.rfind('\n'); last_break != std::string_view::npos) {
        start_new_line();
        rest.remove_prefix(last_break + 1);
    }
    for (char c : rest) {
        if (c == '\r')
            line_column_ = 0;
        else if (c == '\b')
            line_column_ -= line_column_ > 0 ? 1 : 0;
        else if (c == '\t')
            line_column_ += 8 - line_column_ % 8;
        else if (c != '\a')
            ++line_column_;
    }
    std::string_view piece = rest.substr(0, kept - std::min(kept, line_so_far_bytes_));
    if (piece.empty()) return;
    if (line_so_far_.empty() || line_so_far_.back().first != screen_.attribute)
        line_so_far_.emplace_back(screen_.attribute, std::string());
    line_so_far_.back().second.append(piece);
    line_so_far_bytes_ += piece.size();
}

// Inside a frame the flush waits: for the drawing, or, where neither the
// output nor the input is a terminal (no one watches the prompts), for the
// frame's end, a read of the input or a full block. With a terminal for
// input the prompts go out as before, so that a failed write is known
// before the read waits for keys. A write that already failed fails it
// still.
bool StandIn::flush_stream() {
    bool unwatched = !output_terminal_ && !have_found_mode_;
    if (drawing_held_ > 0 && (drawing_ || unwatched)) return output_error_ == 0;
    return flush_output();
}

// Text leaves with the colours the console has now, in the same write.
bool StandIn::flush_output() {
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
bool StandIn::write_pending() {
    if (pending_.empty()) return true;
    if (colours_shown_ && shown_.colours != default_colours && device_.in_background()) {
        // In the background the shell and other jobs write between ours.
        append_colour_change(pending_, shown_.colours, default_colours);
        shown_.colours = default_colours;
    }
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
void StandIn::prepare_read() {
    if (!drawing_) show_attribute(screen_.attribute);
    flush_output();
}

// ---- Input mode -------------------------------------------------------------
//
// While the stand-in owns the input the terminal hands over each byte as it
// comes, unechoed and unchanged (Enter as 13): the stand-in edits and echoes
// lines itself. Signals from the keyboard, flow control and the output's own
// processing stay as found, except in mode 0, where every key is a key.
// A signal key flushes nothing (NOFLSH): keys typed before a Ctrl+Z are
// still there after fg, and drawing already sent still reaches the screen.
// (When the program ends by a signal, its handler empties the input, so
// nothing typed for the program is left to the shell.)

termios StandIn::terminal_mode_for(std::uint32_t mode) const {
    termios wanted = found_mode_;
    wanted.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    wanted.c_lflag |= NOFLSH;
    wanted.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP);
    wanted.c_cc[VMIN] = 1;
    wanted.c_cc[VTIME] = 0;
    if (!(mode & processed_input)) {
        wanted.c_lflag &= ~static_cast<tcflag_t>(ISIG);
        wanted.c_iflag &= ~static_cast<tcflag_t>(IXON);
    }
    return wanted;
}

void StandIn::apply_mode() {
    if (!input_owned_ || given_back_) return;
    termios wanted = terminal_mode_for(input_mode_);
    if (mode_set_ && same_mode(wanted, mode_applied_)) return;
    mode_set_ = true;
    mode_applied_ = wanted;
    device_.set_mode(wanted);
}

void StandIn::take_input() {
    if (input_owned_ || !have_found_mode_) return;
    input_owned_ = true;
    apply_mode();
}

void StandIn::set_input_mode(std::uint32_t mode) {
    input_mode_ = mode;
    apply_mode();
}

// ---- Leaving ----------------------------------------------------------------

void StandIn::restore() {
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

void StandIn::give_back_terminal() {
    if (given_back_) return;
    bool was_drawing = drawing_;
    bool cursor_was_changed = cursor_changed_;
    restore();
    drawing_ = was_drawing;  // taken up again with the terminal
    cursor_changed_ = cursor_was_changed;
    given_back_ = true;
}

// Whatever the other program left on the screen, the next drawing (or the
// next read's prompt) starts afresh.
void StandIn::take_back_terminal() {
    if (!given_back_) return;
    given_back_ = false;
    apply_mode();
    shown_.colours = default_colours;
    shown_.cells.clear();
    line_lost_ = true;
    if (drawing_) {
        if (cursor_changed_) append_cursor_shape(pending_, cursor_visible_, cursor_block_);
        note_restore_bytes();
        flush_output();
    }
}

// ---- The process's console ---------------------------------------------------

namespace {

StandIn* replacement_stand_in = nullptr;

StandIn* make_own_stand_in() {
    std::string codeset = locale_codeset();
    try {
        return new StandIn(posix_device(), codeset);
    } catch (const std::invalid_argument&) {
        return new StandIn(posix_device(), "UTF-8");  // a codeset iconv does not know
    }
}

StandIn& own_stand_in() {
    // Never destroyed: the standard streams may still write during exit.
    static StandIn* own = [] {
        StandIn* created = make_own_stand_in();
        std::atexit([] { own_stand_in().restore(); });
        return created;
    }();
    return *own;
}

}  // namespace

StandIn& stand_in() { return replacement_stand_in ? *replacement_stand_in : own_stand_in(); }

void use_stand_in(StandIn* replacement) { replacement_stand_in = replacement; }

}  // namespace console::posix
