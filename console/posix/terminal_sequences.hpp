// SPDX-License-Identifier: MIT
// Every escape sequence the stand-in sends to a terminal, and what it does.
// All are ECMA-48 (CSI = ESC [), understood by any terminal emulator today.
//
//   CSI 0 m            SGR: the terminal's default colours
//   CSI <f> m          SGR: foreground, f = 30..37 or 90..97 (bright)
//   CSI <b> m          SGR: background, b = 40..47 or 100..107; 49 = default
//   CSI 1 m, CSI 7 m   SGR: bold, reverse, where the terminal has fewer
//                      colours than the console (see below)
//   CSI ? 25 l / h     hide / show the cursor
//   CSI <n> SP q       cursor style: 0 the terminal's default, 2 steady block,
//                      4 steady underline
//   CSI <r> ; <c> H    CUP: cursor to row r, column c (from 1); CSI <r> H to
//                      column 1, CSI H home
//   CSI <n> A / B      CUU / CUD: cursor n rows up / down (CSI A: one)
//   CSI <n> C / D      CUF / CUB: cursor n columns right / left
//   CSI <c> G          CHA: cursor to column c of its row (from 1; CSI G: 1)
//   CSI <r> d          VPA: cursor to row r in its column (from 1; CSI d: 1)
//   CR, CR LF          cursor to column 0 of its row, of the row below; LF
//                      is sent only where it cannot scroll, CR also where
//                      the terminal waits to wrap after the last column
//   CSI 2 J            ED: erase the whole screen
//   CSI J              ED: erase from the cursor to the end of the screen
//   CSI K              EL: erase from the cursor to the end of its row
//   CSI <n> X          ECH: erase n cells from the cursor (CSI X: one)
//                      The erases blank cells in the current colours and
//                      leave the cursor where it is
//   CSI <n> L / M      IL / DL: insert / delete n rows at the cursor's row
//                      (CSI L, CSI M: one), moving the rows below it down /
//                      up to the bottom of the scroll region; the new rows
//                      are blank; sent only with the cursor in column 0
//   CSI <t> ; <b> r    DECSTBM: scroll region rows t..b (from 1); CSI r resets
//                      it to the whole screen; both home the cursor
//   CSI <n> S / T      SU / SD: scroll the region up / down n lines (CSI S,
//                      CSI T: one), wherever the cursor is, leaving it there
//
//   ESC M, LF          RI: the cursor up a row, scrolling the region down
//                      at its top; a line feed at its bottom scrolls it up
//
// Each is sent only where the terminal's entry has it (TerminalCapabilities):
// without SU and SD, IL and DL, ECH, CHA or VPA the drawing takes another
// way; without the cursor's style or visibility those are left out.
//
// A console colour c (bit 0 blue, bit 1 green, bit 2 red, bit 3 intensity)
// is terminal colour t = c with its blue and red bits swapped, since a
// terminal counts red as bit 0 and blue as bit 2. A terminal of 8 colours
// shows an intense foreground as bold in its dark colour, an intense
// background as its dark one; a terminal of none shows an intense
// foreground as bold and any background other than black in reverse video,
// so that a highlighted field still stands out.
#pragma once

#include "console/posix/terminal_capabilities.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace console::posix {

// The colours a terminal shows, as the SGR codes that select them.
struct DrawnColours {
    int foreground = 39;   // 39: the terminal's default
    int background = 49;   // 49: the terminal's default
    bool bold = false;     // SGR 1, where the terminal has too few colours
    bool reverse = false;  // SGR 7, where it has none
    friend bool operator==(const DrawnColours&, const DrawnColours&) = default;
};

inline constexpr DrawnColours default_colours{};

namespace colour_detail {

constexpr int terminal_colour(int console_colour) {
    return (console_colour & 0b1010) | ((console_colour & 1) << 2) | ((console_colour >> 2) & 1);
}

constexpr int foreground_code(int console_colour) {
    int t = terminal_colour(console_colour);
    return t < 8 ? 30 + t : 90 + t - 8;
}

constexpr int background_code(int console_colour) {
    if (console_colour == 0) return 49;
    int t = terminal_colour(console_colour);
    return t < 8 ? 40 + t : 100 + t - 8;
}

constexpr DrawnColours colours_of_low_byte(int low) {
    if (low == 15) return default_colours;
    return {foreground_code(low & 0x0F), background_code(low >> 4)};
}

// With 8 colours: intensity is bold on the foreground, and dropped on the
// background.
constexpr DrawnColours eight_colours_of_low_byte(int low, bool bold) {
    if (low == 15) return default_colours;
    const int background = low >> 4;
    return {30 + (terminal_colour(low & 0x0F) & 7), background == 0 ? 49 : 40 + (terminal_colour(background) & 7),
            bold && (low & 0x08) != 0, false};
}

// With none: the default colours, bold for intensity, reverse for a
// background of its own.
constexpr DrawnColours colourless_of_low_byte(int low, bool bold, bool reverse) {
    if (low == 15) return default_colours;
    return {39, 49, bold && (low & 0x08) != 0, reverse && (low >> 4) != 0};
}

}  // namespace colour_detail

