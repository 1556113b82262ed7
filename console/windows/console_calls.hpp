// The console calls on Windows: the same set the POSIX stand-in offers, each
// made straight on the real console through <windows.h>. Nothing of the
// console is kept here: every call asks GetStdHandle for the handle at that
// moment, and the console itself holds the cells, the cursor, the attribute
// and the input queue.
//
// <windows.h> is included by the implementation alone, so that its macros
// never reach the library's operations.
#pragma once

#include "console/console_records.hpp"

#include <cstddef>
#include <cstdint>

namespace console::windows {

using records::Cell;
using records::Coord;
using records::echo_input;
using records::KeyRecord;
using records::line_input;
using records::processed_input;
using records::Rect;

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
    // Columns and rows of the screen buffer; none when the output is no console.
    Coord screen_size() const;
    // Each call reaches the console at once; there is no drawing to hold.
    void hold_drawing() {}
    void release_drawing() {}
    // The console window's columns and rows: the part of the buffer shown.
    Coord visible_size() const;

    // ---- The input queue ----------------------------------------------------------
    int read_character();
    bool read_any_press();
    bool key_press_waiting();
    bool write_records(const KeyRecord* records, std::size_t count);

    // ---- The standard streams -------------------------------------------------------
    bool write_stream(const char* text, std::size_t count);
    bool flush_output();
    bool flush_stream() { return flush_output(); }  // no frames to wait for
    int output_error() const { return output_error_; }
    std::size_t read_stream(char* buffer, std::size_t capacity);

    // ---- Input mode ---------------------------------------------------------------
    bool input_is_console();
    std::uint32_t input_mode() const;
    void set_input_mode(std::uint32_t mode);
    void take_input();

    // Puts back what was found at start: code pages, attribute, input mode
    // and cursor, once what std::cout holds is written.
    void restore();
    // The same without the flush, for the console's control handler, whose
    // thread must not wait for a stream the program may be holding.
    void put_back();
    void give_back_terminal();
    void take_back_terminal();

private:
    std::uint16_t attribute_ = 15;                                          // when the output is no console
    std::uint32_t input_mode_ = processed_input | line_input | echo_input;  // ... and the input
    bool input_ended_ = false;
    int output_error_ = 0;

    // Found at start, put back at exit.
    bool found_console_output_ = false;
    std::uint16_t found_attribute_ = 15;
    std::uint32_t found_cursor_size_ = 25;
    bool found_cursor_visible_ = true;
    bool found_console_input_ = false;
    std::uint32_t found_input_mode_ = 0;
    std::uint32_t found_input_code_page_ = 0;
    std::uint32_t found_output_code_page_ = 0;
    bool code_pages_set_ = false;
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
