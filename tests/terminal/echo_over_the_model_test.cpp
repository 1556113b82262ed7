// SPDX-License-Identifier: MIT
// A line read from std::cin with echo after the program has drawn: the echo
// is made on the console's model, wraps at the screen buffer's right edge as
// the console's line input does, and after any editing keys both the model
// and what the terminal was sent (replayed in an emulator) show the prompt
// and the stored line, and nothing else.
#include "console/console.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

using console::posix::cell_at;

const std::string home = "\x1b[H";
const std::string end = "\x1b[F";
const std::string left = "\x1b[D";
const std::string backspace = "\x7f";

std::string times(int count, const std::string& piece) {
    std::string text;
    for (int k = 0; k < count; ++k) text += piece;
    return text;
}

struct EchoCase {
    const char* name;
    int window_left;  // set_window(window_left, window_top, 80, 25), then the prompt "> "
    int window_top;
    std::string keys;    // as the terminal sends them, Enter last
    std::string stored;  // the line the read gives
};

// The screen buffer as it must be: blank, but for the prompt at the
// window's top left and the line from just after it on, wrapping at the
// buffer's right edge (80 columns). Rows past the buffer's bottom have
// scrolled it up by that many rows.
std::vector<std::string> expected_rows(const EchoCase& c, int height) {
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(80, ' '));
    std::string text = "> " + c.stored;
    int at = (c.window_top - 1) * 80 + (c.window_left - 1);
    int scrolled = 0;
    for (char ch : text) {
        int row = at / 80 - scrolled;
        if (row >= height) {
            rows.erase(rows.begin());
            rows.emplace_back(80, ' ');
            ++scrolled;
            --row;
        }
        rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(at % 80)] = ch;
        ++at;
    }
    return rows;
}

TEST(EchoOverTheModel, ShowsThePromptAndTheStoredLineAndNothingElse) {
    const EchoCase cases[] = {
        {"a wrapping line at column 5, Home and Left inserts, Backspaces", 5, 3,
         times(90, "a") + home + "XY" + end + times(3, backspace) + times(5, left) + "ZZ\r",
         "XY" + std::string(82, 'a') + "ZZ" + std::string(5, 'a')},
        {"15 typed at column 60, 5 erased", 60, 5, times(15, "a") + times(5, backspace) + "\r", std::string(10, 'a')},
        {"a wrapping line at column 60, inserts at its start, Backspaces at its end", 60, 5,
         times(40, "a") + home + "b" + left + "c" + end + times(2, backspace) + "\r", "cb" + std::string(38, 'a')},
        {"a line at column 60 wrapped over and over, edited at its start", 60, 8,
         times(200, "q") + home + "X" + left + times(3, "\x1b[3~") + "Y\r", "Y" + std::string(198, 'q')},
        {"a line that wraps below the window's bottom row", 5, 25, times(200, "w") + home + "X" + backspace + "\r",
         std::string(200, 'w')},
        {"a line filling its row exactly, then erased back over the edge", 60, 10,
         times(19, "e") + times(3, backspace) + "f\r", std::string(16, 'e') + "f"},
    };
    for (const EchoCase& c : cases) {
        test_support::MemoryConsole console;
        console::set_window(static_cast<std::uint8_t>(c.window_left), static_cast<std::uint8_t>(c.window_top), 80, 25);
        console::put_string("> ");
        console.type(c.keys);
        std::string line;
        std::getline(std::cin, line);
        EXPECT_EQ(line, c.stored) << c.name;
        console.stand_in.flush_output();

        const console::posix::ScreenBuffer& model = console.stand_in.screen();
        const std::vector<std::string> rows = expected_rows(c, model.height);
        for (int row = 0; row < model.height; ++row) {
            std::string held;
            for (int column = 0; column < 80; ++column)
                held += static_cast<char>(cell_at(model, {column, row}).character);
            EXPECT_EQ(held, rows[static_cast<std::size_t>(row)]) << c.name << ": the model's row " << row;
        }

        test_support::EmulatedTerminal emulator(25, 80);
        const termios& mode = console.device.mode;
        emulator.line_feed_returns = (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
        emulator.catch_up(console.device.output);
        const int origin = console.stand_in.view_origin().row;
        for (int row = 0; row < 25; ++row) {
            std::string shown;
            for (int column = 0; column < 80; ++column) {
                const VTermScreenCell cell = emulator.cell(column, row);
                shown += cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]);
            }
            EXPECT_EQ(shown, rows[static_cast<std::size_t>(origin + row)])
                << c.name << ": the terminal's row " << row << " (the model's " << origin + row << ")";
        }
    }
}

}  // namespace