// Drawing asks for the colours of every cell it compares or writes, so the
// answer for each of the 256 low bytes is worked out once: at compile time
// for a terminal of 16 colours, when the output starts for any other.
using ColourTable = std::array<DrawnColours, 256>;

constexpr ColourTable colour_table_for(const TerminalCapabilities& can) {
    ColourTable table{};
    for (int low = 0; low < 256; ++low) {
        DrawnColours& colours = table[static_cast<std::size_t>(low)];
        if (can.colours == ColourDepth::sixteen)
            colours = colour_detail::colours_of_low_byte(low);
        else if (can.colours == ColourDepth::eight)
            colours = colour_detail::eight_colours_of_low_byte(low, can.bold);
        else
            colours = colour_detail::colourless_of_low_byte(low, can.bold, can.reverse);
    }
    return table;
}

namespace colour_detail {
inline constexpr ColourTable colour_table = colour_table_for(TerminalCapabilities{});
}  // namespace colour_detail

// What an attribute looks like on a terminal. Only its low 8 bits are drawn;
// 15 on 0, the normal attribute, is the terminal's own default colours so the
// text reads well on light and dark terminals alike, and any background 0 is
// the terminal's default background.
inline DrawnColours colours_of(std::uint16_t attribute) { return colour_detail::colour_table[attribute & 0xFF]; }
// The same on the terminal `table` was made for.
inline DrawnColours colours_of(std::uint16_t attribute, const ColourTable& table) { return table[attribute & 0xFF]; }

// The SGR sequence from `from` to `to`, which differ: CSI 0 m for the
// defaults, otherwise only the codes that change; bold or reverse ended
// start from CSI 0, which every terminal knows (SGR 22 and 27 are not
// VT100's).
void append_colour_sequence(std::string& out, const DrawnColours& from, const DrawnColours& to);

// Appends the SGR sequence that takes the terminal from `from` to `to`:
// nothing when they are the same, which is most of the time, so that case
// costs no call.
inline void append_colour_change(std::string& out, const DrawnColours& from, const DrawnColours& to) {
    if (from != to) append_colour_sequence(out, from, to);
}

// CSI 0 m: the terminal's own colours, whatever it showed.
void append_reset_colours(std::string& out);

// The cursor's visibility and shape (hidden, or a block or an underline),
// as far as the terminal has them: nothing where it has neither.
void append_cursor_shape(std::string& out, const TerminalCapabilities& can, bool visible, bool block);
// Shows the cursor in the terminal's own default shape.
void append_default_cursor(std::string& out, const TerminalCapabilities& can);
// The same on a terminal that has them all, as an xterm.
inline void append_cursor_shape(std::string& out, bool visible, bool block) {
    append_cursor_shape(out, TerminalCapabilities{}, visible, block);
}
inline void append_default_cursor(std::string& out) { append_default_cursor(out, TerminalCapabilities{}); }

// CUP: the cursor to `row`, `column`, counted from 0.
void append_cursor_position(std::string& out, int row, int column);
// Relative cursor moves, `count` > 0 cells or rows: CUU, CUD, CUF, CUB.
void append_cursor_up(std::string& out, int count);
void append_cursor_down(std::string& out, int count);
void append_cursor_right(std::string& out, int count);
void append_cursor_left(std::string& out, int count);
// The length of any of those four moves, to weigh it against another way.
std::size_t cursor_step_length(int count);
// CHA and VPA: the cursor to `column` of its row, to `row` in its column,
// counted from 0.
void append_cursor_column(std::string& out, int column);
void append_cursor_row(std::string& out, int row);
// The lengths of CUP, CHA and VPA, so that the drawing can weigh the ways of
// moving before it builds the one it sends.
std::size_t cursor_position_length(int row, int column);
std::size_t cursor_column_length(int column);
std::size_t cursor_row_length(int row);

// DECSTBM: the scroll region to rows `top`..`bottom`, counted from 0; and
// back to the whole screen. Both home the cursor.
void append_scroll_region(std::string& out, int top, int bottom);
void append_whole_screen_region(std::string& out);
// SU (count > 0) or SD (count < 0): the region scrolled |count| lines.
void append_scroll(std::string& out, int count);
// RI: the cursor a row up, the region scrolled down at its top.
void append_reverse_index(std::string& out);
// A blank screen in the current colours, the cursor home, no scroll region.
void append_clear_screen(std::string& out);
// ED, EL and ECH from the cursor, which stays: to the end of the screen, to
// the end of the row, `count` > 0 cells.
void append_erase_below(std::string& out);
void append_erase_line(std::string& out);
void append_erase_cells(std::string& out, int count);
// IL and DL: `count` > 0 blank rows inserted at the cursor's row, or rows
// deleted there, within the scroll region.
void append_insert_lines(std::string& out, int count);
void append_delete_lines(std::string& out, int count);

}  // namespace console::posix
