// SPDX-License-Identifier: MIT
/// \file
/// The console text library: a text window with its cursor, colour attributes,
/// wrapped and scrolled output, raw keys, hidden entry and screen-area copies.
///
/// Texts are bytes of one code page, 1252 until set_code_page() chooses
/// another (437 or 850 for the box characters of a frame, say, or 65001 for
/// UTF-8 itself); from_utf8() takes UTF-8 text to it. Colours are numbers 0 to 15 (bit 0 blue,
/// bit 1 green, bit 2 red, bit 3 intensity); an attribute holds the foreground
/// in bits 0 to 3 and the background in bits 4 to 7. Window coordinates count
/// from 1, screen-buffer coordinates (inside `text_info`) from 0.
///
/// On a POSIX terminal the library keeps a model of the console (cells,
/// cursor, attribute, input queue) and draws it with escape sequences; when the
/// standard output is not a terminal the model still changes and can be read
/// back, but nothing of it is written.
/// On Windows each operation makes the real console's calls; there the
/// attached std::cout goes through the C runtime (CR LF line ends), std::cin
/// reads bytes (a CR LF is one line end, 0x1A a byte like another), and from
/// attach_standard_streams() to the exit the console's code pages are the
/// library's (1252 unless set_code_page() chose another) and its modes those
/// the library writes and reads with. A line read with
/// the echo off is read key by key, so that the console keeps no secret in
/// its history of lines.
///
/// Where the library may surprise:
/// - The first call that draws (a window, a cursor move, text put in the
///   window, a cleared line...) clears the whole terminal: from then on the
///   terminal shows the model, and what was on it before is gone.
/// - print_colored gives colours only once attach_standard_streams() has run;
///   before that its text goes out plain, as std::cout writes it.
/// - Texts are bytes of the code page, not UTF-8: in page 1252 a UTF-8
///   literal of e with an acute accent is two bytes (C3 A9), shown as two
///   characters (A with a tilde, then the copyright sign). Write "\xE9" for
///   it, or pass the literal through from_utf8(), which gives the page's byte
///   (0xE9 in page 1252, 0x82 in page 437).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_export.h"

/// Lets GCC and Clang check print_formatted's arguments against its format;
/// other compilers see nothing. The mingw-w64 runtime formats as C99 says
/// (not as the system's own printf does), so GCC checks it that way there;
/// Clang, which knows no gnu_printf, checks it as printf.
#if defined(__MINGW32__) && !defined(__clang__)
#define CONSOLE_PRINTF_FORMAT(format_index, first_value) \
    __attribute__((__format__(gnu_printf, format_index, first_value)))
#elif defined(__GNUC__) || defined(__clang__)
#define CONSOLE_PRINTF_FORMAT(format_index, first_value) \
    __attribute__((__format__(__printf__, format_index, first_value)))
#else
#define CONSOLE_PRINTF_FORMAT(format_index, first_value)
#endif

