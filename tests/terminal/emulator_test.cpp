// The console demo on a pseudo-terminal: everything it writes is replayed in a
// terminal emulator (libvterm), and what the emulator then shows must be, cell
// by cell and colour by colour, what the demo's own model holds on leaving.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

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

// The code point a terminal in UTF-8 shows for a code page 1252 byte. The
// five bytes the code page leaves unassigned map to themselves.
std::uint32_t unicode_of(unsigned byte) {
  static constexpr std::uint16_t from_0x80[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return byte >= 0x80 && byte < 0xA0 ? from_0x80[byte - 0x80] : byte;
}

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

// The demo run at a terminal of the size given, its output replayed in an
// emulator of the size the demo draws on: the model's top-left 80 x 25 cells,
// which the dump holds, must show there cell for cell.
void expect_terminal_shows_model(int terminal_columns, int terminal_rows, int drawn_columns, int drawn_rows) {
  TemporaryFolder folder;
  const std::filesystem::path dump = folder.path() / "screen.txt";
  test_support::PtySession session(CONSOLE_DEMO_PROGRAM, {dump.string()}, {"LANG=C.UTF-8"}, terminal_columns,
                                   terminal_rows);
  // One word: the drawing may skip the blanks between words that are already shown.
  ASSERT_TRUE(session.wait_for("termina.")) << visible(session.output());
  ASSERT_TRUE(wait_for_echo_off(session)) << "the demo never turned echo off";
  // A, 7 and a C with cedilla typed in UTF-8, then q.
  session.type("A7\xC3\x87q");
  ASSERT_EQ(session.wait_exit(), exited_with(0)) << visible(session.output());

  const ModelScreen model = read_dump(dump);
  // The last key read, 199 in code page 1252, is on the status line.
  EXPECT_EQ(model.row_text(rows - 1).substr(0, 10), "tecla: 199");

  test_support::EmulatedTerminal emulator(drawn_rows, drawn_columns);
  emulator.catch_up(session.output());
  int differences = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const ModelCell& wanted = model.at(column, row);
      const VTermScreenCell shown = emulator.cell(column, row);
      const std::uint32_t character = shown.chars[0] == 0 ? ' ' : shown.chars[0];
      const test_support::ShownColours colours = test_support::shown_colours(shown);
      const test_support::ShownColours expected = test_support::expected_colours(wanted.attribute);
      if (character == unicode_of(wanted.character) && colours == expected) continue;
      if (++differences <= 10) {
        ADD_FAILURE() << "cell at column " << column << ", row " << row << " (from 0): the model holds byte 0x"
                      << std::hex << wanted.character << " in attribute 0x" << wanted.attribute
                      << ", so U+" << unicode_of(wanted.character) << " in " << describe(expected)
                      << "; the terminal shows U+" << character << std::dec << " in " << describe(colours);
      }
    }
  }
  EXPECT_EQ(differences, 0) << "cells that differ";

  const VTermPos cursor = emulator.cursor();
  EXPECT_EQ(cursor.col, model.cursor_column);
  EXPECT_EQ(cursor.row, model.cursor_row);
}

TEST(ConsoleDemoOnATerminal, TheEmulatorShowsWhatTheModelHolds) {
  expect_terminal_shows_model(columns, rows, columns, rows);
}

// The model stops at 1024 x 1024 cells, whatever the terminal says; such a
// terminal shows the model in its top-left corner.
TEST(ConsoleDemoOnATerminal, AHugeTerminalShowsTheBoundedModelInItsTopLeftCorner) {
  expect_terminal_shows_model(65535, 65535, 1024, 1024);
}

TEST(ConsoleDemoPiped, EndsAtTheEndOfInputAndWritesNoEscapeSequence) {
  const test_support::PipedRun run = test_support::run_piped(CONSOLE_DEMO_PROGRAM, "");
  EXPECT_EQ(run.status, exited_with(0)) << run.error_output;
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << visible(run.output);
}

}  // namespace
