// SPDX-License-Identifier: MIT
#include "console/posix/output.hpp"

#include <cerrno>
#include <utility>

namespace console::posix {

Output::Output(Device& device, const std::string& codeset)
    : device_(device),
      codeset_(codeset),
      encoding_(codeset),
      to_terminal_(device.output_is_terminal()),
      plain_(device.plain_terminal()),
      colours_shown_(to_terminal_ && !plain_),
      capabilities_(colours_shown_ ? device.terminal_capabilities() : TerminalCapabilities{}),
      colour_table_(colour_table_for(capabilities_)) {}

OutputEncoding Output::set_code_page(const code_pages::CodePage& page) {
    OutputEncoding now(codeset_, page.number, page.characters);
    std::swap(now, encoding_);
    return now;
}

void Output::add_text(std::string_view text) {
    if (to_terminal_)
        encoding_.convert_for_terminal(text, pending_);
    else
        encoding_.convert(text, pending_);
}

// What a signal handler must send should the process die now. Told to the
// device only when it changes: each telling blocks signals for a moment.
// While the model is drawn the colour reset is always there, needed or
// not: the bytes then stay the same from one drawing to the next and cost
// no telling.
void Output::note_restore_bytes(bool colours_unsure) {
    std::string bytes;
    if (colours_unsure || model_drawn_)
        append_reset_colours(bytes);
    else
        append_colour_change(bytes, colours_, default_colours);
    if (cursor_changed_ || model_drawn_) append_default_cursor(bytes, capabilities_);
    if (bytes == restore_bytes_) return;
    restore_bytes_ = bytes;
    device_.set_restore_bytes(bytes);
}

// While a write is under way the terminal shows the colours from before it
// or any it sets, so a signal then is answered with a plain reset; once it
// is done, with exactly what undoes what the terminal shows.
bool Output::write() {
    if (pending_.empty()) return true;
    if (hold_in_background_ && pending_.size() < held_bytes_limit && device_.in_background()) {
        held_back_ = true;
        return error_ == 0;
    }
    return write_now();
}

bool Output::write_now() {
    held_back_ = false;
    if (pending_.empty()) return true;
    if (colours_shown_ && colours_ != default_colours && (lent_ || device_.in_background())) {
        // In the background the shell and other jobs write between ours;
        // lent, the program the terminal is lent to.
        append_colour_change(pending_, colours_, default_colours);
        colours_ = default_colours;
    }
    if (colours_shown_ && lent_ && (cursor_changed_ || model_drawn_)) append_default_cursor(pending_, capabilities_);
    if (colours_shown_) note_restore_bytes(pending_.find('\x1b') != std::string::npos);
    bool written = device_.write_output(pending_.data(), pending_.size());
    if (!written) error_ = errno != 0 ? errno : EIO;
    pending_.clear();
    if (colours_shown_) note_restore_bytes(false);
    return written;
}

void Output::write_echo(std::string_view bytes) {
    if (!bytes.empty()) device_.write_echo(bytes.data(), bytes.size());
}

void Output::show_colours(std::uint16_t attribute) {
    if (!colours_shown_) return;
    DrawnColours wanted = colours_of(attribute, colour_table_);
    if (wanted == colours_) return;
    append_colour_change(pending_, colours_, wanted);
    colours_ = wanted;
}

void Output::forget_colours() {
    if (colours_shown_) append_reset_colours(pending_);
    colours_ = default_colours;
}

void Output::set_cursor_shape(bool visible, bool block) {
    cursor_visible_ = visible;
    cursor_block_ = block;
    if (!colours_shown_) return;
    append_cursor_shape(pending_, capabilities_, cursor_visible_, cursor_block_);
    cursor_changed_ = true;
    note_restore_bytes(false);
}

void Output::show_cursor_shape_again() {
    if (colours_shown_ && cursor_changed_) append_cursor_shape(pending_, capabilities_, cursor_visible_, cursor_block_);
}

void Output::set_model_drawn(bool drawn) {
    model_drawn_ = drawn;
    if (colours_shown_) note_restore_bytes(false);
}

void Output::restore(Leaving leaving) {
    if (colours_shown_) {
        append_colour_change(pending_, colours_, default_colours);
        colours_ = default_colours;
        if (cursor_changed_ || model_drawn_) append_default_cursor(pending_, capabilities_);
    }
    if (leaving == Leaving::for_good) {
        cursor_changed_ = false;
        model_drawn_ = false;
    }
    write_now();
    restore_bytes_.clear();
    device_.set_restore_bytes({});
}

}  // namespace console::posix
