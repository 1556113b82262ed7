// SPDX-License-Identifier: MIT
// The echo of a line on a real terminal's rules (an emulated one, a few
// columns wide): after every key the screen shows exactly what is stored.
#include "console/posix/echo_screens.hpp"
#include "console/posix/encoding.hpp"
#include "console/posix/line_editor.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/key_presses.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console::posix {
namespace {

using namespace test_support;

// The echo on a real terminal's rules (an emulated one, 10 columns wide):
// after every key the row(s) from the prompt on show exactly the stored
// line, and the cursor stands on the line's cursor, whatever wrapped.
class EchoOnATerminal : public testing::Test {
protected:
    static constexpr int columns = 10;
    test_support::EmulatedTerminal terminal{6, columns};
    std::string written;
    OutputEncoding encoding{"UTF-8"};
    std::string bytes;

    void feed(const std::string& more) {
        written += more;
        terminal.catch_up(written);
    }

    void check_shows(const LineEditor& editor, std::size_t origin, const std::string& name) {
        feed(bytes);
        bytes.clear();
        // The stored line as a terminal shows it, worked out here: a tab
        // reaches the next multiple of 8 columns from the row's start.
        LineCells line;
        const std::string& text = editor.text();
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (k == editor.cursor()) line.cursor = line.cells.size();
            if (text[k] == '\t') {
                do line.cells += ' ';
                while ((origin + line.cells.size()) % 8 != 0);
            } else {
                line.cells += text[k];
            }
        }
        if (editor.cursor() >= text.size()) line.cursor = line.cells.size();
        std::string shown;
        for (std::size_t k = 0; k < line.cells.size() + 3; ++k) {
            std::size_t at = origin + k;
            VTermScreenCell cell = terminal.cell(static_cast<int>(at % columns), static_cast<int>(at / columns));
            shown += cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]);
        }
        EXPECT_EQ(shown, line.cells + "   ") << name;
        std::size_t cursor = origin + line.cursor;
        VTermPos position = terminal.cursor();
        EXPECT_EQ(position.row, static_cast<int>(cursor / columns)) << name;
        EXPECT_EQ(position.col, static_cast<int>(cursor % columns)) << name;
    }
};

TEST_F(EchoOnATerminal, ShowsWhatIsStoredAfterEveryKey) {
    const std::vector<KeyRecord> script = in_turn({typed("abcdefghijkl"),
                                                   {home_key},
                                                   typed("XY"),
                                                   {left_key, left_key, delete_key, delete_key, end_key},
                                                   typed("\b\b\b\tz"),
                                                   {home_key},
                                                   typed("\x15"),
                                                   typed("mnopqrstuvw"),
                                                   typed("\x17"),
                                                   typed("\x1b")});
    for (std::size_t origin : {0u, 3u, 9u}) {
        feed(std::string(origin, '>'));
        LineEditor editor;
        EchoLine echo(origin, columns);
        TerminalEcho screen(bytes, encoding, "\r\n");
        for (std::size_t k = 0; k < script.size(); ++k) {
            editor.take(script[k], EditingKeys{});
            echo.show(layout_line(editor.text(), editor.cursor(), origin), screen);
            check_shows(editor, origin, "origin " + std::to_string(origin) + ", key " + std::to_string(k));
        }
        feed("\x1b[H\x1b[2J");
    }
}

}  // namespace
}  // namespace console::posix
