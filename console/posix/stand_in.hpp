// The stand-in for the console: the console calls the library makes, as one
// small interface over one device (the real terminal, or one in memory).
//
// It is the one place that knows what the terminal shows. Text reaches the
// terminal by two roads, the attached standard output stream and the
// library's own drawing, and both go through here, so colours and text are
// sent in the order they were made and never twice.
#pragma once

#include "console/posix/device.hpp"
#include "console/posix/encoding.hpp"
#include "console/posix/escape_filter.hpp"
#include "console/posix/key_queue.hpp"
#include "console/posix/line_editor.hpp"
#include "console/posix/screen_buffer.hpp"
#include "console/posix/screen_drawing.hpp"
#include "console/posix/terminal_sequences.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace console::posix {

// Input mode flags, as a console counts them. Mode 0 hands over each key at
// once, unechoed, with Ctrl+C as an ordinary character.
using records::echo_input;
using records::line_input;
using records::processed_input;
inline constexpr std::uint32_t default_input_mode = processed_input | line_input | echo_input;

// The screen model never grows past this many columns or rows, whatever
// size the terminal reports: a larger terminal shows its top-left part.
inline constexpr std::int32_t largest_screen_side = 1024;

class StandIn {
public:
    // `codeset` is the terminal's, as iconv names it.
    StandIn(Device& device, const std::string& codeset);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // ---- Text attribute and cursor shape ------------------------------------
    std::uint16_t attribute() const { return screen_.attribute; }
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
    // The model, made on first use: at least 80 x 25 cells, the terminal's
    // size if larger, and never more than largest_screen_side either way.
    const ScreenBuffer& screen() const {
        make_screen();
        return screen_;
    }
    // Its columns and rows.
    Coord screen_size() const {
        make_screen();
        return {screen_.width, screen_.height};
    }
    // The size of the part of the model the terminal shows: all of it, or a
    // view on a smaller terminal, which follows the console cursor.
    Coord visible_size();
    // The model's cell the terminal shows in its top-left corner.
    Coord view_origin() const { return shown_.origin; }
    // While held, changes are drawn only when the hold ends (or before a
    // read), so one operation made of several calls reaches the terminal in
    // one write. Holds nest.
    void hold_drawing() { ++drawing_held_; }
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
    // Records waiting, after taking in what the terminal has already
    // delivered; never waits. At the end of the input: at least one press.
    std::size_t waiting_records();
    // A key press that gives a character is waiting (or the input has
    // ended); never waits and takes nothing.
    bool key_press_waiting();
    // Copies up to `capacity` waiting records, oldest first, without taking them.
    std::size_t peek_records(KeyRecord* out, std::size_t capacity);
    // Adds records behind everything waiting, typed keys included; false,
    // and nothing added, when the queue has no room for them.
    bool write_records(const KeyRecord* records, std::size_t count);

    // ---- The standard streams -------------------------------------------------
    // Text of the attached standard output, code page 1252, in the current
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
    int output_error() const { return output_error_; }
    // One read of the attached standard input, in code page 1252. At a
    // terminal in line mode, a line edited and echoed (when echo is on) by
    // the stand-in itself; otherwise what was typed. From a file or a pipe,
    // what is there, a CR LF read as LF. 0 at the end of the input.
    std::size_t read_stream(char* buffer, std::size_t capacity);

    // ---- Input mode ---------------------------------------------------------
    //
    // From take_input() on, or from the first read, to the end of the run,
    // the stand-in owns the terminal's input: the terminal neither echoes
    // nor edits nor holds lines, and keys wait unseen until a read takes
    // them. Ctrl+C, Ctrl+\ and Ctrl+Z still signal, except during a read in
    // mode 0, where they are keys.
    bool input_is_console() { return device_.input_is_terminal(); }
    std::uint32_t input_mode() const { return input_mode_; }
    void set_input_mode(std::uint32_t mode);
    void take_input();

