// SPDX-License-Identifier: MIT
// The terminal's output, owned in one place: what the terminal can do (read
// from its entry once, when the output starts), the bytes waiting to go out,
// the record of what the terminal shows (TerminalScreen: its cells, colours,
// cursor and the cursor's shape, and whether the screen model is drawn
// there), what undoes it should the process die (the restore bytes), and
// the errors of writes that could not be made. It is the only caller of the
// device's writes, and every part that sends anything to the terminal does
// so through its operations.
//
// A colour change is only recorded by its caller; the SGR sequence goes
// into the pending bytes when text or a read needs it, and only when the
// colours drawn really change.
#pragma once

#include "console/posix/device.hpp"
#include "console/posix/encoding.hpp"
#include "console/posix/screen_buffer.hpp"
#include "console/posix/screen_drawing.hpp"
#include "console/posix/terminal_sequences.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace console::posix {

class Output {
public:
    // `codeset` is the terminal's, as iconv names it; `line_feed_returns`:
    // its output processing sends a line feed as CR LF.
    Output(Device& device, const std::string& codeset, bool line_feed_returns);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    // Text is in code page `page` from now on (its characters as
    // page_characters gave them); returns the encoding of the page before.
    OutputEncoding set_code_page(const code_pages::CodePage& page);

    // The output is a terminal, one that takes escape sequences, and so
    // one that shows the stand-in's colours.
    bool to_terminal() const { return to_terminal_; }
    bool plain_terminal() const { return plain_; }
    bool colours_shown() const { return to_terminal_ && !plain_; }
    const OutputEncoding& encoding() const { return encoding_; }
    // What the terminal can do, and the colours each attribute shows in
    // there: what every sequence sent is made with.
    const TerminalCapabilities& capabilities() const { return capabilities_; }
    const ColourTable& colour_table() const { return colour_table_; }

    // ---- Bytes ----------------------------------------------------------------
    // Text in the code page: at a terminal no byte of it may command the
    // terminal (control bytes other than those a console acts on show as
    // pictures); elsewhere it goes out as it is.
    void add_text(std::string_view text);
    std::size_t pending_size() const { return pending_.size(); }
    // Writes the pending bytes; false when they could not all be written.
    // They are then dropped, not kept for later: the output is full or
    // gone, and error() says why. A program that owns the terminal's input
    // keeps its output back while in the background (up to held_bytes_limit),
    // so that no prompt lands on the shell's screen; restore() writes it
    // whatever the place.
    bool write();
    void hold_in_background(bool hold) { hold_in_background_ = hold; }
    // While the terminal is lent, another program writes between our
    // writes: each one leaves the terminal in its own colours and cursor.
    void set_lent(bool lent) { lent_ = lent; }
    // Bytes were kept back in the background and have not gone out yet.
    bool held_back() const { return held_back_ && !pending_.empty(); }
    // The echo of typed text (bytes in the terminal's codeset), to the
    // terminal the input comes from: into the output, written, when that is
    // the terminal; otherwise to that terminal alone, never into the
    // program's output.
    void echo(std::string_view bytes);
    // A line typed at, whose screen was lost, starts again on a fresh row:
    // at the terminal the program writes to, with the program's line so far
    // after it in its colours (pieces of text, each in its attribute); at
    // the input's own terminal, a fresh row alone.
    using LinePieces = std::vector<std::pair<std::uint16_t, std::string>>;
    void start_line_again(std::string_view newline, const LinePieces& line);
    // The errno of the last write that could not be made; 0 while none.
    int error() const { return error_; }

    // ---- What the terminal shows ------------------------------------------------
    const TerminalScreen& screen() const { return screen_; }
    void show_colours(std::uint16_t attribute);
    void set_cursor_shape(bool visible, bool block);
    // The terminal forgot what it showed (a stop, a resize, another program
    // on it): the next colour change starts from the defaults, said once
    // more, the cursor's shape is said again, and no cell is known.
    void forget_screen();
    // No cell is known: the next drawing draws every one.
    void forget_cells() { screen_.cells.clear(); }
    // The terminal's size and the model's: the drawing uses the smaller of
    // each, and knows whether the terminal has rows or columns past them.
    void set_screen_size(Coord terminal, Coord model);

    // ---- The screen model ---------------------------------------------------------
    // From now on the model is drawn here. While it is, nearly every write
    // holds escape sequences, so the restore bytes always reset colours and
    // cursor.
    void start_drawing_model();
    // Clears the terminal to a blank screen of the size the drawing uses (as
    // set_screen_size takes it) and records it so (see posix::start_screen).
    void start_screen(Coord terminal, Coord model);
    // The bytes that bring the terminal to show `model` (see draw_screen).
    void draw(const ScreenBuffer& model);

    // ---- Leaving -------------------------------------------------------------------
    // Everything due, then the terminal's own colours and cursor, written.
    // Lent for a while, the cursor shape and the drawing are taken up again
    // with the terminal; for good, they are forgotten: the model is no
    // longer drawn.
    enum class Leaving { for_a_while, for_good };
    void restore(Leaving leaving);

private:
    bool write_now();
    void note_restore_bytes(bool colours_unsure);
    // The program changed the terminal's cursor or draws on it: leaving
    // puts the terminal's own cursor back.
    bool cursor_changed() const { return screen_.cursor_shape.has_value() || screen_.model_drawn; }

    Device& device_;
    std::string codeset_;
    OutputEncoding encoding_;
    bool to_terminal_;
    bool plain_;
    TerminalCapabilities capabilities_;
    ColourTable colour_table_;
    std::string pending_;        // bytes for the terminal, not yet written
    TerminalScreen screen_;      // what the terminal shows
    std::string restore_bytes_;  // what the device was last told
    int error_ = 0;
    bool hold_in_background_ = false;
    bool held_back_ = false;
    bool lent_ = false;
};

// However much is written without a flush, what is held back stays small:
// past this it goes out at once, in order, as a flush would send it.
inline constexpr std::size_t held_bytes_limit = 64 * 1024;

}  // namespace console::posix
