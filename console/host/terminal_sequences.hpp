// Every escape sequence the stand-in sends to a terminal, and what it does.
// All are ECMA-48 (CSI = ESC [), understood by any terminal emulator today.
//
//   CSI 0 m            SGR: the terminal's default colours
//   CSI <f> m          SGR: foreground, f = 30..37 or 90..97 (bright)
//   CSI <b> m          SGR: background, b = 40..47 or 100..107; 49 = default
//   CSI ? 25 l / h     hide / show the cursor
//   CSI <n> SP q       cursor style: 0 the terminal's default, 2 steady block,
//                      4 steady underline
//   CSI <r> ; <c> H    CUP: cursor to row r, column c (from 1)
//   CSI 2 J            ED: erase the whole screen
//   CSI <t> ; <b> r    DECSTBM: scroll region rows t..b (from 1); CSI r resets
//   CSI <n> S / T      SU / SD: scroll the region up / down n lines
//
// A console colour c (bit 0 blue, bit 1 green, bit 2 red, bit 3 intensity)
// is terminal colour t = c with its blue and red bits swapped, since a
// terminal counts red as bit 0 and blue as bit 2.
#pragma once

#include <cstdint>
#include <string>

namespace console::host {

// The colours a terminal shows, as the SGR codes that select them.
struct DrawnColours {
    int foreground = 39;  // 39: the terminal's default
    int background = 49;  // 49: the terminal's default
    friend bool operator==(const DrawnColours&, const DrawnColours&) = default;
};

inline constexpr DrawnColours default_colours{};

// What an attribute looks like on a terminal. Only its low 8 bits are drawn;
// 15 on 0, the normal attribute, is the terminal's own default colours so the
// text reads well on light and dark terminals alike, and any background 0 is
// the terminal's default background.
DrawnColours colours_of(std::uint16_t attribute);

// Appends the SGR sequence that takes the terminal from `from` to `to`:
// nothing when they are the same, CSI 0 m for the defaults, otherwise only
// the codes that change.
void append_colour_change(std::string& out, const DrawnColours& from, const DrawnColours& to);

// The cursor's visibility and shape: kind 0 hidden, 1 block, 2 underline.
void append_cursor_shape(std::string& out, bool visible, bool block);
// Shows the cursor in the terminal's own default shape.
void append_default_cursor(std::string& out);

}  // namespace console::host
