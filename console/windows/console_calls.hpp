// SPDX-License-Identifier: MIT
// The console calls on Windows: the same set the POSIX stand-in offers, each
// made straight on the real console through <windows.h>. Nothing of the
// console is kept here: every call asks GetStdHandle for the handle at that
// moment, and the console itself holds the cells, the cursor, the attribute
// and the input queue. Only what the library has taken from the queue and
// not yet handed out stays here: a key record's presses still to come, and
// the standard input's text (console_input.cpp).
//
// <windows.h> is included by the implementation alone, so that its macros
// never reach the library's operations.
#pragma once

#include "console/code_page_characters.hpp"
#include "console/console_records.hpp"
#include "console/console.hpp"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace console::windows {

inline constexpr std::uint32_t utf8_page = 65001;

using console::ScreenCell;
using records::Cell;
using records::Coord;
using records::echo_input;
using records::KeyRecord;
using records::line_input;
using records::processed_input;
using records::Rect;

// The first bytes of a UTF-8 character whose last ones a later write brings.
struct UnfinishedCharacter {
    char bytes[4] = {};
    std::size_t size = 0;
};

class ConsoleCalls {
public:
    ConsoleCalls();
    ConsoleCalls(const ConsoleCalls&) = delete;
    ConsoleCalls& operator=(const ConsoleCalls&) = delete;

    // ---- Text attribute and cursor shape ------------------------------------
    std::uint16_t attribute() const;
    void set_attribute(std::uint16_t attribute);
    void set_cursor_info(std::uint32_t size, bool visible);

    // ---- The screen buffer ------------------------------------------------------
    void set_cursor_position(Coord position);
    void fill_characters(std::uint8_t character, std::int32_t length, Coord start);
    void fill_attributes(std::uint16_t attribute, std::int32_t length, Coord start);
    void scroll(Rect source, const Rect* clip, Coord destination, Cell fill);
    void write_console(const char* text, std::size_t count);
    // Cells outside the buffer read as blanks in attribute 15 and are
    // skipped on writing; false when no cell of `area` is in the buffer.
    bool read_cells(Rect area, Cell* out);
    bool write_cells(Rect area, const Cell* in);
    // Cells of `area` with their whole characters, row by row; false when no
    // cell of it is in the buffer (screen_cells.cpp).
    bool read_screen_cells(Rect area, ScreenCell* out);
    bool write_screen_cells(Rect area, const ScreenCell* in);
    // Columns and rows of the screen buffer; none when the output is no console.
    Coord screen_size() const;
    // Each call reaches the console at once; there is no drawing to hold.
    void hold_drawing() {}
    void release_drawing() {}
    // The console window's columns and rows: the part of the buffer shown.
    Coord visible_size() const;

    // ---- The input queue ----------------------------------------------------------
    // A key record held down gives its character once for each press its
    // repeat count holds; a character entered with Alt and the numeric
    // keypad comes with the Alt key's release.
    int read_character();
    // The same, but a character whose bytes are more than `room` (in UTF-8,
    // one of several) is left waiting, and the result is
    // character_too_long: an entry never stores part of a character.
    static constexpr int character_too_long = -2;
    int read_character_within(std::size_t room);
    bool read_any_press();
    // The next press of any key, a repeat count's presses one by one; its
    // record in `press`.
    bool read_key_press(KeyRecord& press);
    bool key_press_waiting();
    bool write_records(const KeyRecord* records, std::size_t count);

    // ---- The standard streams -------------------------------------------------------
    bool write_stream(const char* text, std::size_t count);
    bool flush_output();
    bool flush_stream() { return flush_output(); }  // no frames to wait for
    int output_error() const { return output_error_; }
    // The errno of the read that ended the input by failing; 0 while none has.
    int input_error() const { return input_error_; }
    std::size_t read_stream(char* buffer, std::size_t capacity);

    // ---- Input mode ---------------------------------------------------------------
    bool input_is_console();
    std::uint32_t input_mode() const;
    void set_input_mode(std::uint32_t mode);
    void take_input();

    // ---- The code page -------------------------------------------------------------
    // The page of the library's texts. Once the console is the library's
    // (take_input), its input and output code pages are this page; with no
    // console to set them on, the page is the library's alone. False, and
    // nothing changed, for a page the system does not know, one of several
    // bytes a character other than UTF-8 (65001), or one the console
    // refuses. In UTF-8 the texts are written and keys read with the
    // console's wide-character calls, converted here: its byte calls lose
    // a character split between two writes, and read every key beyond
    // ASCII as 0.
    bool set_code_page(std::uint32_t page);
    const code_pages::CodePage& code_page() const { return page_; }