    // Puts the terminal back as it was found: mode, colours, cursor.
    void restore();
    // Gives the terminal back as found for a while (another program runs
    // on it), then takes it again and shows the screen afresh.
    void give_back_terminal();
    void take_back_terminal();

private:
    // Output, input mode and leaving: stand_in.cpp
    void prepare_read();
    bool write_pending();
    void show_attribute(std::uint16_t attribute);
    void forget_lost_screen();
    void note_restore_bytes(bool colours_unsure = false);
    termios terminal_mode_for(std::uint32_t mode) const;
    void apply_mode();
    void note_line_output(const char* text, std::size_t count);
    void start_new_line();
    // Line input and its echo: stand_in_line_input.cpp
    enum class NextPress { press, woken, ended };
    std::size_t hand_out(char* buffer, std::size_t capacity);
    void read_from_file();
    void read_from_terminal();
    void read_characters();
    void read_line();
    NextPress next_press(KeyRecord& press);
    std::size_t echo_origin();
    int echo_width();
    void send_echo(const std::string& bytes);
    void do_echo(const std::function<void(EchoScreen&)>& steps);
    void show_echo(EchoLine& echo, const LineEditor& editor);
    void end_echo(EchoLine& echo);
    void show_line_again(EchoLine& echo, const LineEditor& editor, bool echoing);
    // The screen model and its drawing: stand_in_screen.cpp
    void make_screen() const;
    void start_model();
    void changed();
    void draw();
    // The input queue, filled from the terminal: stand_in_keys.cpp
    bool take_typed_keys(int timeout_ms);
    void wait_for_press(bool (*wanted)(const KeyQueue&));
    void wait_for_character_press();
    void end_of_input();
    void add_typed(std::string_view bytes);
    void add_keys(std::string_view text);
    void add_decoded(std::string_view bytes);
    void take_held_keys();

    Device& device_;
    OutputEncoding encoding_;
    InputDecoding decoding_;
    EscapeFilter escapes_;
    bool output_terminal_;  // the standard output is a terminal
    bool plain_terminal_;   // ... that takes no escape sequences
    bool colours_shown_;    // the stand-in's sequences reach the output

    std::uint32_t input_mode_ = default_input_mode;
    bool cursor_visible_ = true;
    bool cursor_block_ = false;
    bool cursor_changed_ = false;

    termios found_mode_{};
    bool have_found_mode_ = false;
    bool mode_set_ = false;     // the terminal's mode was ever changed
    termios mode_applied_{};    // the mode set last
    bool input_owned_ = false;  // the stand-in owns the terminal's input
    bool given_back_ = false;   // ... but has lent it out for now
    EditingKeys editing_keys_;  // the terminal's own erase, kill, ... keys
    std::string newline_;       // what starts a new row of echo

    // The console: cells, its cursor, its attribute. Made on first use, the
    // cells only then: a const look makes them as well.
    mutable ScreenBuffer screen_;
    mutable bool screen_made_ = false;
    bool model_live_ = false;  // the library has changed the model
    bool drawing_ = false;     // ... and the model is drawn on the terminal
    int drawing_held_ = 0;
    TerminalScreen shown_;  // what the terminal shows, colours included
    KeyQueue keys_;
    bool input_ended_ = false;
    bool held_return_ = false;  // a CR read from a file, waiting to see an LF

    // The program's output since its last line break, as the terminal was
    // told it, so that a read woken by a stop or a resize can show its
    // prompt again on a fresh line.
    std::vector<std::pair<std::uint16_t, std::string>> line_so_far_;
    std::size_t line_so_far_bytes_ = 0;
    std::size_t line_column_ = 0;  // cells since that line break
    bool line_lost_ = false;       // the terminal forgot the screen since the read began

    std::string pending_;          // bytes for the terminal, not yet written
    int output_error_ = 0;         // errno of the last write that failed
    std::string restore_bytes_;    // what the device was last told
    std::string typed_;            // decoded input not yet handed out
    std::size_t typed_taken_ = 0;  // ... of which this much was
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

// Puts another console in place of the process's own (tests, measurements);
// nullptr goes back to the process's own.
void use_stand_in(StandIn* replacement);

}  // namespace console::posix
