// The console text library: a text window with its cursor, colour attributes,
// wrapped and scrolled output, raw keys, hidden entry and screen-area copies.
//
// Texts are bytes of code page 1252. Colours are numbers 0 to 15 (bit 0 blue,
// bit 1 green, bit 2 red, bit 3 intensity); an attribute holds the foreground
// in bits 0 to 3 and the background in bits 4 to 7. Window coordinates count
// from 1, screen-buffer coordinates (inside `text_info`) from 0.
//
// On a POSIX terminal the library keeps a model of the console (cells,
// cursor, attribute, input queue) and draws it with escape sequences; when the
// standard output is not a terminal the model still changes and can be read
// back, but nothing of it is written.
#pragma once

#include <cstdint>

namespace console {

// The text-window state. Every field is an unsigned byte.
struct TextInfo {
    std::uint8_t window_left;       // column of the window's left edge, from 0
    std::uint8_t window_top;        // row of the window's top edge, from 0
    std::uint8_t window_right;      // column of the right edge, inclusive
    std::uint8_t window_bottom;     // row of the bottom edge, inclusive
    std::uint8_t attribute;         // current text attribute (low 8 bits)
    std::uint8_t normal_attribute;  // what normal_video restores
    std::uint8_t mode;              // carried for readers; never changes
    std::uint8_t window_height;     // window_bottom - window_top + 1
    std::uint8_t window_width;      // window_right - window_left + 1
    std::uint8_t cursor_x;          // cursor column inside the window, from 1
    std::uint8_t cursor_y;          // cursor row inside the window, from 1
};

// The one text-window state of the program. It starts as
// 0, 0, 79, 24, 15, 15, 3, 25, 80, 1, 1 and changes only through the library.
extern TextInfo text_info;

// ---- Colours and cursor shape -------------------------------------------

// Foreground of text written from now on; the console's background stays.
// Bits of `colour` above 3 are ORed in whole (see the attribute rules).
void set_text_color(std::int32_t colour);
// Background of text written from now on; the console's foreground stays.
void set_text_background(std::int32_t colour);
// The whole attribute (low 16 bits) of text written from now on.
void set_text_attribute(std::int32_t value);
// Foreground intensity on / off, starting from text_info.attribute.
void high_video();
void low_video();
// Back to text_info.normal_attribute (15).
void normal_video();
// Copies text_info into `out`.
void get_text_info(TextInfo& out);
// 0 hides the cursor, 1 shows a block, 2 an underline; other kinds do nothing.
void set_cursor_shape(std::int32_t kind);

// ---- The coloured-text printer ------------------------------------------
//
// Writes `text` `repeat` times to the standard output stream in foreground
// `colour`, then `line_breaks` newlines each followed by a flush, then sets
// the foreground back to 15. Counts of 0 or less write nothing. A null text
// writes no text and leaves the stream good; colours and line breaks still
// happen. Each number may be passed by value or by address.
void print_colored(const char* text, std::int32_t repeat, std::int32_t colour, std::int32_t line_breaks);
void print_colored(const char* text, const std::int32_t* repeat, std::int32_t colour, std::int32_t line_breaks);
void print_colored(const char* text, std::int32_t repeat, const std::int32_t* colour, std::int32_t line_breaks);
void print_colored(const char* text, std::int32_t repeat, std::int32_t colour, const std::int32_t* line_breaks);
void print_colored(const char* text, const std::int32_t* repeat, const std::int32_t* colour, std::int32_t line_breaks);
void print_colored(const char* text, const std::int32_t* repeat, std::int32_t colour, const std::int32_t* line_breaks);
void print_colored(const char* text, std::int32_t repeat, const std::int32_t* colour, const std::int32_t* line_breaks);
void print_colored(const char* text, const std::int32_t* repeat, const std::int32_t* colour, const std::int32_t* line_breaks);

// ---- The standard streams -----------------------------------------------

// Attaches std::cout and std::cin to the console: from then on their texts
// are code page 1252 inside the program and the terminal's codeset outside,
// colours reach the terminal in order with the text, and lines are read
// through the console's input mode. A program that never calls this keeps
// its streams untouched.
void attach_standard_streams();

// True when the standard input is a console (a terminal) rather than a file
// or a pipe.
bool input_is_console();

}  // namespace console
