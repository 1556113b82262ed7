/* SPDX-License-Identifier: MIT */
/** \file
 * The console text library for C (C99 or later) and for any language that
 * reaches a library through C: the operations of console/console.hpp as
 * functions named console_ and the C++ name, with the same parameters and
 * results. A C++ program may include it too.
 *
 * Everything console.hpp says of the library holds here: texts are bytes of
 * one code page (1252 until console_set_code_page() chooses another),
 * colours are numbers 0 to 15 (see console_colour), an attribute holds the
 * foreground in bits 0 to 3 and the background in bits 4 to 7, window
 * coordinates count from 1 and screen-buffer coordinates (inside
 * console_text_info) from 0. No function of this header throws or ends the
 * program: a failure is told by its result, by console_last_output_error()
 * or by console_last_input_error(). Call them from one thread at a time.
 *
 * A C program links the C++ library as well, with the C++ runtime: through
 * pkg-config,
 *
 *     cc -std=c99 prog.c $(pkg-config --cflags --libs console)
 *
 * or with CMake, target_link_libraries(prog PRIVATE console::console) in a
 * project of language C that enables CXX too, for the link.
 *
 * \section c_standard_output The standard output of a C program
 * C has no std::cout; a C program writes in the window with
 * console_put_string() and the like, and its lines with printf() or any
 * other write to stdout. console_attach_standard_streams() attaches stdout
 * too: from then on what the program writes to stdout reaches the console
 * as the attached std::cout's text does, at the console's cursor, in the
 * current colours, in the code page inside the program and the terminal's
 * codeset outside it, and console_copy_screen_area() reads it back. A
 * newline, an fflush(stdout) and the program's exit put what was written on
 * the screen (inside a frame, when the frame ends).
 *
 * Every function of this header but the two that read console_text_info
 * first flushes stdout, so that text printed before a call is never
 * overtaken by it: printf("a"), then console_set_text_color(12), then
 * printf("b") gives "a" in the colour before and "b" in red. Before
 * console_attach_standard_streams(), as for a C++ program that never
 * attaches its streams, stdout goes to the standard output as it is: plain
 * bytes the library does not see.
 *
 * On Windows stdout is the C runtime's, which the library writes its
 * streams through already; on a POSIX system with the GNU C library stdout
 * is replaced by a stream into the console (the one stdout had is flushed
 * first and kept, unused). On other POSIX C libraries stdout is left as it
 * is: write with console_put_string() or console_print_colored() there.
 * stderr is never touched.
 */
#ifndef CONSOLE_CONSOLE_H
#define CONSOLE_CONSOLE_H

#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "console/console_export.h"

/** Lets GCC and Clang check print_formatted's arguments against its format;
 * other compilers see nothing. The mingw-w64 runtime formats as C99 says
 * (not as the system's own printf does), so GCC checks it that way there;
 * Clang, which knows no gnu_printf, checks it as printf. */
#if defined(__MINGW32__) && !defined(__clang__)
#define CONSOLE_PRINTF_FORMAT(format_index, first_value) \
    __attribute__((__format__(gnu_printf, format_index, first_value)))
#elif defined(__GNUC__) || defined(__clang__)
#define CONSOLE_PRINTF_FORMAT(format_index, first_value) \
    __attribute__((__format__(__printf__, format_index, first_value)))
