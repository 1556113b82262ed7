// SPDX-License-Identifier: MIT
#include "console/posix/output.hpp"

#include <cerrno>
#include <utility>

namespace console::posix {

Output::Output(Device& device, const std::string& codeset, bool line_feed_returns)
    : device_(device),
      codeset_(codeset),
      encoding_(codeset),
      to_terminal_(device.output_is_terminal()),
      plain_(device.plain_terminal()),
      capabilities_(colours_shown() ? device.terminal_capabilities() : TerminalCapabilities{}),
      colour_table_(colour_table_for(capabilities_)) {
    screen_.line_feed_returns = line_feed_returns;
    screen_.erases_in_background = capabilities_.erases_in_background;
    screen_.capabilities = &capabilities_;
    screen_.colour_table = &colour_table_;
}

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
    if (colours_unsure || screen_.model_drawn)
        append_reset_colours(bytes);
    else
        append_colour_change(bytes, screen_.colours, default_colours);
    if (cursor_changed()) append_default_cursor(bytes, capabilities_);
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
    if (colours_shown() && screen_.colours != default_colours && (lent_ || device_.in_background())) {
        // In the background the shell and other jobs write between ours;
        // lent, the program the terminal is lent to.
        append_colour_change(pending_, screen_.colours, default_colours);
        screen_.colours = default_colours;
    }
    if (colours_shown() && lent_ && cursor_changed()) append_default_cursor(pending_, capabilities_);
    if (colours_shown()) note_restore_bytes(pending_.find('\x1b') != std::string::npos);
    bool written = device_.write_output(pending_.data(), pending_.size());
    if (!written) error_ = errno != 0 ? errno : EIO;
    pending_.clear();
    if (colours_shown()) note_restore_bytes(false);
    return written;
}

void Output::echo(std::string_view bytes) {
    if (bytes.empty()) return;
    if (device_.output_is_input_terminal()) {
        pending_ += bytes;
        write();
    } else {
        device_.write_echo(bytes.data(), bytes.size());
    }
}

void Output::start_line_again(std::string_view newline, const LinePieces& line) {
    if (!device_.output_is_input_terminal()) {
        echo(newline);
        return;
    }
    pending_ += newline;
    for (const auto& [attribute, text] : line) {
        show_colours(attribute);
        add_text(text);
    }
}

void Output::show_colours(std::uint16_t attribute) {
    if (!colours_shown()) return;
    DrawnColours wanted = colours_of(attribute, colour_table_);
    if (wanted == screen_.colours) return;
    append_colour_change(pending_, screen_.colours, wanted);
    screen_.colours = wanted;
}

void Output::set_cursor_shape(bool visible, bool block) {
    if (!colours_shown()) return;
    screen_.cursor_shape = CursorShape{visible, block};
    append_cursor_shape(pending_, capabilities_, visible, block);
    note_restore_bytes(false);
}

void Output::forget_screen() {
    if (colours_shown()) append_reset_colours(pending_);
    screen_.colours = default_colours;
    if (colours_shown() && screen_.cursor_shape)
        append_cursor_shape(pending_, capabilities_, screen_.cursor_shape->visible, screen_.cursor_shape->block);
    forget_cells();
}

void Output::set_screen_size(Coord terminal, Coord model) {
    screen_.columns = std::min(terminal.column, model.column);
    screen_.rows = std::min(terminal.row, model.row);
    screen_.rows_below = terminal.row > model.row;
    screen_.columns_right = terminal.column > model.column;
}

void Output::start_drawing_model() {
    screen_.model_drawn = true;
    if (colours_shown()) note_restore_bytes(false);
}

void Output::start_screen(Coord terminal, Coord model) {
    set_screen_size(terminal, model);
    posix::start_screen(screen_, screen_.columns, screen_.rows, pending_);
}

void Output::draw(const ScreenBuffer& model) { draw_screen(model, screen_, encoding_, pending_); }

void Output::restore(Leaving leaving) {
    if (colours_shown()) {
        append_colour_change(pending_, screen_.colours, default_colours);
        screen_.colours = default_colours;
        if (cursor_changed()) append_default_cursor(pending_, capabilities_);
    }
    if (leaving == Leaving::for_good) {
        screen_.cursor_shape.reset();
        screen_.model_drawn = false;
    }
    write_now();
    restore_bytes_.clear();
    device_.set_restore_bytes({});
}

}  // namespace console::posix
