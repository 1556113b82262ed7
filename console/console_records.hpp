// SPDX-License-Identifier: MIT
// The records and flags the console calls pass, the same on every
// platform, so that the library's operations read alike over either
// implementation.
#pragma once

#include <cstdint>

namespace console::records {

// One character cell: its character and its attribute (foreground in bits
// 0-3, background in bits 4-7, further flags in bits 8-15). In a single-byte
// code page the character is the page's byte (0-255); in page 65001 (UTF-8)
// it is what the platform's screen holds for it: on Windows the cell's UTF-16
// unit, on POSIX a code point or a reference to a character stored with its
// marks (see console/posix/screen_buffer.hpp).
struct Cell {
    std::uint32_t character = ' ';
    std::uint16_t attribute = 15;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A cell of the buffer, counted from 0.
struct Coord {
    std::int32_t column = 0;
    std::int32_t row = 0;
    friend bool operator==(const Coord&, const Coord&) = default;
};

// A rectangle of cells, edges inclusive, counted from 0.
struct Rect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// A key event as a console's input queue holds it: a press or a release,
// its virtual-key code (0 for a key pushed by the program), and the
// character it gives, a byte of the code page (0 for keys that give none).
inline constexpr std::uint16_t key_event = 1;  // the event type of a key; a console queues others too

struct KeyRecord {
    std::uint16_t event_type = key_event;
    bool key_down = true;
    std::uint16_t repeat_count = 1;
    std::uint16_t virtual_key = 0;
    std::uint16_t scan_code = 0;
    std::uint8_t character = 0;
    std::uint32_t control_state = 0;
};

// Control-key state, as a console's key records hold it: the keys held
// down with a key (SHIFT_PRESSED, LEFT_CTRL_PRESSED, LEFT_ALT_PRESSED).
inline constexpr std::uint32_t shift_pressed = 0x10;
inline constexpr std::uint32_t left_ctrl_pressed = 0x08;
inline constexpr std::uint32_t left_alt_pressed = 0x02;

// Input mode flags, as a console counts them (ENABLE_PROCESSED_INPUT,
// ENABLE_LINE_INPUT, ENABLE_ECHO_INPUT). Mode 0 hands over each key at
// once, unechoed, with Ctrl+C as an ordinary character.
inline constexpr std::uint32_t processed_input = 0x1;  // Ctrl+C interrupts
inline constexpr std::uint32_t line_input = 0x2;       // whole lines, with editing
inline constexpr std::uint32_t echo_input = 0x4;       // typed text shows

}  // namespace console::records
