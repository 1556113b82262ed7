// SPDX-License-Identifier: MIT
// The console calls of the POSIX stand-in, as the library's operations see
// them: the calls alone, over parts they never see (stand_in.hpp, and the
// stand-in's own files behind it), so that a change inside the stand-in
// rebuilds the stand-in and not the operations. Each call is one plain call
// into the stand-in; what it does there is inlined on that side.
#pragma once

#include "console/code_page_characters.hpp"
#include "console/console.hpp"
#include "console/console_records.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace console::posix {

using console::ScreenCell;
using records::Cell;
using records::Coord;
using records::KeyRecord;
using records::Rect;

class Device;
struct ScreenBuffer;

class StandIn {
public:
    // `codeset` is the terminal's, as iconv names it.
    StandIn(Device& device, const std::string& codeset);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // ---- Text attribute and cursor shape ------------------------------------
    std::uint16_t attribute() const;
    void set_attribute(std::uint16_t attribute);
    // `size` in percent of the cell (1 to 100); visible or hidden.
    void set_cursor_info(std::uint32_t size, bool visible);

    // ---- The screen buffer ----------------------------------------------------
    //
    // The console's cells, its own cursor and attribute. Nothing is drawn
    // until one of these first changes the model; from then on each change is
    // drawn before the call returns, and the attached standard output writes
    // into the model at the console cursor too. Coordinates count from 0.
    void set_cursor_position(Coord position);
    void fill_characters(std::uint8_t character, std::int32_t length, Coord start);
    void fill_attributes(std::uint16_t attribute, std::int32_t length, Coord start);
    void scroll(Rect source, const Rect* clip, Coord destination, Cell fill);
    // Writes at the console cursor in the current attribute, moving it on.
    void write_console(const char* text, std::size_t count);
    // Cells of `area`, row by row; false when no cell of it is in the buffer.
    bool read_cells(Rect area, Cell* out);
    bool write_cells(Rect area, const Cell* in);
    // Cells of `area` with their whole characters, row by row (see
    // console::ScreenCell); false when no cell of it is in the buffer.
    bool read_screen_cells(Rect area, ScreenCell* out);
    bool write_screen_cells(Rect area, const ScreenCell* in);
    // The model, made on first use: at least 80 x 25 cells, the terminal's
    // size if larger, and never more than largest_screen_side either way.
    const ScreenBuffer& screen() const;
    Coord screen_size() const;
    // The size of the part of the model the terminal shows: all of it, or a
    // view on a smaller terminal, which follows the console cursor.
    Coord visible_size();
    // The model's cell the terminal shows in its top-left corner.
    Coord view_origin() const;
    // While held, changes are drawn only when the hold ends (or before a
    // read), so one operation made of several calls reaches the terminal in
    // one write. Holds nest.
    void hold_drawing();
    void release_drawing();

    // ---- The input queue --------------------------------------------------------
    //
    // Every typed key goes into the queue, decoded, and waits there unseen
    // until a read takes it. Waits for the next key press that gives a
    // character and takes it: its character, or -1 at the end of the input.
    int read_character();
    // Waits for the next press of any key, one without a character
    // included, and takes it; false at the end of the input.
    bool read_any_press();
    // The same, giving the press taken (its record) in `press`.
    bool read_key_press(KeyRecord& press);
    // Records waiting, after taking in what the terminal has already
    // delivered; never waits. At the end of the input: at least one press.
    std::size_t waiting_records();
    // A press of any key is waiting (or the input has ended), as a
    // console counts its key events; never waits and takes nothing.
    bool key_press_waiting();
    // Copies up to `capacity` waiting records, oldest first, without taking them.
    std::size_t peek_records(KeyRecord* out, std::size_t capacity);
    // Adds records behind everything waiting, typed keys included; false,
    // and nothing added, when the queue has no room for them.
    bool write_records(const KeyRecord* records, std::size_t count);

