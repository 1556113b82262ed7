// SPDX-License-Identifier: MIT
// The console demo on a pseudo-terminal: everything it writes is replayed in a
// terminal emulator (libvterm), and what the emulator then shows must be, cell
// by cell and colour by colour, what the demo's own model holds on leaving.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

#include "tests/support/code_page_tables.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"

namespace {

using test_support::exited_with;
using test_support::visible;

constexpr int columns = 80;
constexpr int rows = 25;

struct ModelCell {
    unsigned character = ' ';
    unsigned attribute = 15;
};

// What the demo's model held: its dump file, as write_dump lays it out.
struct ModelScreen {
    int cursor_column = -1;
    int cursor_row = -1;
    std::vector<ModelCell> cells;  // row by row

    const ModelCell& at(int column, int row) const { return cells[row * columns + column]; }
    std::string row_text(int row) const {
        std::string text;
        for (int column = 0; column < columns; ++column) text += static_cast<char>(at(column, row).character);
        return text;
    }
};

ModelScreen read_dump(const std::filesystem::path& path) {
    ModelScreen screen;
    std::ifstream in(path);
    std::string word;
    in >> word >> screen.cursor_column >> screen.cursor_row;
    EXPECT_EQ(word, "cursor");
    std::string pair;
    while (in >> pair) {
        unsigned character = 0;
        unsigned attribute = 0;
        if (std::sscanf(pair.c_str(), "%2x:%2x", &character, &attribute) != 2) {
            ADD_FAILURE() << "unreadable cell in the dump: " << pair;
            break;
        }
        screen.cells.push_back({character, attribute});
    }
    EXPECT_EQ(screen.cells.size(), std::size_t{columns * rows}) << "cells in the dump";
    screen.cells.resize(columns * rows);
    return screen;
}

// The code point a terminal in UTF-8 shows for a byte of code page 437, in
// which the demo draws.
std::uint32_t unicode_of(unsigned byte) { return test_support::cell_shows(437, static_cast<unsigned char>(byte)); }

std::string describe(const test_support::ShownColours& colours) {
    auto one = [](int colour) {
        return colour == -1 ? std::string("default") : colour == -2 ? std::string("rgb") : std::to_string(colour);
    };
    return "fg " + one(colours.foreground) + ", bg " + one(colours.background);
}

// Keys typed while the terminal still echoes would be drawn by the terminal
// itself, behind the program's back; the demo turns echo off for its keys.
bool wait_for_echo_off(test_support::PtySession& session) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (session.terminal_mode().c_lflag & ECHO) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "console-demo-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The demo keeps a model of at least 80 x 25 on any terminal; a larger one
// shows the model with blank rows below, a smaller one a view that follows
// the cursor: the demo ends on the model's last row, at its start, so the
// view shows the bottom-left of the model, and the status line and the row
// left to the shell are the terminal's last two rows.
struct TerminalSize {
    int columns;
    int rows;
};

void PrintTo(const TerminalSize& size, std::ostream* out) { *out << size.columns << " x " << size.rows; }

class ConsoleDemoOnATerminal : public testing::TestWithParam<TerminalSize> {};

TEST_P(ConsoleDemoOnATerminal, TheEmulatorShowsWhatTheModelHoldsAndTheLastRowIsLeftToTheShell) {
    const TerminalSize size = GetParam();
    TemporaryFolder folder;
    const std::filesystem::path dump = folder.path() / "screen.txt";
    test_support::PtySession session(CONSOLE_DEMO_PROGRAM, {"--dump", dump.string()}, {"LANG=C.UTF-8"}, size.columns,
                                     size.rows);
    ASSERT_TRUE(wait_for_echo_off(session)) << "the demo never turned echo off";
    // A, 7 and a C with cedilla typed in UTF-8, then q.
    session.type("A7\xC3\x87q");
    ASSERT_EQ(session.wait_exit(), exited_with(0)) << visible(session.output());

    const ModelScreen model = read_dump(dump);
    const int last_row = rows - 1;
    const int view_top = std::max(rows - size.rows, 0);
    // The last key read, 128 in code page 437, is on the status line, the
    // row above the last.
    EXPECT_EQ(model.row_text(last_row - 1).substr(0, 10), "tecla: 128");
    // The last row is blank in the normal attribute, the cursor at its start.
    EXPECT_EQ(model.row_text(last_row), std::string(columns, ' '));
    for (int column = 0; column < columns; ++column) EXPECT_EQ(model.at(column, last_row).attribute, 15u) << column;
    EXPECT_EQ(model.cursor_column, 0);
    EXPECT_EQ(model.cursor_row, last_row);

    test_support::EmulatedTerminal emulator(size.rows, size.columns);
    emulator.catch_up(session.output());
    int differences = 0;
    for (int row = 0; row < std::min(rows, size.rows); ++row) {
        for (int column = 0; column < std::min(columns, size.columns); ++column) {
            const ModelCell& wanted = model.at(column, view_top + row);
            const VTermScreenCell shown = emulator.cell(column, row);
            const std::uint32_t character = shown.chars[0] == 0 ? ' ' : shown.chars[0];
            const test_support::ShownColours colours = test_support::shown_colours(shown);
            const test_support::ShownColours expected = test_support::expected_colours(wanted.attribute);
            if (character == unicode_of(wanted.character) && colours == expected) continue;
            if (++differences <= 10) {
                ADD_FAILURE() << "cell at column " << column << ", row " << row << " (from 0): the model holds byte 0x"
                              << std::hex << wanted.character << " in attribute 0x" << wanted.attribute << ", so U+"
                              << unicode_of(wanted.character) << " in " << describe(expected)
                              << "; the terminal shows U+" << character << std::dec << " in " << describe(colours);
            }
        }
    }
    EXPECT_EQ(differences, 0) << "cells that differ";

    // The shell's prompt lands at the start of the last row shown; text typed
    // there is in the terminal's own colours.
    const int last_shown_row = last_row - view_top;
    const VTermPos cursor = emulator.cursor();
    EXPECT_EQ(cursor.col, 0);
    EXPECT_EQ(cursor.row, last_shown_row);
    emulator.catch_up("$ ");
    EXPECT_EQ(test_support::shown_colours(emulator.cell(0, last_shown_row)), test_support::ShownColours{});
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConsoleDemoOnATerminal,
                         testing::Values(TerminalSize{80, 25}, TerminalSize{100, 30}, TerminalSize{80, 24},
                                         TerminalSize{60, 15}),
                         [](const testing::TestParamInfo<TerminalSize>& each) {
                             return std::to_string(each.param.columns) + "x" + std::to_string(each.param.rows);
                         });

// --help and --version answer without touching the terminal; anything else
// is refused in one line.
TEST(ConsoleDemoArguments, HelpAndVersionAnswerAndOthersAreRefused) {
    const test_support::PipedRun help = test_support::run_piped(CONSOLE_DEMO_PROGRAM, "", {}, {"--help"});
    EXPECT_EQ(help.status, exited_with(0)) << help.error_output;
    EXPECT_EQ(help.output.rfind("Uso: console-demo", 0), 0u) << help.output;
    EXPECT_EQ(help.output.find('\x1b'), std::string::npos) << visible(help.output);

    const test_support::PipedRun version = test_support::run_piped(CONSOLE_DEMO_PROGRAM, "", {}, {"--version"});
    EXPECT_EQ(version.status, exited_with(0)) << version.error_output;
    EXPECT_EQ(version.output, "console-demo " CONSOLE_VERSION "\n");

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-h"}, {"screen.txt"}, {"--dump"}, {"--help", "--bogus"}}) {
        const test_support::PipedRun refused = test_support::run_piped(CONSOLE_DEMO_PROGRAM, "", {}, arguments);
        EXPECT_EQ(refused.status, exited_with(2)) << arguments.back();
        EXPECT_EQ(refused.output, "") << arguments.back();
        EXPECT_EQ(std::count(refused.error_output.begin(), refused.error_output.end(), '\n'), 1)
            << refused.error_output;
    }
}

TEST(ConsoleDemoPiped, EndsAtTheEndOfInputAndWritesNoEscapeSequence) {
    const test_support::PipedRun run = test_support::run_piped(CONSOLE_DEMO_PROGRAM, "");
    EXPECT_EQ(run.status, exited_with(0)) << run.error_output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << visible(run.output);
}

}  // namespace