    // Puts back what was found at start: code pages, attribute, input and
    // output modes and cursor, once what std::cout holds is written.
    void restore();
    // The same without the flush.
    void put_back();
    void give_back_terminal();
    void take_back_terminal();
    // Ctrl+C, Ctrl+Break, the console closed: once no call of the program's
    // own is changing the console, puts it back and ends the process with
    // the status of a program ended by Ctrl+C. Returns only if the process
    // could not be ended.
    void end_by_control_event();

private:
    // Held by every call that changes the console or writes to it, so that
    // the control handler's thread puts the console back between two of
    // them, never in the middle of one. Recursive: a colour change flushes
    // the stream's text first, under the same hold.
    std::recursive_timed_mutex changing_;

    void set_library_modes();
    // Both console code pages to `page`; false, and both as they were, when
    // the console refuses it or there is none.
    bool set_console_code_pages(std::uint32_t page);
    std::uint32_t library_input_mode(std::uint32_t mode) const;
    bool in_utf8() const { return page_.number == utf8_page; }
    // One byte of the console's input queue, -1 when the console gives no
    // more records: the rest of a character partly read first.
    int next_console_character();
    // The bytes, in the library's page, of the next whole character the
    // queue gives (the rest of one partly read first); 0 when the console
    // gives no more records.
    std::size_t next_whole_character(char* bytes);
    std::size_t take_character(char* bytes);
    // The character a record's UTF-16 unit begins: a high surrogate's
    // partner is read from the records after it.
    char32_t whole_character(char16_t unit);
    // `character` as bytes of the library's page, 1 to 4 of them.
    std::size_t bytes_of(char32_t character, char* bytes) const;
    // The bytes of a character after the first, for the reads after.
    void keep_rest(const char* bytes, std::size_t count);
    bool rest_waiting() const { return rest_taken_ < rest_size_; }
    int next_rest_byte();
    void drop_rest();
    void clear_repeats();
    bool write_stream_to_console(const char* text, std::size_t count);
    bool console_character_waiting();
    bool console_press_waiting();
    // Keeps the presses of a record taken beyond its first, and the
    // character it gives (0 for none).
    void keep_repeats(const KeyRecord& taken, char32_t character);
    // Puts presses kept back at the head of the console's queue, for a read
    // the console makes itself.
    void give_back_repeats();
    // The standard input's text, by the kind of input it is.
    void read_console_line();
    bool read_line_of(void* buffer, std::size_t capacity, unsigned long& got, bool wide);
    bool read_wide_line(std::size_t& got);
    void read_hidden_line();
    void read_console_characters();
    void read_file();
    std::size_t hand_out(char* buffer, std::size_t capacity);

    code_pages::CodePage page_;                                             // of the library's texts
    std::uint16_t attribute_ = 15;                                          // when the output is no console
    std::uint32_t input_mode_ = processed_input | line_input | echo_input;  // ... and the input
    bool input_ended_ = false;
    int output_error_ = 0;
    int input_error_ = 0;

    // The presses a record's repeat count still holds, the record, and its
    // character as the console gave it (0 for none).
    std::uint16_t repeats_left_ = 0;
    KeyRecord repeated_key_;
    char32_t repeated_character_ = 0;
    // The bytes of a character read in part (UTF-8), still to hand out.
    char rest_[4] = {};
    std::size_t rest_size_ = 0;
    std::size_t rest_taken_ = 0;
    // The start of a character whose last bytes the next write brings
    // (UTF-8): one for the window's text, one for the stream's.
    UnfinishedCharacter window_unfinished_;
    UnfinishedCharacter stream_unfinished_;
    // The same for the bytes a program pushes into the input, and the
    // characters of the last press pushed, for its release.
    UnfinishedCharacter pushed_unfinished_;
    std::wstring last_pushed_;
    // Text of the standard input read and not yet handed out (wiped once it
    // is), and a CR from a file whose next byte is still to come.
    char typed_[4096] = {};
    std::size_t typed_size_ = 0;
    std::size_t typed_taken_ = 0;
    bool held_return_ = false;

    // Found at start, put back at exit.
    bool found_console_output_ = false;
    std::uint16_t found_attribute_ = 15;
    std::uint32_t found_cursor_size_ = 25;
    bool found_cursor_visible_ = true;
    bool found_console_input_ = false;
    std::uint32_t found_input_mode_ = 0;
    bool found_output_mode_known_ = false;
    std::uint32_t found_output_mode_ = 0;
    std::uint32_t found_input_code_page_ = 0;
    std::uint32_t found_output_code_page_ = 0;
    bool console_taken_ = false;      // its modes the library's (take_input)
    bool console_pages_set_ = false;  // its code pages the library's page, by take_input
};

// The console of this process, on first use.
ConsoleCalls& console_calls();

// The console draws each call at once: there is nothing to hold back.
class HeldDrawing {
public:
    HeldDrawing() {}  // user-provided: a held drawing is never an unused variable
    HeldDrawing(const HeldDrawing&) = delete;
    HeldDrawing& operator=(const HeldDrawing&) = delete;
};

// Zeroes memory that held typed text; never dropped as a dead store.
void wipe(void* memory, std::size_t count);

}  // namespace console::windows
