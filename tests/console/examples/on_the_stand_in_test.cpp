// SPDX-License-Identifier: MIT
// The table of what the library promises, on the stand-in's model: each row
// on a fresh console in memory, at a terminal of the classic size, a taller
// one and a smaller one (a wider one gives a wider buffer, where the stream
// wraps further right). Besides the row's own checks, what the terminal was
// sent is replayed in a terminal emulator, which must show what the model
// holds under the view, and the cursor where the model has it.
#include "tests/console/examples/examples_table.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

using console::posix::Cell;
using console::posix::cell_at;

struct TerminalSize {
    int columns;
    int rows;
};

void PrintTo(const TerminalSize& size, std::ostream* out) { *out << size.columns << 'x' << size.rows; }

char32_t shown_character(std::uint8_t byte) {
    // The table's texts are plain ASCII letters, digits and blanks.
    return byte == 0 ? U' ' : static_cast<char32_t>(byte);
}

// Every cell the emulator shows against the model's cell under the view.
std::vector<std::string> differences_on_the_terminal(test_support::MemoryConsole& console, const TerminalSize& size) {
    std::vector<std::string> found;
    console.stand_in.flush_output();
    test_support::EmulatedTerminal emulator(size.rows, size.columns);
    const termios& mode = console.device.mode;
    emulator.line_feed_returns = (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
    emulator.catch_up(console.device.output);
    const console::posix::ScreenBuffer& model = console.stand_in.screen();
    const console::posix::Coord origin = console.stand_in.view_origin();
    const int rows = std::min(size.rows, model.height);
    const int columns = std::min(size.columns, model.width);
    for (int row = 0; row < rows; ++row) {
        std::string wanted;
        std::string shown;
        for (int column = 0; column < columns; ++column) {
            const Cell cell = cell_at(model, {origin.column + column, origin.row + row});
            const VTermScreenCell on_screen = emulator.cell(column, row);
            wanted += static_cast<char>(shown_character(cell.character));
            shown += on_screen.chars[0] == 0 ? ' ' : static_cast<char>(on_screen.chars[0]);
            if (test_support::shown_colours(on_screen) != test_support::expected_colours(cell.attribute))
                found.push_back("terminal row " + std::to_string(row) + " column " + std::to_string(column) +
                                ": other colours than the model's");
        }
        if (wanted != shown)
            found.push_back("terminal row " + std::to_string(row) + " shows \"" + shown + "\", the model \"" + wanted +
                            "\"");
    }
    return found;
}

class ExamplesOnTheStandIn : public testing::TestWithParam<TerminalSize> {};

TEST_P(ExamplesOnTheStandIn, EveryRowHoldsAndTheTerminalShowsTheModel) {
    const TerminalSize size = GetParam();
    for (const examples::Example& example : examples::table()) {
        test_support::MemoryConsole console;
        console.device.columns = size.columns;
        console.device.rows = size.rows;
        const examples::ConsoleAccess access{
            [&](std::int32_t column, std::int32_t row) {
                const Cell cell = cell_at(console.stand_in.screen(), {column, row});
                return std::pair<char, std::uint16_t>{static_cast<char>(cell.character), cell.attribute};
            },
            [&] {
                const console::posix::Coord cursor = console.stand_in.screen().cursor;
                return examples::Position{cursor.column, cursor.row};
            },
            [&] { return console.stand_in.attribute(); },
            [&](std::uint16_t attribute) { console.stand_in.set_attribute(attribute); },
        };
        for (const std::string& fault : examples::run(example, access)) ADD_FAILURE() << example.name << ": " << fault;
        for (const std::string& fault : differences_on_the_terminal(console, size))
            ADD_FAILURE() << example.name << ": " << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(TerminalSizes, ExamplesOnTheStandIn,
                         testing::Values(TerminalSize{80, 25}, TerminalSize{80, 40}, TerminalSize{40, 12}),
                         [](const testing::TestParamInfo<TerminalSize>& size) {
                             return std::to_string(size.param.columns) + "x" + std::to_string(size.param.rows);
                         });

}  // namespace