    // ---- The standard streams -------------------------------------------------
    // Text of the attached standard output, in the code page and the current
    // attribute. Kept until flush_output, or until what is kept grows large.
    // Both return false when a write they made could not be made; the
    // bytes are then dropped and output_error says why.
    bool write_stream(const char* text, std::size_t count);
    bool flush_output();
    // The standard output's own flush: inside a frame (hold_drawing) the
    // drawing waits for the frame's end like any other change, and text
    // for a file or a pipe, read from one too, is written in blocks.
    bool flush_stream();
    // The errno of the last write that could not be made; 0 while none.
    int output_error() const;
    // One read of the attached standard input, in the code page. At a
    // terminal in line mode, a line edited and echoed (when echo is on) by
    // the stand-in itself; otherwise what was typed. From a file or a pipe,
    // what is there, a CR LF read as LF. 0 at the end of the input.
    std::size_t read_stream(char* buffer, std::size_t capacity);
    // The errno of the read that ended the input by failing; 0 while none has.
    int input_error() const;

    // ---- The code page ---------------------------------------------------------
    //
    // Of every byte the stand-in takes and gives. A page change reaches the
    // output's encoding, the key decoding and the screen, whose cells show
    // what their bytes are in the new page; false, and nothing changed, for
    // a page page_characters does not give.
    bool set_code_page(std::uint32_t page);
    const code_pages::CodePage& code_page() const;

    // ---- Input mode ---------------------------------------------------------
    //
    // From take_input() on, or from the first read, to the end of the run,
    // the stand-in owns the terminal's input: the terminal neither echoes
    // nor edits nor holds lines, and keys wait unseen until a read takes
    // them. Ctrl+C, Ctrl+\ and Ctrl+Z still signal, except during a read in
    // mode 0, where they are keys.
    bool input_is_console();
    std::uint32_t input_mode() const;
    void set_input_mode(std::uint32_t mode);
    void take_input();

    // Puts the terminal back as it was found: mode, colours, cursor.
    void restore();
    // Gives the terminal back as found for a while (another program runs
    // on it), then takes it again and shows the screen afresh. Meanwhile
    // whatever the stand-in writes leaves the terminal in its own colours
    // and cursor. (console::TerminalLent counts nested lendings: these are
    // called for the outermost alone.)
    void give_back_terminal();
    void take_back_terminal();
    // The stand-in's reads and looks at the terminal hold it: while the
    // terminal is lent, the first hold takes it for the reading, in the
    // stand-in's own mode (nothing typed shows, nothing of a hidden entry),
    // and the last one lends it again. An entry read key by key holds it
    // around all its keys, so that none of them arrives in the terminal's
    // own mode between two reads. Holds nest.
    void hold_for_reading();
    void release_for_reading();

private:
    void lend_terminal();
    void take_terminal();
    void prepare_read();
    template <typename Wanted>
    void wait_for(Wanted wanted);
    void take_arrived();

    // The parts, each the one owner of its state (stand_in.hpp), kept out
    // of sight so that the library's operations see the calls alone.
    code_pages::CodePage page_;
    struct Parts;
    std::unique_ptr<Parts> parts_;
    int reading_holds_ = 0;
    bool taken_for_reading_ = false;  // the first hold took a lent terminal
};

// The console of this process: on first use, the process's own terminal in
// the locale's codeset, put back as found when the process exits.
StandIn& stand_in();

// Holds back drawing for the life of the object: see StandIn::hold_drawing.
class HeldDrawing {
public:
    HeldDrawing() : held_(stand_in()) { held_.hold_drawing(); }
    ~HeldDrawing() { held_.release_drawing(); }
    HeldDrawing(const HeldDrawing&) = delete;
    HeldDrawing& operator=(const HeldDrawing&) = delete;

private:
    StandIn& held_;
};

// Holds the terminal for reading for the life of the object: see
// StandIn::hold_for_reading.
class HeldReading {
public:
    HeldReading() : HeldReading(stand_in()) {}
    explicit HeldReading(StandIn& held) : held_(held) { held_.hold_for_reading(); }
    ~HeldReading() { held_.release_for_reading(); }
    HeldReading(const HeldReading&) = delete;
    HeldReading& operator=(const HeldReading&) = delete;

private:
    StandIn& held_;
};

// Puts another console in place of the process's own (tests, measurements);
// nullptr goes back to the process's own.
void use_stand_in(StandIn* replacement);

// Zeroes memory that held typed text; never dropped as a dead store.
void wipe(void* memory, std::size_t count);

}  // namespace console::posix