#else
#define CONSOLE_PRINTF_FORMAT(format_index, first_value)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** \addtogroup console_state
 * @{ */

/** The text-window state, field for field console::TextInfo. Every field is
 * an unsigned byte. */
struct console_text_info {
    uint8_t window_left;      /**< column of the window's left edge, from 0 */
    uint8_t window_top;       /**< row of the window's top edge, from 0 */
    uint8_t window_right;     /**< column of the right edge, inclusive */
    uint8_t window_bottom;    /**< row of the bottom edge, inclusive */
    uint8_t attribute;        /**< current text attribute (low 8 bits) */
    uint8_t normal_attribute; /**< what console_normal_video() restores */
    uint8_t mode;             /**< carried for readers; never changes */
    uint8_t window_height;    /**< window_bottom - window_top + 1 */
    uint8_t window_width;     /**< window_right - window_left + 1 */
    uint8_t cursor_x;         /**< cursor column inside the window, from 1 */
    uint8_t cursor_y;         /**< cursor row inside the window, from 1 */
};

/** The one text-window state of the program, console::text_info itself.
 * It starts as 0, 0, 79, 24, 15, 15, 3, 25, 80, 1, 1 and changes only
 * through the library: read it, never write it.
 * @return the state; the same pointer on every call, never null.
 *
 * @code
 * const struct console_text_info* state = console_text_info_state();
 * console_move_cursor(5, 2);
 * // state->cursor_x is 5, state->cursor_y 2
 * @endcode */
CONSOLE_API struct console_text_info* console_text_info_state(void);

/** Copies the text-window state into `out`.
 * @param out where the copy goes; a null pointer copies nothing. */
CONSOLE_API void console_get_text_info(struct console_text_info* out);

/** @} */

/** \addtogroup console_colours
 * @{ */

/** The sixteen colours: bit 0 blue, bit 1 green, bit 2 red, bit 3
 * intensity. A foreground takes any of them; a background too, its
 * intensity bit being the attribute's bit 7. */
enum console_colour {
    CONSOLE_BLACK = 0,           /**< 0 */
    CONSOLE_BLUE = 1,            /**< 1 */
    CONSOLE_GREEN = 2,           /**< 2 */
    CONSOLE_CYAN = 3,            /**< 3: blue and green */
    CONSOLE_RED = 4,             /**< 4 */
    CONSOLE_MAGENTA = 5,         /**< 5: blue and red */
    CONSOLE_DARK_YELLOW = 6,     /**< 6: green and red */
    CONSOLE_GRAY = 7,            /**< 7: all three */
    CONSOLE_DARK_GRAY = 8,       /**< 8: intensity alone */
    CONSOLE_BRIGHT_BLUE = 9,     /**< 9 */
    CONSOLE_BRIGHT_GREEN = 10,   /**< 10 */
    CONSOLE_BRIGHT_CYAN = 11,    /**< 11 */
    CONSOLE_BRIGHT_RED = 12,     /**< 12 */
    CONSOLE_BRIGHT_MAGENTA = 13, /**< 13 */
    CONSOLE_YELLOW = 14,         /**< 14 */
    CONSOLE_WHITE = 15           /**< 15, the normal foreground */
};

/** Foreground of text written from now on; the background stays.
 * @param colour 0 to 15; bits above 3 are ORed into the attribute whole,
 *        so 0x1E gives foreground 14 and sets background bit 0 as well. */
CONSOLE_API void console_set_text_color(int32_t colour);
/** Background of text written from now on; the foreground stays.
 * @param colour 0 to 15, moved to bits 4 to 7; bits above 3 land above
 *        bit 7, which the console keeps (16 bits) and console_text_info
 *        does not. */
CONSOLE_API void console_set_text_background(int32_t colour);
/** The whole attribute of text written from now on.
 * @param value foreground in bits 0 to 3, background in bits 4 to 7; the
 *        console keeps the low 16 bits, console_text_info the low 8. */
CONSOLE_API void console_set_text_attribute(int32_t value);
/** Foreground intensity on, starting from the current attribute. */
CONSOLE_API void console_high_video(void);
/** Foreground intensity off, starting from the current attribute. */
CONSOLE_API void console_low_video(void);
/** Back to the normal attribute (console_text_info.normal_attribute, 15). */
CONSOLE_API void console_normal_video(void);
/** The cursor's look.
 * @param kind 0 hides the cursor, 1 shows a block, 2 an underline; any
 *        other value changes nothing. */
CONSOLE_API void console_set_cursor_shape(int32_t kind);

/** @} */

/** \addtogroup console_printer
 * @{ */

/** Writes `text` `repeat` times to the standard output in foreground
 * `colour`, then `line_breaks` newlines, each followed by a flush, then sets
 * the foreground back to 15. Its colours reach the terminal only once
 * console_attach_standard_streams() has run.
 * @param text the text; null writes no text (colours and line breaks still
 *        happen).
 * @param repeat how many times; 0 or less writes it not at all.
 * @param colour the foreground, 0 to 15, as console_set_text_color() takes it.
 * @param line_breaks newlines after the text; 0 or less writes none.
 *
 * The forms with a suffix take some of the numbers by address, as the C++
 * overloads do: p then r for `repeat`, c for `colour`, l for `line_breaks`.
 * None of those addresses may be null. */
CONSOLE_API void console_print_colored(const char* text, int32_t repeat, int32_t colour, int32_t line_breaks);
/** console_print_colored() with `repeat` by address.
 * @param text the text, or null
 * @param repeat address of the count
 * @param colour the foreground
 * @param line_breaks newlines after it */
CONSOLE_API void console_print_colored_pr(const char* text, const int32_t* repeat, int32_t colour, int32_t line_breaks);
/** console_print_colored() with `colour` by address.
 * @param text the text, or null
 * @param repeat the count
 * @param colour address of the foreground
 * @param line_breaks newlines after it */
CONSOLE_API void console_print_colored_pc(const char* text, int32_t repeat, const int32_t* colour, int32_t line_breaks);
/** console_print_colored() with `line_breaks` by address.
 * @param text the text, or null
 * @param repeat the count
 * @param colour the foreground
 * @param line_breaks address of the newlines' count */
CONSOLE_API void console_print_colored_pl(const char* text, int32_t repeat, int32_t colour, const int32_t* line_breaks);
/** console_print_colored() with `repeat` and `colour` by address.
 * @param text the text, or null
 * @param repeat address of the count
 * @param colour address of the foreground
 * @param line_breaks newlines after it */
CONSOLE_API void console_print_colored_prc(const char* text, const int32_t* repeat, const int32_t* colour,
                                           int32_t line_breaks);
/** console_print_colored() with `repeat` and `line_breaks` by address.
 * @param text the text, or null
 * @param repeat address of the count
 * @param colour the foreground
 * @param line_breaks address of the newlines' count */
CONSOLE_API void console_print_colored_prl(const char* text, const int32_t* repeat, int32_t colour,
                                           const int32_t* line_breaks);
/** console_print_colored() with `colour` and `line_breaks` by address.
 * @param text the text, or null
 * @param repeat the count
 * @param colour address of the foreground
 * @param line_breaks address of the newlines' count */
CONSOLE_API void console_print_colored_pcl(const char* text, int32_t repeat, const int32_t* colour,
                                           const int32_t* line_breaks);
/** console_print_colored() with all three numbers by address.
 * @param text the text, or null
 * @param repeat address of the count
 * @param colour address of the foreground
 * @param line_breaks address of the newlines' count */
CONSOLE_API void console_print_colored_prcl(const char* text, const int32_t* repeat, const int32_t* colour,
                                            const int32_t* line_breaks);

/** @} */

/** \addtogroup console_window
 * @{ */

/** Moves the cursor inside the window.
 * @param x the column, from 1
 * @param y the row, from 1
 *
 * A position outside the window is ignored. */
CONSOLE_API void console_move_cursor(int32_t x, int32_t y);
/** @return the cursor's column in the window, from 1. */
CONSOLE_API int32_t console_cursor_column(void);
/** @return the cursor's row in the window, from 1. */
CONSOLE_API int32_t console_cursor_row(void);
/** @return the columns of the screen buffer the user sees: the terminal's
 * width within the buffer (80 where the output is not a terminal). */
CONSOLE_API int32_t console_visible_columns(void);
/** @return the rows of the screen buffer the user sees: the terminal's
 * height within the buffer (25 where the output is not a terminal). */
CONSOLE_API int32_t console_visible_rows(void);
/** Sets the window to a rectangle of the screen buffer, puts the cursor at
 * (1, 1) and clears the window.
 * @param left first column, from 1
 * @param top first row, from 1
 * @param right last column, inclusive
 * @param bottom last row, inclusive
 *
 * Nothing is checked: the width and height are right - left + 1 and
 * bottom - top + 1 wrapped to a byte, so edges out of order give a wide
 * window, and a span of 256 wraps to 0, a window that takes no output. */
CONSOLE_API void console_set_window(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
/** Blanks the window in the current attribute; the cursor stays. */
CONSOLE_API void console_clear_window(void);
/** Blanks from the cursor to the window's right edge; the cursor stays. */
CONSOLE_API void console_clear_to_end_of_line(void);
/** Removes the cursor's row: the rows below move up, the bottom row becomes
 * blank. The cursor goes to column 1. */
CONSOLE_API void console_delete_line(void);
/** Opens a blank row at the cursor: its row and those below move down, the
 * bottom row is pushed out. The cursor goes to column 1. */
CONSOLE_API void console_insert_line(void);
/** Moves a block of cells; what it leaves behind becomes blank. Not limited
 * to the window, only to the screen buffer.
 * @param left first column
 * @param top first row
 * @param right last column, inclusive
 * @param bottom last row, inclusive
 * @param to_x column where the block's top-left cell lands
 * @param to_y row where it lands (all window coordinates, from 1)
 * @return 0. */
CONSOLE_API int32_t console_move_text(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t to_x,
                                      int32_t to_y);

/** @} */

/** \addtogroup console_text
 * @{ */

/** Writes one byte at the cursor and moves it on, wrapping at the window's
 * right edge and scrolling at its bottom.
 * @param c the byte, its low 8 bits; a control byte takes a cell too.
 * @return 0. */
CONSOLE_API int32_t console_put_char(int32_t c);
/** Writes a text at the cursor, in pieces that each fit the rest of the row.
 * @param s the text, ended by a zero byte; not null.
 * @return its length. */
CONSOLE_API int32_t console_put_string(const char* s);
/** Formats as printf does into a buffer of 1024 bytes and writes it with
 * console_put_string().
 * @param format the printf format
 * @param ... its values
 * @return the count the formatting gave, which may be larger than the 1023
 * characters written; negative when the format is bad. */
CONSOLE_API int32_t console_print_formatted(const char* format, ...) CONSOLE_PRINTF_FORMAT(1, 2);
/** console_print_formatted() with its values in a va_list.
 * @param format the printf format
 * @param values its values, as vprintf takes them
 * @return the count the formatting gave. */
CONSOLE_API int32_t console_vprint_formatted(const char* format, va_list values) CONSOLE_PRINTF_FORMAT(1, 0);

/** @} */

/** \addtogroup console_keys
 * @{ */

/** One press of a key, as console::KeyEvent: the codes and rules of the
 * keys are those console.hpp gives. */
struct console_key_event {
    uint16_t virtual_key;  /**< the key's virtual-key code (0x26 Up, 0x70 F1, 0x41 a and A); 0 at the end */
    uint8_t character;     /**< its character in the code page, 0 for none */
    uint32_t control_keys; /**< the control keys held, a set of the CONSOLE_..._PRESSED flags */
};

/** \name Control keys
 * Flags of console_key_event's control_keys, as the Windows console's
 * control-key state holds them.
 * @{ */
#define CONSOLE_RIGHT_ALT_PRESSED 0x01u  /**< Right Alt (AltGr) held. */
#define CONSOLE_LEFT_ALT_PRESSED 0x02u   /**< Left Alt held; Alt on a POSIX terminal. */
#define CONSOLE_RIGHT_CTRL_PRESSED 0x04u /**< Right Ctrl held. */
#define CONSOLE_LEFT_CTRL_PRESSED 0x08u  /**< Left Ctrl held; Ctrl on a POSIX terminal. */
#define CONSOLE_SHIFT_PRESSED 0x10u      /**< Shift held. */
/** @} */

/** Waits for a key that gives a character, passing over (and taking) keys
 * that give none.
 * @return its character, 0 to 255 (Enter 13, Backspace 8, Ctrl+C 3); -1 at
 * the end of the input or after a read that failed. */
CONSOLE_API int32_t console_read_key(void);
/** console_read_key(), then echoes the character with console_put_char().
 * @return the character, 0 to 255, or -1 at the end of the input. */
CONSOLE_API int32_t console_read_key_echo(void);
/** Waits for the next press of any key, one without a character included
 * (an arrow, F1, Home), and takes it, with the input mode at 0 meanwhile.
 * It takes from the queue console_read_key() takes from, in the order the
 * keys were typed.
 * @return the key: its virtual-key code, character and control keys; a
 * virtual_key of 0 (and nothing else set) at the end of the input or
 * after a read that failed. */
CONSOLE_API struct console_key_event console_read_key_event(void);
/** Never waits.
 * @return 1 when the press of a key is waiting, one that gives no
 * character included (or the input has ended), else 0: after a 1,
 * console_read_key_event() does not wait, console_read_key() waits for a
 * key that gives a character. */
CONSOLE_API int32_t console_key_waiting(void);
/** Puts a key behind every key already waiting, typed ones included.
 * @param key the key, its low 8 bits
 * @return the key, or -1 when the console refused it. */
CONSOLE_API int32_t console_push_key(int32_t key);
/** Waits for one press of any key, a key without a character included, and
 * takes it, with the input mode at 0 meanwhile.
 * @return false at the end of the input, else true. */
CONSOLE_API bool console_wait_for_any_key(void);

/** @} */

/** \addtogroup console_entries
 * @{ */

/** Reads an echoed entry into a counted buffer. Ends on Enter (not stored)
 * or when the maximum is reached; there is no line editing.
 * @param buffer byte 0 the maximum (the buffer holds maximum + 3 bytes),
 *        byte 1 receives the count, the text starts at byte 2 and ends with
 *        a zero; a maximum of 0 returns an empty entry at once.
 * @return buffer + 2. */
CONSOLE_API char* console_read_line_echo(char* buffer);
/** Writes a prompt, then reads up to 8 characters without echo, ending on
 * Enter.
 * @param prompt written first with console_put_string(); not null.
 * @return a buffer of the library's own, overwritten by the next call. */
CONSOLE_API char* console_read_hidden(const char* prompt);

/** @} */

/** \addtogroup console_screen_areas
 * @{ */

/** Copies a rectangle of cells out: 2 bytes a cell, character then
 * attribute, row by row. Cells outside the screen buffer copy as a blank
 * (32) in attribute 15. In code page 65001 (UTF-8) each cell gives its
 * character's byte where it is ASCII and '?' otherwise.
 * @param left first column
 * @param top first row
 * @param right last column, inclusive
 * @param bottom last row, inclusive
 *        (window coordinates, from 1, not limited to the window)
 * @param buffer 2 x width x height bytes
 * @return nonzero on success; 0, with nothing touched, when left > right or
 * top > bottom. */
CONSOLE_API int32_t console_copy_screen_area(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                             unsigned char* buffer);
/** Writes cells back onto a rectangle, as console_copy_screen_area() gives
 * them.
 * @param left first column
 * @param top first row
 * @param right last column, inclusive
 * @param bottom last row, inclusive
 * @param buffer 2 x width x height bytes, character then attribute
 * @return nonzero on success; 0 when left > right or top > bottom. */
CONSOLE_API int32_t console_paste_screen_area(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                              const unsigned char* buffer);
/** A sample text of 249 characters: eleven lines of ten "A " pairs, then
 * nine pairs more.
 * @return the text, which the caller releases with free(); null when there
 * is no memory for it. */
CONSOLE_API char* console_make_test_pattern(void);

/** The code points one screen cell holds at most: a base and seven marks. */
#define CONSOLE_SCREEN_CELL_CODE_POINTS 8

/** One cell of the screen with its whole character: the base character (a
 * blank is U+0020), then the marks written after it that take no column of
 * their own, unused places 0; all zeros for the right half of a character
 * that takes two cells. */
typedef struct console_screen_cell {
    uint32_t character[CONSOLE_SCREEN_CELL_CODE_POINTS]; /**< The code points, base first. */
    uint16_t attribute;                                  /**< The cell's colours. */
} console_screen_cell;

/** Copies a rectangle of cells out with each cell's whole character, so that
 * console_paste_screen_cells() puts back exactly what was there in any code
 * page (in page 65001, UTF-8, console_copy_screen_area() gives '?' for every
 * character beyond ASCII). In a single-byte page each cell gives its byte's
 * character. Cells outside the screen buffer copy as a blank in attribute
 * 15.
 * @param left first column
 * @param top first row
 * @param right last column, inclusive
 * @param bottom last row, inclusive
 *        (window coordinates, from 1, not limited to the window)
 * @param cells width x height cells, row by row
 * @return nonzero when the rectangle shares a cell with the screen buffer;
 * 0, with nothing touched, when left > right or top > bottom. */
CONSOLE_API int32_t console_copy_screen_cells(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                              console_screen_cell* cells);
/** Writes cells back onto a rectangle, as console_copy_screen_cells() gives
 * them; in a single-byte page each character becomes the page's byte, '?'
 * where the page lacks it.
 * @param left first column
 * @param top first row
 * @param right last column, inclusive
 * @param bottom last row, inclusive
 * @param cells width x height cells, row by row
 * @return nonzero when the rectangle shares a cell with the screen buffer;
 * 0 when left > right or top > bottom. */
CONSOLE_API int32_t console_paste_screen_cells(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                               const console_screen_cell* cells);

/** @} */

/** \addtogroup console_streams
 * @{ */

/** \name Input-mode flags
 * The console's input mode is a set of these. At start all three are on.
 * @{ */
#define CONSOLE_PROCESSED_INPUT 0x1u /**< Ctrl+C interrupts. */
#define CONSOLE_LINE_INPUT 0x2u      /**< A read of the stream takes a whole edited line. */
#define CONSOLE_ECHO_INPUT 0x4u      /**< Typed text shows as it is taken. */
/** @} */

/** Attaches the standard streams to the console: C++'s std::cout and
 * std::cin, and C's stdout (see \ref c_standard_output). From then on
 * their texts are the code page's inside the program and the terminal's
 * codeset outside, colours reach the terminal in order with the text, and
 * lines are read through the console's input mode. A program that never
 * calls this keeps its streams untouched. A second call changes nothing. */
CONSOLE_API void console_attach_standard_streams(void);
/** @return the console's input mode now, a set of CONSOLE_PROCESSED_INPUT,
 * CONSOLE_LINE_INPUT and CONSOLE_ECHO_INPUT. */
CONSOLE_API uint32_t console_input_mode(void);
/** Sets the console's input mode.
 * @param mode a set of the input-mode flags; 0 hands over each key at
 *        once, unechoed. */
CONSOLE_API void console_set_input_mode(uint32_t mode);
/** @return true when the standard input is a console (a terminal) rather
 * than a file or a pipe. */
CONSOLE_API bool console_input_is_console(void);
/** A write that cannot be made (a full disk, a closed terminal) loses its
 * bytes; the library never ends the program for it.
 * @return the reason of the last write of the console that failed, an
 * errno value for strerror; 0 while none has. */
CONSOLE_API int32_t console_last_output_error(void);
/** A read of the standard input that fails (a closed input, a directory, a
 * terminal hung up) ends the input as its end does: console_read_key()
 * gives -1, entries end, and every read after it does the same at once.
 * @return the reason of the read that failed, an errno value for strerror;
 * 0 while none has (the input may still have simply run out). */
CONSOLE_API int32_t console_last_input_error(void);

/** @} */

/** \addtogroup console_code_pages
 * @{ */

/** Makes `page` the code page of every byte the library takes and gives
 * from now on.
 * @param page 437, 850 and 1252 are always taken, and any other single-byte
 *        page the system converts whose bytes 0 to 127 are ASCII and which
 *        holds no mark that joins the character before it.
 * @return true when the page is taken (or was the page already); false,
 * with nothing changed, for a page the system does not know or one of
 * several bytes a character. */
CONSOLE_API bool console_set_code_page(uint32_t page);
/** @return the code page of the library's texts: 1252 until
 * console_set_code_page() changes it. */
CONSOLE_API uint32_t console_code_page(void);
/** UTF-8 text as bytes of the current code page: each character to its
 * byte, '?' for one the page lacks or for each part of ill-formed UTF-8,
 * as console::from_utf8() gives them. Written as snprintf writes.
 * @param text the UTF-8 text; may hold zero bytes, and may be null when
 *        `length` is 0
 * @param length its length in bytes
 * @param out where the bytes go; may be null when `capacity` is 0
 * @param capacity the bytes `out` holds: at most capacity - 1 bytes are
 *        written, then a zero byte, whenever capacity > 0
 * @return the length of the whole result, without its zero byte: when it
 * is capacity or more, the result was cut. */
CONSOLE_API size_t console_from_utf8(const char* text, size_t length, char* out, size_t capacity);

/** @} */

/** \addtogroup console_frames
 * @{ */

/** Begins a frame: the calls change the console at once, but the terminal is
 * brought up to date only when the last frame ends, or before a read of the
 * keyboard if that comes first, in one write of only what then differs.
 * Frames nest; each console_begin_frame() is ended by one console_end_frame(),
 * the last begun first, as console::DrawingFrame objects nest. */
CONSOLE_API void console_begin_frame(void);
/** Ends the frame begun last; ending the last one sends what differs. With
 * no frame begun it does nothing. */
CONSOLE_API void console_end_frame(void);

/** @} */

/** \addtogroup console_lending
 * @{ */

/** Lends the terminal, as a console::TerminalLent made now does: until the
 * matching console_take_terminal_back() the terminal is as the library
 * found it (mode, colours, cursor), for another program to run on. Lendings
 * nest as console::TerminalLent objects do, the last lent taken back
 * first. */
CONSOLE_API void console_lend_terminal(void);
/** Takes back the terminal lent last, as the end of its console::TerminalLent
 * does, and shows the screen afresh. With nothing lent it does nothing. */
CONSOLE_API void console_take_terminal_back(void);

/** @} */

#ifdef __cplusplus
}
#endif

#endif
