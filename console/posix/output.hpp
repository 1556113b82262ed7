// SPDX-License-Identifier: MIT
// The terminal's output, owned in one place: what the terminal can do (read
// from its entry once, when the output starts), the bytes waiting to go out,
// the colours and cursor shape the terminal shows, what undoes them should
// the process die (the restore bytes), and the errors of writes that could
// not be made. It is the only caller of the device's writes.
//
// A colour change is only recorded by its caller; the SGR sequence goes
// into the pending bytes when text or a read needs it, and only when the
// colours drawn really change.
#pragma once

#include "console/posix/device.hpp"
#include "console/posix/encoding.hpp"
#include "console/posix/terminal_sequences.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace console::posix {

class Output {
public:
    // `codeset` is the terminal's, as iconv names it.
    Output(Device& device, const std::string& codeset);
    // Text is in code page `page` from now on (its characters as
    // page_characters gave them); returns the encoding of the page before.
    OutputEncoding set_code_page(const code_pages::CodePage& page);

    // The output is a terminal, one that takes escape sequences, and so
    // one that shows the stand-in's colours.
    bool to_terminal() const { return to_terminal_; }
    bool plain_terminal() const { return plain_; }
    bool colours_shown() const { return colours_shown_; }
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
    // Bytes already in the terminal's codeset (a line break, an echo).
    void add_bytes(std::string_view bytes) { pending_ += bytes; }
    std::size_t pending_size() const { return pending_.size(); }
    // A drawing step appends to the pending bytes and moves the colours the
    // terminal shows along with what it appends.
    template <typename Step>
    void compose(Step step) {
        step(pending_, colours_);
    }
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
    // The echo of typed text, to the terminal the input comes from, when
    // the standard output goes elsewhere: never into the program's output.
    void write_echo(std::string_view bytes);
    // The errno of the last write that could not be made; 0 while none.
    int error() const { return error_; }

    // ---- Colours and cursor -----------------------------------------------------
    void show_colours(std::uint16_t attribute);
    // The terminal forgot what it showed (a stop, a resize, another program
    // on it): the next change starts from the defaults, said once more.
    void forget_colours();
    void set_cursor_shape(bool visible, bool block);
    // The cursor shape said again, to a terminal that forgot it.
    void show_cursor_shape_again();
    // While a model is drawn nearly every write holds escape sequences, so
    // the restore bytes always reset colours and cursor.
    void set_model_drawn(bool drawn);

    // ---- Leaving -------------------------------------------------------------------
    // Everything due, then the terminal's own colours and cursor, written.
    // Lent for a while, the cursor shape and the drawing are taken up again
    // with the terminal; for good, they are forgotten.
    enum class Leaving { for_a_while, for_good };
    void restore(Leaving leaving);

private:
    bool write_now();
    void note_restore_bytes(bool colours_unsure);

    Device& device_;
    std::string codeset_;
    OutputEncoding encoding_;
    bool to_terminal_;
    bool plain_;
    bool colours_shown_;
    TerminalCapabilities capabilities_;
    ColourTable colour_table_;
    std::string pending_;   // bytes for the terminal, not yet written
    DrawnColours colours_;  // what the terminal shows
    bool cursor_visible_ = true;
    bool cursor_block_ = false;
    bool cursor_changed_ = false;
    bool model_drawn_ = false;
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
