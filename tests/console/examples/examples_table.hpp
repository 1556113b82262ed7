// SPDX-License-Identifier: MIT
// What the library promises, as one table of cases: each row makes a few
// calls on a fresh console and says what they return and what the console
// then holds (text_info, the console's own cursor and attribute, cells).
// The rows are data, library_examples.txt beside this file, which says how
// they are written. The same rows run on the stand-in's model in the POSIX
// build and on a real console in the Windows build; where Wine's console
// does otherwise than Windows', the row says so.
//
// A fresh console: a screen buffer of 80 x 50 cells, blank in attribute 15,
// under a window of 80 x 25, the console's cursor at the top left, nothing
// typed, and text_info as a program starts with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "tests/support/library_calls.hpp"

namespace examples {

// The calls a row makes, from the list every harness shares.
using Op = library_calls::Call;

struct Call {
    Op op;
    std::vector<std::int32_t> arguments{};
    std::string text{};
    std::optional<std::int32_t> result{};  // what the call returns
    std::optional<std::string> bytes{};    // what the caller's buffer holds after it, or the text returned
};

// Cells from (column, row) of the screen buffer, counted from 1, along the
// row: their characters, and all in `attribute` unless it is -1.
struct Cells {
    std::int32_t column;
    std::int32_t row;
    std::string text;
    std::int32_t attribute = -1;
};

struct Position {
    std::int32_t column;  // counted from 1
    std::int32_t row;
};

struct Example {
    std::string name;
    std::vector<Call> calls;
    std::optional<console::TextInfo> text_info{};
    std::optional<Position> cursor{};          // text_info's cursor_x and cursor_y
    std::optional<Position> console_cursor{};  // in the screen buffer
    std::optional<std::uint16_t> console_attribute{};
    std::vector<Cells> cells{};
    std::string wine_departure{};  // how Wine's console departs from the row, when it does
};

// The rows of library_examples.txt, read once; a line it cannot read
// throws std::runtime_error, naming the line.
const std::vector<Example>& table();

// What a test reads of, and does to, its console.
struct ConsoleAccess {
    std::function<std::pair<char, std::uint16_t>(std::int32_t column, std::int32_t row)> cell;  // from 0
    std::function<Position()> cursor;                                                           // from 0
    std::function<std::uint16_t()> attribute;
    std::function<void(std::uint16_t)> set_attribute;  // not through the library
};

// Makes the example's calls on the library, whose console the caller has
// made fresh, and gives what differs from the row, one line each; empty
// when the console did what the row says.
std::vector<std::string> run(const Example& example, const ConsoleAccess& access);

}  // namespace examples
