// The line a console's line input edits: each editing key, the limit, and
// where its cells fall.
#include "console/host/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console::host {
namespace {

// Keys as the queue holds them: text, or an editing key by its code.
struct Key {
    // A text key sets the character and leaves the code 0; an editing key does the reverse.
    std::uint8_t character = 0;
    std::uint16_t virtual_key = 0;
};

// One press for each byte, control bytes included, so "\b" or "\x15" in a case's text is a key and
// not part of the expected line.
std::vector<Key> text_keys(const std::string& text) {
    std::vector<Key> keys;
    for (char c : text) keys.push_back({static_cast<std::uint8_t>(c), 0});
    return keys;
}

const Key left{0, virtual_key_left};
const Key right{0, virtual_key_right};
const Key home{0, virtual_key_home};
const Key end{0, virtual_key_end};
const Key del{0, virtual_key_delete};

// Fields other than these two keep KeyRecord's defaults.
KeyRecord press_of(Key key) {
    KeyRecord press;
    press.character = key.character;
    press.virtual_key = key.virtual_key;
    return press;
}

// Joins runs of keys so that a case reads in typing order. C++ takes no bare braced list as an
// operand, which is why the cases spell out std::vector<Key>{left}.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The cursor is an offset into the text counted from 0, so 3 in "abc" is the end of the line.
struct EditCase {
    const char* name;
    std::vector<Key> keys;
    std::string text;
    std::size_t cursor;
};

TEST(LineEditor, EachKeyEditsAsATerminalUserExpects) {
    // In the kill case, Left takes the cursor in "abcd" from 4 to 3; the kill key then erases
    // "abc" and leaves "d" with the cursor at 0. In the word case, the two blanks and "two" go,
    // which leaves "one " and the cursor at 4.
    const EditCase cases[] = {
        {"plain text", text_keys("abc"), "abc", 3},
        {"backspace and the terminal's erase (DEL arrives as 8)", text_keys("abc\b\b"), "a", 1},
        {"backspace at the start does nothing", text_keys("\b"), "", 0},
        {"left then insert", text_keys("ac") + std::vector<Key>{left} + text_keys("b"), "abc", 2},
        {"home and end", text_keys("bc") + std::vector<Key>{home} + text_keys("a") + std::vector<Key>{end} +
                             text_keys("d"),
         "abcd", 4},
        {"left and right stop at the ends", std::vector<Key>{left} + text_keys("x") + std::vector<Key>{right, right},
         "x", 1},
        {"delete under the cursor", text_keys("abc") + std::vector<Key>{home, del}, "bc", 0},
        {"delete at the end does nothing", text_keys("ab") + std::vector<Key>{del}, "ab", 2},
        {"kill erases up to the cursor", text_keys("abcd") + std::vector<Key>{left} + text_keys("\x15"), "d", 0},
        {"word erase takes blanks then a word", text_keys("one two  \x17"), "one ", 4},
        {"escape clears the line", text_keys("secret\x1b" "ok"), "ok", 2},
        {"control characters are stored", text_keys("a\x01\x1f"), "a\x01\x1f", 3},
        {"a nul is refused", text_keys(std::string("a\0b", 3)), "ab", 2},
        {"end-of-file with text does nothing", text_keys("ab\x04"), "ab", 2},
        {"keys without a use do nothing", std::vector<Key>{{0, 0x26}, {0, 0x70}} + text_keys("z"), "z", 1},
    };
    for (const EditCase& c : cases) {
        LineEditor editor;
        // Each key must answer editing, so no case here may hold a key that ends the line.
        for (Key key : c.keys) EXPECT_EQ(editor.take(press_of(key), EditingKeys{}), LineOutcome::editing) << c.name;
        EXPECT_EQ(editor.text(), c.text) << c.name;
        EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
    }
}

TEST(LineEditor, EnterEndsTheLineAndEndOfFileOnlyAnEmptyOne) {
    EditingKeys keys;
    for (std::uint8_t enter : {'\r', '\n'}) {
        LineEditor editor;
        editor.take(press_of({'a', 0}), keys);
        EXPECT_EQ(editor.take(press_of({enter, 0}), keys), LineOutcome::entered);
        // Enter ends the line without becoming part of it.
        EXPECT_EQ(editor.text(), "a");
    }
    LineEditor editor;
    EXPECT_EQ(editor.take(press_of({4, 0}), keys), LineOutcome::ended);
    keys.end_of_file = 0;  // a terminal without one: Ctrl+D is a character
    // The same editor goes on taking keys after it answered ended, and its line is still empty.
    EXPECT_EQ(editor.take(press_of({4, 0}), keys), LineOutcome::editing);
    EXPECT_EQ(editor.text(), "\x04");
}

// The 300 presses show a refusal only while longest_line is below 300; raise the count if the
// limit grows past it.
TEST(LineEditor, RefusesEveryKeyPastTheLongestLine) {
    LineEditor editor;
    for (int k = 0; k < 300; ++k) editor.take(press_of({'x', 0}), EditingKeys{});
    EXPECT_EQ(editor.text(), std::string(LineEditor::longest_line, 'x'));
    // From the start of the line a 'y' would have to be inserted. A full line refuses that too,
    // rather than pushing its last 'x' out.
    editor.take(press_of(home), EditingKeys{});
    editor.take(press_of({'y', 0}), EditingKeys{});
    EXPECT_EQ(editor.text(), std::string(LineEditor::longest_line, 'x')) << "not inserted either";
}

// The origin is the screen column where the line starts, and tab stops are counted from the
// screen's edge, not from the line's first cell. The resulting cursor counts cells from the line's
// start.
TEST(LineLayout, TabsTakeTheBlanksToTheNextStopAndTheCursorFollows) {
    struct Case {
        std::string text;
        std::size_t cursor;
        std::size_t origin;
        std::string cells;
        std::size_t cursor_cell;
    };
    // With "a\tb" from column 0, the tab fills columns 1 to 7 and 'b' lands in 8, so a cursor
    // after 'b' is at cell 9. From column 3, 'a' is in 3, the tab fills only 4 to 7, and a cursor
    // before 'b' is at cell 5. A tab that starts on a stop takes a full eight blanks.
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
}  // namespace console::host
