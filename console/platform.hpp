// SPDX-License-Identifier: MIT
// The console calls the library's operations make, and the records they
// pass: one set, with one implementation per platform, chosen when the
// library is built. On Windows they are the real console's calls
// (console/windows); elsewhere the POSIX stand-in (console/posix), which
// tests may replace with a terminal in memory. The operations name only
// what is here, so they are written once for both.
#pragma once

#include "console/code_page_characters.hpp"
#include "console/console_records.hpp"
#include "console/console.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace console::platform {
using console::ScreenCell;
using records::Cell;
using records::Coord;
using records::echo_input;
using records::KeyRecord;
using records::line_input;
using records::processed_input;
using records::Rect;

// Every call the operations make, with the types they pass: both consoles
// must have each, so a call missing or different on one side fails the
// build of that side.
template <typename C>
concept ConsoleCalls = requires(C& console, const C& seen, std::uint16_t attribute, std::uint32_t number,
                                std::int32_t length, std::uint8_t byte, bool flag, Coord at, Rect area,
                                const Rect* clip, Cell fill, Cell* cells_out, const Cell* cells_in, const char* text,
                                char* buffer, std::size_t count, const KeyRecord* records, KeyRecord& press,
                                ScreenCell* screen_cells_out, const ScreenCell* screen_cells_in) {
    { seen.attribute() } -> std::same_as<std::uint16_t>;
    { console.set_attribute(attribute) } -> std::same_as<void>;
    { console.set_cursor_info(number, flag) } -> std::same_as<void>;
    { console.set_cursor_position(at) } -> std::same_as<void>;
    { console.fill_characters(byte, length, at) } -> std::same_as<void>;
    { console.fill_attributes(attribute, length, at) } -> std::same_as<void>;
    { console.scroll(area, clip, at, fill) } -> std::same_as<void>;
    { console.write_console(text, count) } -> std::same_as<void>;
    { console.read_cells(area, cells_out) } -> std::same_as<bool>;
    { console.write_cells(area, cells_in) } -> std::same_as<bool>;
    { console.read_screen_cells(area, screen_cells_out) } -> std::same_as<bool>;
    { console.write_screen_cells(area, screen_cells_in) } -> std::same_as<bool>;
    { seen.screen_size() } -> std::same_as<Coord>;
    { console.visible_size() } -> std::same_as<Coord>;
    { console.hold_drawing() } -> std::same_as<void>;
    { console.release_drawing() } -> std::same_as<void>;
    { console.read_character() } -> std::same_as<int>;
    { console.read_any_press() } -> std::same_as<bool>;
    { console.read_key_press(press) } -> std::same_as<bool>;
    { console.key_press_waiting() } -> std::same_as<bool>;
    { console.write_records(records, count) } -> std::same_as<bool>;
    { console.write_stream(text, count) } -> std::same_as<bool>;
    { console.flush_output() } -> std::same_as<bool>;
    { console.flush_stream() } -> std::same_as<bool>;
    { seen.output_error() } -> std::same_as<int>;
    { console.read_stream(buffer, count) } -> std::same_as<std::size_t>;
    { seen.input_error() } -> std::same_as<int>;
    { console.input_is_console() } -> std::same_as<bool>;
    { seen.input_mode() } -> std::same_as<std::uint32_t>;
    { console.set_input_mode(number) } -> std::same_as<void>;
    { console.take_input() } -> std::same_as<void>;
    { console.restore() } -> std::same_as<void>;
    { console.give_back_terminal() } -> std::same_as<void>;
    { console.take_back_terminal() } -> std::same_as<void>;
    { console.set_code_page(number) } -> std::same_as<bool>;
    { seen.code_page() } -> std::same_as<const code_pages::CodePage&>;
};

}  // namespace console::platform

#if defined(_WIN32)

#include "console/windows/console_calls.hpp"

namespace console::platform {

using Console = windows::ConsoleCalls;
static_assert(ConsoleCalls<Console>);
using windows::HeldDrawing;
using windows::wipe;
// The console's own reads set the modes they need for each call, lent or
// not: an entry read key by key needs nothing held.
struct HeldReading {
    HeldReading() {}
};

// The console of this process.
inline Console& console() { return windows::console_calls(); }

}  // namespace console::platform

#else

#include "console/posix/console_calls.hpp"

namespace console::platform {

using Console = posix::StandIn;
static_assert(ConsoleCalls<Console>);
using posix::HeldDrawing;
using posix::HeldReading;
using posix::wipe;

// The console of this process (or the one a test put in its place).
inline Console& console() { return posix::stand_in(); }

}  // namespace console::platform

#endif
