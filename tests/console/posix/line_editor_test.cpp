// SPDX-License-Identifier: MIT
// The line a console's line input edits: each editing key, the limit, and
// where its cells fall.
#include "console/posix/line_editor.hpp"
#include "tests/support/key_presses.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console::posix {
namespace {

using namespace test_support;

// Types keys into a LineEditor one at a time and checks the text, the cursor and the outcome that
// take returns. An outcome of editing means the line goes on, entered that it is complete, and
// ended that the end-of-file key came on an empty line. Which keys erase or end the input comes
// from the EditingKeys passed with each key. The last test covers layout_line, which turns the
// text and cursor into screen cells for a given starting column.
struct EditCase {
    const char* name;
    std::vector<KeyRecord> keys;
    std::string text;
    std::size_t cursor;
};

TEST(LineEditor, EachKeyEditsAsATerminalUserExpects) {
    const EditCase cases[] = {
        {"plain text", typed("abc"), "abc", 3},
        {"backspace and the terminal's erase (DEL arrives as 8)", typed("abc\b\b"), "a", 1},
        {"backspace at the start does nothing", typed("\b"), "", 0},
        {"left then insert", in_turn({typed("ac"), {left_key}, typed("b")}), "abc", 2},
        {"home and end", in_turn({typed("bc"), {home_key}, typed("a"), {end_key}, typed("d")}), "abcd", 4},
        {"left and right stop at the ends", in_turn({{left_key}, typed("x"), {right_key, right_key}}), "x", 1},
        {"delete under the cursor", in_turn({typed("abc"), {home_key, delete_key}}), "bc", 0},
        {"delete at the end does nothing", in_turn({typed("ab"), {delete_key}}), "ab", 2},
        {"kill erases up to the cursor", in_turn({typed("abcd"), {left_key}, typed("\x15")}), "d", 0},
        {"word erase takes blanks then a word", typed("one two  \x17"), "one ", 4},
        {"escape clears the line",
         typed("secret\x1b"
               "ok"),
         "ok", 2},
        {"control characters are stored", typed("a\x01\x1f"), "a\x01\x1f", 3},
        {"a nul is refused", typed(std::string("a\0b", 3)), "ab", 2},
        {"end-of-file with text does nothing", typed("ab\x04"), "ab", 2},
        {"keys without a use do nothing", in_turn({{key_press(0, 0x26), key_press(0, 0x70)}, typed("z")}), "z", 1},
    };
    for (const EditCase& c : cases) {
        LineEditor editor;
        // No key in this table may end the line, so the outcome is checked after each one, not
        // just the last. This covers Ctrl+D after "ab", which does nothing because the line is not
        // empty.
        for (const KeyRecord& key : c.keys) EXPECT_EQ(editor.take(key, EditingKeys{}), LineOutcome::editing) << c.name;
        EXPECT_EQ(editor.text(), c.text) << c.name;
        EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
    }
}

TEST(LineEditor, EnterEndsTheLineAndEndOfFileOnlyAnEmptyOne) {
    EditingKeys keys;
    for (std::uint8_t enter : {'\r', '\n'}) {
        LineEditor editor;
        editor.take(key_press('a'), keys);
        EXPECT_EQ(editor.take(key_press(enter), keys), LineOutcome::entered);
        EXPECT_EQ(editor.text(), "a");
    }
    LineEditor editor;
    EXPECT_EQ(editor.take(key_press(4), keys), LineOutcome::ended);
    keys.end_of_file = 0;  // a terminal without one: Ctrl+D is a character
    EXPECT_EQ(editor.take(key_press(4), keys), LineOutcome::editing);
    EXPECT_EQ(editor.text(), "\x04");
}

TEST(LineEditor, RefusesEveryKeyPastTheLongestLine) {
    LineEditor editor;
    // 300 keys are more than the line holds. The surplus is dropped and the first longest_line
    // characters stay.
    for (int k = 0; k < 300; ++k) editor.take(key_press('x'), EditingKeys{});
    EXPECT_EQ(editor.text(), std::string(LineEditor::longest_line, 'x'));
    editor.take(home_key, EditingKeys{});
    editor.take(key_press('y'), EditingKeys{});
    EXPECT_EQ(editor.text(), std::string(LineEditor::longest_line, 'x')) << "not inserted either";
}

TEST(LineLayout, TabsTakeTheBlanksToTheNextStopAndTheCursorFollows) {
    struct Case {
        std::string text;
        std::size_t cursor;
        std::size_t origin;
        std::string cells;
        std::size_t cursor_cell;
    };
    // Tab stops count from the screen's column 0, not from the start of the line. With origin 3,
    // "a" is in column 3 and the tab fills columns 4 to 7, so it takes four blanks, and a cursor
    // before "b" is at cell 5. From column 8, already a stop, a tab takes a full eight.
    const Case cases[] = {
        {"a\tb", 3, 0, "a       b", 9},
        {"a\tb", 2, 3, "a    b", 5},
        {"\t", 0, 8, "        ", 0},
        {"", 0, 5, "", 0},
    };
    for (const Case& c : cases) {
        LineCells line = layout_line(c.text, c.cursor, c.origin);
        EXPECT_EQ(line.cells, c.cells) << c.text << " from " << c.origin;
        EXPECT_EQ(line.cursor, c.cursor_cell) << c.text << " from " << c.origin;
    }
}

}  // namespace
}  // namespace console::posix