namespace console {

/// \addtogroup console_state
/// @{

/// The text-window state. Every field is an unsigned byte.
struct TextInfo {
    std::uint8_t window_left;       ///< column of the window's left edge, from 0
    std::uint8_t window_top;        ///< row of the window's top edge, from 0
    std::uint8_t window_right;      ///< column of the right edge, inclusive
    std::uint8_t window_bottom;     ///< row of the bottom edge, inclusive
    std::uint8_t attribute;         ///< current text attribute (low 8 bits)
    std::uint8_t normal_attribute;  ///< what normal_video restores
    std::uint8_t mode;              ///< carried for readers; never changes
    std::uint8_t window_height;     ///< window_bottom - window_top + 1
    std::uint8_t window_width;      ///< window_right - window_left + 1
    std::uint8_t cursor_x;          ///< cursor column inside the window, from 1
    std::uint8_t cursor_y;          ///< cursor row inside the window, from 1
};

/// The one text-window state of the program. It starts as
/// 0, 0, 79, 24, 15, 15, 3, 25, 80, 1, 1 and changes only through the library.
extern CONSOLE_API TextInfo text_info;

/// @}

/// \addtogroup console_colours
/// @{

/// \name Colours and cursor shape
/// \details
/// Example:
/// \code
/// console::set_text_color(14);       // yellow
/// console::set_text_background(1);   // on blue
/// console::put_string("Aviso");
/// console::normal_video();           // back to 15 on the background kept
/// \endcode
/// @{

/// Foreground of text written from now on; the console's background stays.
/// @param colour 0 to 15. Bits above 3 are ORed in whole (see the attribute
///        rules): 0x1E gives foreground 14 and sets background bit 0 too.
CONSOLE_API void set_text_color(std::int32_t colour);
/// Background of text written from now on; the console's foreground stays.
/// @param colour 0 to 15, moved to bits 4 to 7; bits above 3 land above
///        bit 7, which the console keeps (16 bits) and text_info does not.
CONSOLE_API void set_text_background(std::int32_t colour);
/// The whole attribute of text written from now on.
/// @param value foreground in bits 0 to 3, background in bits 4 to 7; the
///        console keeps the low 16 bits, text_info the low 8.
CONSOLE_API void set_text_attribute(std::int32_t value);
/// Foreground intensity on / off, starting from text_info.attribute.
CONSOLE_API void high_video();
CONSOLE_API void low_video();  ///< Foreground intensity off, the same way.
/// Back to text_info.normal_attribute (15).
CONSOLE_API void normal_video();
/// Copies text_info into `out`.
/// @param out receives the copy.
CONSOLE_API void get_text_info(TextInfo& out);
/// The cursor's look.
/// @param kind 0 hides the cursor, 1 shows a block, 2 an underline; other
///        kinds do nothing.
CONSOLE_API void set_cursor_shape(std::int32_t kind);

/// @}

/// @}

/// \addtogroup console_printer
/// @{

/// \name The coloured-text printer
/// \details
/// Example: a rule of 40 '=' in cyan and one line break, then a title in
/// yellow.
/// \code
/// console::attach_standard_streams();
/// console::print_colored("=", 40, 11, 1);
/// console::print_colored("CADASTRO", 1, 14, 2);
/// \endcode
/// @{

/// Writes `text` `repeat` times to the standard output stream in foreground
/// `colour`, then `line_breaks` newlines each followed by a flush, then sets
/// the foreground back to 15. Counts of 0 or less write nothing. A null text
/// writes no text and leaves the stream good; colours and line breaks still
/// happen. Each number may be passed by value or by address.
/// @param text the text, or null.
/// @param repeat how many times the text is written.
/// @param colour its foreground, 0 to 15, as set_text_color() takes it.
/// @param line_breaks how many newlines follow it.
CONSOLE_API void print_colored(const char* text, std::int32_t repeat, std::int32_t colour, std::int32_t line_breaks);
/// \overload
/// print_colored() with `repeat` by address.
/// @param text the text, or null.
/// @param repeat the address of the count; not null.
/// @param colour its foreground.
/// @param line_breaks how many newlines follow it.
CONSOLE_API void print_colored(const char* text, const std::int32_t* repeat, std::int32_t colour,
                               std::int32_t line_breaks);
/// \overload
/// print_colored() with `colour` by address.
/// @param text the text, or null.
/// @param repeat how many times the text is written.
/// @param colour the address of the foreground; not null.
/// @param line_breaks how many newlines follow it.
CONSOLE_API void print_colored(const char* text, std::int32_t repeat, const std::int32_t* colour,
                               std::int32_t line_breaks);
/// \overload
/// print_colored() with `line_breaks` by address.
/// @param text the text, or null.
/// @param repeat how many times the text is written.
/// @param colour its foreground.
/// @param line_breaks the address of the count of newlines; not null.
CONSOLE_API void print_colored(const char* text, std::int32_t repeat, std::int32_t colour,
                               const std::int32_t* line_breaks);
/// \overload
/// print_colored() with `repeat` and `colour` by address.
/// @param text the text, or null.
/// @param repeat the address of the count; not null.
/// @param colour the address of the foreground; not null.
/// @param line_breaks how many newlines follow it.
CONSOLE_API void print_colored(const char* text, const std::int32_t* repeat, const std::int32_t* colour,
                               std::int32_t line_breaks);
/// \overload
/// print_colored() with `repeat` and `line_breaks` by address.
/// @param text the text, or null.
/// @param repeat the address of the count; not null.
/// @param colour its foreground.
/// @param line_breaks the address of the count of newlines; not null.
CONSOLE_API void print_colored(const char* text, const std::int32_t* repeat, std::int32_t colour,
                               const std::int32_t* line_breaks);
/// \overload
/// print_colored() with `colour` and `line_breaks` by address.
/// @param text the text, or null.
/// @param repeat how many times the text is written.
/// @param colour the address of the foreground; not null.
/// @param line_breaks the address of the count of newlines; not null.
CONSOLE_API void print_colored(const char* text, std::int32_t repeat, const std::int32_t* colour,
                               const std::int32_t* line_breaks);
/// \overload
/// print_colored() with `repeat` and `colour` and `line_breaks` by address.
/// @param text the text, or null.
/// @param repeat the address of the count; not null.
/// @param colour the address of the foreground; not null.
/// @param line_breaks the address of the count of newlines; not null.
CONSOLE_API void print_colored(const char* text, const std::int32_t* repeat, const std::int32_t* colour,
                               const std::int32_t* line_breaks);

/// @}

/// @}

/// \addtogroup console_window
/// @{

/// \name Cursor and window
/// \details
/// The window is a rectangle of the screen buffer; output wraps at its right
/// edge and scrolls it when it passes its bottom row. The cursor is kept in
/// text_info; the console's own cursor is placed on it before each write.
///
/// The screen buffer reaches below the rows the terminal shows, as a
/// console's buffer reaches below its window: on POSIX it is twice as tall
/// as the terminal, at least 80 x 50 and at most 1024 rows; on Windows it
/// is the console's own. A write in the buffer's last column sends the
/// console's cursor to the start of the next buffer row at once, as the
/// console wraps, and the buffer itself scrolls only when a write passes
/// its own last row. So text that fills the window's bottom row scrolls the
/// window once, and put_char in its bottom-right cell leaves the console's
/// cursor on the row just below the window. Text written by other means
/// right then (std::cout) lands on that row and leaves the window's cells
/// alone. The terminal does not move for the wrap alone (its cursor shows
/// at the start of its bottom row meanwhile); once text is written on that
/// row it scrolls up one row to show it, as a console window follows its
/// output, and the top row of a window as tall as the terminal is then out
/// of sight until the cursor goes back up to it.
///
/// Example: a window of 40 x 10 from column 21, row 8, on blue, with a line
/// in its middle.
/// \code
/// console::set_text_background(1);
/// console::set_window(21, 8, 60, 17);  // cleared in blue, cursor at (1, 1)
/// console::move_cursor(15, 5);
/// console::put_string("no meio");
/// \endcode
/// @{

/// Moves the cursor to window column x, row y (from 1). A position outside
/// the window is ignored.
/// @param x the column, from 1.
/// @param y the row, from 1.
CONSOLE_API void move_cursor(std::int32_t x, std::int32_t y);
/// @return the cursor's column in the window, from 1.
CONSOLE_API std::int32_t cursor_column();
/// @return the cursor's row in the window, from 1.
CONSOLE_API std::int32_t cursor_row();
/// The part of the screen buffer the user sees, in columns and rows: the
/// terminal's size, within the buffer (80 x 25 where the output is not a
/// terminal). A program that may meet a small terminal keeps what must be
/// read within it.
/// @return the part's columns.
CONSOLE_API std::int32_t visible_columns();
/// @return the rows of the part visible_columns() tells of.
CONSOLE_API std::int32_t visible_rows();
/// Sets the window to screen-buffer columns left..right and rows top..bottom
/// (from 1, inclusive), puts the cursor at (1, 1) and clears the window.
/// Nothing is checked: the width and height are right - left + 1 and
/// bottom - top + 1 wrapped to a byte, so edges out of order give a wide
/// window (set_window(30, 6, 11, 15) is 238 columns wide, from column 30 on;
/// set_window(0, 1, 80, 25) starts at column 256 and is 81 wide). Output
/// wraps at that width; parts outside the screen buffer are neither read nor
/// written. A span of 256 wraps to 0: such a window takes no output.
/// @param left the first column, from 1.
/// @param top the first row, from 1.
/// @param right the last column, inclusive.
/// @param bottom the last row, inclusive.
CONSOLE_API void set_window(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom);
/// Blanks the window in the current attribute; the cursor stays where it is.
CONSOLE_API void clear_window();
/// Blanks from the cursor to the window's right edge; the cursor stays.
CONSOLE_API void clear_to_end_of_line();
/// Removes the cursor's row: the rows below move up, the bottom row becomes
/// blank (also when the cursor is on the bottom row). The cursor goes to
/// column 1.
CONSOLE_API void delete_line();
/// Opens a blank row at the cursor: its row and those below move down, the
/// bottom row is pushed out. The cursor goes to column 1.
CONSOLE_API void insert_line();
/// Moves the block left..right, top..bottom (window coordinates) so that its
/// top-left cell lands on (to_x, to_y); what it leaves behind becomes blank.
/// Not limited to the window, only to the screen buffer.
/// @param left the block's first column.
/// @param top its first row.
/// @param right its last column, inclusive.
/// @param bottom its last row, inclusive.
/// @param to_x the column where its top-left cell lands.
/// @param to_y the row where it lands.
/// @return 0.
CONSOLE_API std::int32_t move_text(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                   std::int32_t to_x, std::int32_t to_y);

/// @}

/// @}

/// \addtogroup console_text
/// @{

/// \name Text output in the window
/// \details
/// Every byte takes one column, control bytes included: the library does not
/// interpret them. The console shows carriage return, line feed, backspace,
/// tab and bell as a console's processed output does (moving its own cursor,
/// which the next write places again); every other byte below 32 is shown as
/// a visible glyph.
///
/// In code page 65001 (UTF-8) each character takes the cells a terminal
/// gives it instead: one, two for a character of East Asian width W or F,
/// none for a mark that joins the character before it (a combining accent,
/// U+200D, a variation selector), which is then written in that
/// character's cell. The cursor, and cursor_column(), count cells. A wide
/// character that does not fit before the window's right edge goes whole
/// to the next row, the cell it leaves blank; writing over either half of
/// a wide character blanks the other, and so do the clearing and line and
/// block moves that cut one. A character's bytes split across two calls
/// (put_char byte by byte) are one character, shown once the last arrives;
/// each ill-formed part of the text shows the replacement character
/// U+FFFD.
///
/// Example:
/// \code
/// console::move_cursor(1, 3);
/// console::put_string("Contas: ");
/// console::print_formatted("%d de %d", 12, 200);  // "Contas: 12 de 200"
/// console::put_char('!');
/// \endcode
/// @{

/// Writes the low 8 bits of c at the cursor and moves it on, wrapping at the
/// window's right edge and scrolling at its bottom.
/// @param c the byte to write.
/// @return 0.
CONSOLE_API std::int32_t put_char(std::int32_t c);
/// Writes s in pieces that each fit the rest of the row.
/// @param s the text, ended by a zero byte; not null.
/// @return its length.
CONSOLE_API std::int32_t put_string(const char* s);
/// Formats as printf does into a buffer of 1024 bytes and writes it with
/// put_string. Text beyond 1023 characters is cut.
/// @param format the printf format.
/// @param ... its values.
/// @return the count the formatting gave (which may be larger); negative
/// when the format is bad.
CONSOLE_API std::int32_t print_formatted(const char* format, ...) CONSOLE_PRINTF_FORMAT(1, 2);

/// @}

/// @}

/// \addtogroup console_keys
/// @{

/// \name Keys
/// \details
/// Keys arrive one by one, unechoed, with Enter as 13, Backspace as 8 and
/// Ctrl+C as 3. read_key and the entries read characters: keys that give
/// none (arrows, function keys, Home, Delete, Shift alone) are passed over
/// there. read_key_event reads every key press as a KeyEvent, with its
/// virtual-key code, its character and the control keys held. Both take
/// from one queue, in the order the keys were typed.
///
/// key_waiting counts the press of any key, one that gives no character
/// included: after a 1 from it read_key_event never waits, while read_key
/// waits for the next key that gives a character, taking the keys without
/// one on its way (a program that wants those reads read_key_event). At
/// the end of the input (a closed or non-terminal input that has run out)
/// nothing waits: read_key gives -1, read_key_event a virtual_key of 0, and
/// entries end as on Enter.
///
/// In code page 65001 a character is its UTF-8 bytes: read_key gives them
/// one after the other (ç as 0xC3, then 0xA7; 中 as three, an emoji as
/// four), and read_key_event gives each as a press of its own. A typed
/// character counts once while it waits, and key_waiting stays 1 until its
/// last byte is read. On a POSIX terminal whose locale is not UTF-8, the
/// characters of the locale's codeset are read as their UTF-8, and a byte
/// that is no character as U+FFFD (0xEF 0xBF 0xBD).
///
/// The virtual-key codes are the Windows console's: 0x08 Backspace, 0x09
/// Tab, 0x0D Enter, 0x1B Esc, 0x20 space, 0x21 Page Up, 0x22 Page Down,
/// 0x23 End, 0x24 Home, 0x25 Left, 0x26 Up, 0x27 Right, 0x28 Down, 0x2D
/// Insert, 0x2E Delete, 0x30 to 0x39 the digits, 0x41 to 0x5A the letters
/// (a and A alike: 0x41), 0x60 to 0x69 the numeric keypad's 0 to 9, 0x6A
/// to 0x6F its * + , - . and /, 0x70 to 0x83 F1 to F20, 0x10 Shift, 0x11
/// Ctrl and 0x12 Alt pressed alone, and 0xE7 a character that comes without a
/// key of its own. A key push_key() put in, and any key typed at a POSIX
/// terminal, which sends characters rather than keys, has the code of the
/// key that types its character: a letter's (capitals with Shift), a
/// digit's, space, Enter, Esc, Backspace or Tab, Ctrl and a letter for
/// bytes 1 to 26 (Ctrl+A is 0x41 with character 1), and 0xE7 for any other
/// character (punctuation and accented letters, whose keys differ from one
/// keyboard to another). There the keys without a character are those the
/// terminal sends as escape sequences (the arrows, Home, End, Insert,
/// Delete, Page Up and Down, F1 to F20, and Shift+Tab as 0x09 with Shift
/// and no character), read as the common terminals send them and as the
/// terminal's terminfo entry spells its own; the numeric keypad in its
/// application mode gives its keys with their characters. The control
/// keys are only Shift, left Ctrl and left Alt, from the terminal's forms
/// of modified keys and from an Esc before a key (Alt+x), and a key
/// pressed alone never comes. What
/// a terminal sends alike reads alike: Ctrl+H is Backspace, Ctrl+I Tab,
/// Ctrl+M Enter. On Windows the events are the console's key records: a
/// key held down gives one event for each press its record counts,
/// releases are passed over (save Alt's that ends a character entered on
/// the numeric keypad, read as that character's key), and the control
/// keys are the console's whole state (0x20 Num Lock on, 0x80 Caps Lock
/// on, 0x100 a key of the extended keyboard, besides those below).
///
/// Example: a menu's choice, Esc (27) to leave.
/// \code
/// for (;;) {
///     const std::int32_t key = console::read_key();
///     if (key == -1 || key == 27) break;  // the input's end, or Esc
///     if (key >= '1' && key <= '3') choose(key - '0');
/// }
/// \endcode
/// Example: a menu driven by the arrows.
/// \code
/// for (;;) {
///     const console::KeyEvent key = console::read_key_event();
///     if (key.virtual_key == 0 || key.virtual_key == 0x1B) break;  // the end, or Esc
///     if (key.virtual_key == 0x26) select_previous();               // Up
///     if (key.virtual_key == 0x28) select_next();                   // Down
///     if (key.virtual_key == 0x0D) choose_selected();               // Enter
/// }
/// \endcode
/// @{

/// One press of a key.
struct KeyEvent {
    std::uint16_t virtual_key;   ///< the key's virtual-key code (0x26 Up, 0x70 F1, 0x41 a and A); 0 at the end
    std::uint8_t character;      ///< its character in the code page, 0 for none
    std::uint32_t control_keys;  ///< the control keys held, a set of the flags below
};

inline constexpr std::uint32_t right_alt_pressed = 0x01;   ///< Right Alt (AltGr) held.
inline constexpr std::uint32_t left_alt_pressed = 0x02;    ///< Left Alt held; Alt on a POSIX terminal.
inline constexpr std::uint32_t right_ctrl_pressed = 0x04;  ///< Right Ctrl held.
inline constexpr std::uint32_t left_ctrl_pressed = 0x08;   ///< Left Ctrl held; Ctrl on a POSIX terminal.
inline constexpr std::uint32_t shift_pressed = 0x10;       ///< Shift held.

/// Waits for a key that gives a character, passing over (and taking) keys
/// that give none.
/// @return its character, 0 to 255; -1 at the end of the input.
CONSOLE_API std::int32_t read_key();
/// The same, and echoes the character with put_char.
/// @return the character, 0 to 255; -1 at the end of the input.
CONSOLE_API std::int32_t read_key_echo();
/// Waits for the next press of any key, one without a character included,
/// and takes it, with the input mode at 0 meanwhile (nothing echoed,
/// Ctrl+C a key).
/// @return the key: its virtual-key code, character and control keys; a
/// virtual_key of 0 (and nothing else set) at the end of the input.
CONSOLE_API KeyEvent read_key_event();
/// Never waits.
/// @return 1 when the press of a key is waiting, one that gives no
/// character included (or the input has ended), else 0.
CONSOLE_API std::int32_t key_waiting();
/// Puts the key (its low 8 bits) behind every key already waiting, typed
/// ones included.
/// @param key the key.
/// @return the key, or -1 when the console refused it.
CONSOLE_API std::int32_t push_key(std::int32_t key);
/// Waits for one press of any key, a key without a character included, and
/// takes it, with the input mode at 0 meanwhile (nothing echoed, Ctrl+C a
/// key). Shift, Ctrl, Alt, the Windows keys and the lock keys pressed on
/// their own are passed over: the wait takes the key they go with.
/// @return false at the end of the input, else true.
CONSOLE_API bool wait_for_any_key();

/// @}

/// @}

/// \addtogroup console_entries
/// @{

/// \name Entries
/// \details
/// Example: a login of up to 20 characters, then a password.
/// \code
/// char login[20 + 3] = {20};
/// const char* typed = console::read_line_echo(login);  // login + 2
/// const char* password = console::read_hidden("Senha: ");
/// \endcode
/// @{

/// Reads an echoed entry into a counted buffer: byte 0 the maximum (the
/// buffer holds maximum + 3 bytes), byte 1 receives the count, the text
/// starts at byte 2 and ends with a zero. Ends on Enter (not stored) or when
/// the maximum is reached. There is no line editing. A maximum of 0 returns
/// an empty entry at once. The maximum and the count are bytes: in code
/// page 65001 on a POSIX terminal a character whose bytes do not all fit
/// ends the entry and waits, whole, for the next read, so no part of a
/// character is stored.
/// @param buffer the counted buffer.
/// @return buffer + 2.
CONSOLE_API char* read_line_echo(char* buffer);
/// Writes the prompt with put_string, then reads up to 8 bytes without
/// echo, ending on Enter: 8 characters of a single-byte page; in page 65001
/// on a POSIX terminal, the characters whose bytes fit in 8, the next one
/// left waiting.
/// @param prompt the prompt; not null.
/// @return a buffer of the library's own, overwritten by the next call.
CONSOLE_API char* read_hidden(const char* prompt);

/// @}

/// @}

/// \addtogroup console_screen_areas
/// @{

/// \name Screen areas
/// \details
/// A buffer holds 2 bytes a cell, character then attribute (low 8 bits), row
/// by row: 2 x width x height bytes. Coordinates are window coordinates,
/// from 1, inclusive, and not limited to the window. With left > right or
/// top > bottom nothing is touched and the result is 0.
///
/// Example: a dialogue drawn over the screen, then the screen put back.
/// \code
/// unsigned char saved[2 * 30 * 5];
/// console::copy_screen_area(26, 10, 55, 14, saved);
/// // ... draw the dialogue over columns 26 to 55, rows 10 to 14 ...
/// console::paste_screen_area(26, 10, 55, 14, saved);
/// \endcode
/// @{

/// Copies the rectangle out. Cells outside the screen buffer copy as a blank
/// (32) in attribute 15. In code page 65001 (UTF-8) a character takes more
/// than one byte, so each cell gives its character's byte where it is ASCII
/// (below 128) and '?' otherwise, in both cells of a wide character:
/// copy_screen_cells() keeps every character. Pasted back there, a byte
/// above ASCII shows the replacement character U+FFFD.
/// @param left the first column.
/// @param top the first row.
/// @param right the last column, inclusive.
/// @param bottom the last row, inclusive.
/// @param buffer receives 2 x width x height bytes.
/// @return nonzero on success.
CONSOLE_API std::int32_t copy_screen_area(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                          unsigned char* buffer);
/// Writes the buffer back onto the rectangle.
/// @param left the first column.
/// @param top the first row.
/// @param right the last column, inclusive.
/// @param bottom the last row, inclusive.
/// @param buffer 2 x width x height bytes, as copy_screen_area() gives them.
/// @return nonzero on success.
CONSOLE_API std::int32_t paste_screen_area(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                           const unsigned char* buffer);
/// A sample text of 249 characters: eleven lines of ten "A " pairs, then nine
/// pairs more.
/// @return the text, which the caller releases with delete[].
/// @throws std::bad_alloc when there is no memory for it.
CONSOLE_API char* make_test_pattern();

/// \name Screen cells
/// \details
/// The same copies with each cell's whole character: its code points and its
/// attribute, so that a copy then a paste puts back exactly what was there,
/// in every code page, wide and combined characters included. A cell holds a
/// base character (a blank is U+0020) and the marks written after it that
/// take no column of their own (combining accents, a zero-width joiner, a
/// variation selector), up to screen_cell_code_points in all, unused places 0.
/// A character of East Asian width W or F (U+4E2D, U+D55C, U+1F600) takes two cells: the
/// left one holds it, the right one is all zeros. In a single-byte page each
/// cell gives its byte's character, and a paste takes each character to the
/// page's byte, '?' where the page lacks it. Coordinates are window
/// coordinates as copy_screen_area()'s.
///
/// Example: a dialogue drawn over text in any script, then the text put back.
/// \code
/// console::ScreenCell saved[30 * 5];
/// console::copy_screen_cells(26, 10, 55, 14, saved);
/// // ... draw the dialogue over columns 26 to 55, rows 10 to 14 ...
/// console::paste_screen_cells(26, 10, 55, 14, saved);
/// \endcode
/// @{

/// The code points one screen cell holds at most: a base and seven marks.
inline constexpr std::size_t screen_cell_code_points = 8;

/// One cell of the screen with its whole character.
struct ScreenCell {
    /// The base character, then the marks written after it; unused places
    /// 0. All zeros for the right half of a wide character.
    char32_t character[screen_cell_code_points];
    /// The cell's colours, as copy_screen_area()'s second byte.
    std::uint16_t attribute;
};

/// Copies the rectangle out, a ScreenCell a cell, row by row. Cells outside
/// the screen buffer copy as a blank (U+0020) in attribute 15.
/// @param left the first column.
/// @param top the first row.
/// @param right the last column, inclusive.
/// @param bottom the last row, inclusive.
/// @param cells receives width x height cells.
/// @return nonzero when the rectangle shares at least one cell with the
/// screen buffer; 0 (and nothing written) when its edges are reversed.
CONSOLE_API std::int32_t copy_screen_cells(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                           ScreenCell* cells);
/// Writes the cells back onto the rectangle, as copy_screen_cells() gives
/// them; cells outside the screen buffer are skipped. A wide character whose
/// right half falls outside the rectangle or the buffer is written as a
/// blank, and so is a right half with no wide character on its left.
/// @param left the first column.
/// @param top the first row.
/// @param right the last column, inclusive.
/// @param bottom the last row, inclusive.
/// @param cells width x height cells.
/// @return nonzero when the rectangle shares at least one cell with the
/// screen buffer; 0 when its edges are reversed.
CONSOLE_API std::int32_t paste_screen_cells(std::int32_t left, std::int32_t top, std::int32_t right,
                                            std::int32_t bottom, const ScreenCell* cells);

/// @}

/// @}

/// \addtogroup console_streams
/// @{

/// \name The standard streams
/// \details
/// Example: a prompt, then a line read through the console's line editing
/// (console.h says how a C program's stdout meets the console).
/// \code
/// console::attach_standard_streams();
/// std::cout << "Nome: " << std::flush;
/// std::string name;
/// if (!std::getline(std::cin, name) && console::last_input_error() != 0)
///     std::cerr << std::strerror(console::last_input_error()) << std::endl;
/// \endcode
/// @{

/// Attaches std::cout and std::cin to the console: from then on their texts
/// are the code page's inside the program and the terminal's codeset outside,
/// colours reach the terminal in order with the text, and lines are read
/// through the console's input mode. A program that never calls this keeps
/// its streams untouched.
CONSOLE_API void attach_standard_streams();

/// The console's input mode, as a set of these flags. The attached std::cin
/// reads through it: with line_input a read takes a whole edited line, with
/// echo_input typed text shows as it is taken, with processed_input Ctrl+C
/// interrupts. Mode 0 hands over each key at once, unechoed. At start all
/// three are on.
inline constexpr std::uint32_t processed_input = 0x1;
inline constexpr std::uint32_t line_input = 0x2;  ///< A read takes a whole edited line.
inline constexpr std::uint32_t echo_input = 0x4;  ///< Typed text shows as it is taken.
/// @return the console's input mode now.
CONSOLE_API std::uint32_t input_mode();
/// Sets the console's input mode.
/// @param mode a set of processed_input, line_input and echo_input.
CONSOLE_API void set_input_mode(std::uint32_t mode);

/// @return true when the standard input is a console (a terminal) rather
/// than a file or a pipe.
CONSOLE_API bool input_is_console();

/// A write that cannot be made (a full disk, a closed terminal) fails the
/// attached std::cout: its badbit is set by the write or the flush that
/// found it, and the bytes are lost. The library never ends the program for
/// it.
/// @return the reason, an errno value for strerror, of the last write of the
/// console that failed, whichever way it was made; 0 while none has.
CONSOLE_API std::int32_t last_output_error();

/// A read of the standard input that fails (a closed input, a directory, a
/// terminal hung up) ends the input as its end does: read_key gives -1,
/// entries end, the attached std::cin reaches its end, and every read after
/// it does the same at once. This tells the two apart.
/// @return the reason, an errno value for strerror, of the read that failed;
/// 0 while none has (the input may still have simply run out).
CONSOLE_API std::int32_t last_input_error();

/// @}

/// @}

/// \addtogroup console_code_pages
/// @{

/// \name Code pages
/// \details
/// Every byte the library takes and gives is a character of one code page:
/// text written in the window and through the attached streams,
/// print_colored's, keys read, entries, the cells of copy_screen_area.
/// A program starts in page 1252 (Western European, Windows); page 437 (the
/// first PC's) and page 850 (Western European, DOS) hold the lines and
/// corners of frames, bytes 0xB3 to 0xDA: "\xC9\xCD\xBB" is the top of a
/// double frame, "\xDA\xC4\xBF" of a single one.
///
/// In pages 437 and 850, and the other pages of DOS, the console shows the
/// bytes below 32 and 127 as glyphs of their own (1 a smiling face, 16 a
/// triangle pointing right, 127 a house) where page 1252 shows pictures of
/// the control characters; bell, backspace, tab, line feed and carriage
/// return still act as they do in every page. No byte, in any page, is sent
/// to the terminal as a command.
///
/// On a POSIX terminal the cells keep their bytes when the page changes, and
/// what they show follows the page at once, as on a console whose font holds
/// the page. To page 65001 each byte becomes the character it showed, and
/// from it each character becomes the new page's byte, '?' where the page
/// lacks it (in both cells of a wide one). The Windows console keeps the characters it was given instead;
/// what copy_screen_area() then gives of them is their bytes in the new page.
/// Keys are characters on both: those still waiting when the page changes
/// are read in the new page. A key whose character the page lacks reads as
/// '?' on both, never as a nearest byte (a box corner as '+').
///
/// Example: a double frame's top in page 437, and a UTF-8 text in it (the
/// source saved as UTF-8).
/// \code
/// if (console::set_code_page(437)) {
///     console::put_char(0xC9);  // the top-left corner
///     console::put_char(0xCD);  // a double line
///     console::put_char(0xBB);  // the top-right corner
///     console::put_string(console::from_utf8("Olá").c_str());  // "Ol" and 0xA0
/// }
/// \endcode
/// @{

/// Makes `page` the code page of every byte the library takes and gives from
/// now on. Pages 437, 850 and 1252 are always taken, and so is any other
/// single-byte page the system converts (iconv on POSIX, the system's code
/// pages on Windows) whose bytes 0 to 127 are ASCII and which holds no mark
/// that joins the character before it. On POSIX the pages iconv knows under
/// names of their own are found by those: 28591 to 28605 (ISO 8859-1 to
/// 8859-15; 28596, 28598 and 28601 are refused for their marks, and there
/// is no 28602), 20866 and 21866 (KOI8-R and KOI8-U), 20127 (US-ASCII),
/// 10000 and 10029 (the Mac's Roman and Central European pages). Page
/// 65001 is taken too: there every text, key and entry is UTF-8 and the
/// cells hold whole characters (see Text output in the window, and
/// copy_screen_cells()). A page the system does not know, an East Asian
/// page of several bytes a character, or one that fails those rules is
/// refused: the result is false and nothing changes.
/// @param page the page's number.
/// @return true when the page is taken (or was the page already).
CONSOLE_API bool set_code_page(std::uint32_t page);
/// @return the code page of the library's texts: 1252 until set_code_page()
/// changes it.
CONSOLE_API std::uint32_t code_page();
/// UTF-8 text as bytes of the current code page, ready for put_string(),
/// print_colored() or std::cout: each character to its byte, '?' for a
/// character the page lacks. In a DOS page the glyphs of the bytes below 32
/// give those bytes too, except those of bell, backspace, tab, line feed and
/// carriage return, which would act rather than show: they give '?'.
/// Ill-formed UTF-8 gives one '?' for each part of it that cannot be read
/// (the longest start of a character that breaks off, or else one byte).
/// In page 65001 well-formed text comes back unchanged, and each such part
/// gives the replacement character U+FFFD (EF BF BD), as the screen shows
/// it. The result is the same on every platform.
/// @param text the UTF-8 text.
/// @return its bytes in the page.
/// @throws std::bad_alloc when there is no memory for the result.
CONSOLE_API std::string from_utf8(std::string_view text);

/// @}

/// @}

/// \addtogroup console_frames
/// @{

/// \name Frames
/// \details
/// Example: a whole screen drawn as one difference.
/// \code
/// {
///     console::DrawingFrame frame;
///     console::clear_window();
///     for (std::int32_t row = 1; row <= 20; ++row) {
///         console::move_cursor(1, row);
///         console::print_formatted("linha %d", row);
///     }
/// }  // the terminal is brought up to date here
/// \endcode
/// @{

/// Each operation is on the screen when it returns. A program that makes
/// many calls for one screen may hold one of these meanwhile: the calls
/// change the console at once, but the terminal is brought up to date only
/// when the last frame ends, or before a read of the keyboard if that comes
/// first, in one write of only what then differs. Text written to std::cout
/// and its flushes wait as well; a write that then fails is told by
/// last_output_error(), and every flush after it fails. Where the standard
/// output and input are both files or pipes, a frame holds the output's
/// text so that it is written in blocks: when the last frame ends, before a
/// read of the standard input and whenever 64 KiB are held. Frames nest. Where the console itself is
/// the screen, a frame changes nothing.
class CONSOLE_API DrawingFrame {
public:
    DrawingFrame();   ///< Holds the drawing until the last frame ends.
    ~DrawingFrame();  ///< Ends this frame; the last one sends what differs.
    DrawingFrame(const DrawingFrame&) = delete;
    DrawingFrame& operator=(const DrawingFrame&) = delete;

private:
    void* console_;  ///< the console held
};

/// @}

/// @}

/// \addtogroup console_lending
/// @{

/// \name Lending the terminal
/// \details
/// Example: an editor run on the terminal.
/// \code
/// {
///     console::TerminalLent lent;
///     std::system("vi notas.txt");
/// }  // the library's screen shows again
/// \endcode
/// @{

/// From attach_standard_streams() (or the first read) to the end of the run
/// the library owns the terminal's input: nothing typed shows until a read
/// takes it. A program that runs another program on the terminal holds one
/// of these meanwhile: for its lifetime the terminal is as the library found
/// it (mode, colours, cursor); afterwards the library takes it again and
/// shows its screen afresh.
///
/// Lendings nest: a function that lends the terminal may call another that
/// lends it too, and the terminal is taken back only when the outermost
/// lending ends. Whatever the library writes meanwhile leaves the terminal
/// in its own colours and cursor. A read of the library's own while the
/// terminal is lent (read_key(), read_hidden(), the attached std::cin, a
/// look such as key_waiting()...) takes the terminal for that read, in the
/// library's mode, with its screen shown afresh, and lends it again when the
/// read ends; an entry read key by key is one read. So nothing typed shows
/// before the read takes it and nothing of a hidden entry ever shows, lent
/// or not. Lend and take back on one thread.
class CONSOLE_API TerminalLent {
public:
    TerminalLent();   ///< Puts the terminal back as the library found it, unless already lent.
    ~TerminalLent();  ///< The outermost: takes the terminal again and shows the screen afresh.
    TerminalLent(const TerminalLent&) = delete;
    TerminalLent& operator=(const TerminalLent&) = delete;
};

/// @}

/// @}

}  // namespace console
