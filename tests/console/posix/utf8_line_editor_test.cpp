// SPDX-License-Identifier: MIT
// The line editor in code page 65001: keys move and erase over whole
// characters as a cell shows them (a CJK character, e with a combining
// acute), the longest line never ends inside a character, and the echo,
// replayed in a terminal emulator, shows each character in its cells.
#include "console/posix/line_editor.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/key_presses.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console::posix {
namespace {

using namespace test_support;

// A key typed as a character, as the queue holds it in page 65001.
QueuedKey character(char32_t c) {
    QueuedKey key;
    key.record.character = static_cast<std::uint8_t>(c < 0x80 ? c : 0xC0);  // its first byte stands for it
    key.character = c;
    return key;
}

QueuedKey key(const KeyRecord& record) {
    QueuedKey queued;
    queued.record = record;
    return queued;
}

std::vector<QueuedKey> typed(std::u32string_view text) {
    std::vector<QueuedKey> keys;
    for (char32_t c : text) keys.push_back(character(c));
    return keys;
}

std::vector<QueuedKey> in_turn(std::initializer_list<std::vector<QueuedKey>> parts) {
    std::vector<QueuedKey> all;
    for (const std::vector<QueuedKey>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<QueuedKey> left = {key(left_key)};
const std::vector<QueuedKey> right = {key(right_key)};
const std::vector<QueuedKey> home = {key(home_key)};
const std::vector<QueuedKey> erase = {character(8)};
const std::vector<QueuedKey> delete_one = {key(delete_key)};

struct EditCase {
    const char* name;
    std::vector<QueuedKey> keys;
    std::string text;    // UTF-8, written out byte by byte
    std::size_t cursor;  // in bytes
};

TEST(Utf8LineEditor, MovesAndErasesOverWholeCharacters) {
    const EditCase cases[] = {
        {"a CJK character stored as its bytes", typed(U"a中b"),
         "a\xE4\xB8\xAD"
         "b",
         5},
        {"left over b and the CJK character", in_turn({typed(U"a中b"), left, left}),
         "a\xE4\xB8\xAD"
         "b",
         1},
        {"backspace erases the CJK character whole", in_turn({typed(U"a中b"), left, erase}), "ab", 1},
        {"backspace at the end erases it whole", in_turn({typed(U"a中"), erase}), "a", 1},
        {"delete erases it whole", in_turn({typed(U"a中b"), home, right, delete_one}), "ab", 1},
        {"right steps over it", in_turn({typed(U"中b"), home, right}),
         "\xE4\xB8\xAD"
         "b",
         3},
        {"left over e and its combining acute, one cell", in_turn({typed(U"xe\u0301"), left}), "xe\xCC\x81", 1},
        {"backspace erases e and its acute together", in_turn({typed(U"xe\u0301y"), left, erase}), "xy", 1},
        {"right over e and two marks", in_turn({typed(U"e\u0301\u0327z"), home, right}), "e\xCC\x81\xCC\xA7z", 5},
        {"an emoji, four bytes, erased whole", in_turn({typed(U"😀😁"), left, erase}), "\xF0\x9F\x98\x81", 0},
        {"insert before a CJK character", in_turn({typed(U"中"), left, typed(U"ç")}), "\xC3\xA7\xE4\xB8\xAD", 2},
    };
    for (const EditCase& c : cases) {
        LineEditor editor(true);
        for (const QueuedKey& k : c.keys) EXPECT_EQ(editor.take(k, EditingKeys{}), LineOutcome::editing) << c.name;
        EXPECT_EQ(editor.text(), c.text) << c.name;
        EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
    }
}

// 255 bytes at most: a character whose bytes do not all fit is refused
// whole, and a shorter one still fits.
TEST(Utf8LineEditor, TheLongestLineNeverEndsInsideACharacter) {
    LineEditor editor(true);
    for (int k = 0; k < 253; ++k) editor.take(character('x'), EditingKeys{});
    editor.take(character(U'中'), EditingKeys{});
    EXPECT_EQ(editor.text().size(), 253u) << "three bytes do not fit in two";
    editor.take(character(U'ç'), EditingKeys{});
    EXPECT_EQ(editor.text(), std::string(253, 'x') + "\xC3\xA7");
    editor.take(character('y'), EditingKeys{});
    EXPECT_EQ(editor.text().size(), LineEditor::longest_line) << "nothing past it";
}

TEST(Utf8LineLayout, AWideCharacterTakesTwoCellsAndGoesWholeToTheNextRow) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t cursor;
        std::size_t origin;
        std::vector<std::string> cells;  // each cell's bytes
        std::size_t cursor_cell;
    };
    const Case cases[] = {
        {"a CJK character, then its right half",
         "a\xE4\xB8\xAD"
         "b",
         4,
         0,
         {"a", "\xE4\xB8\xAD", "", "b"},
         3},
        {"e and its acute in one cell", "e\xCC\x81x", 3, 0, {"e\xCC\x81", "x"}, 1},
        {"a wide character at the row's last cell goes to the next row",
         "\xE4\xB8\xAD",
         0,
         9,
         {" ", "\xE4\xB8\xAD", ""},
         1},
        {"one that fits before the edge stays", "\xE4\xB8\xAD", 3, 8, {"\xE4\xB8\xAD", ""}, 2},
    };
    for (const Case& c : cases) {
        const LineCells line = layout_line(c.text, c.cursor, c.origin, 10, true);
        std::vector<std::string> cells;
        for (std::size_t k = 0; k < line.size(); ++k) cells.emplace_back(line.cell(k));
        EXPECT_EQ(cells, c.cells) << c.name;
        EXPECT_EQ(line.cursor, c.cursor_cell) << c.name;
    }
}

// The cells' bytes as they are (the terminal reads UTF-8), the moves as an
// xterm's sequences.
class RawEcho final : public EchoScreen {
public:
    std::string out;
    void put_cells(std::string_view cells) override { out += cells; }
    void next_row() override { out += "\r\n"; }
    void rows_up(int count) override { out += "\x1b[" + std::to_string(count) + "A"; }
    void rows_down(int count) override { out += "\x1b[" + std::to_string(count) + "B"; }
    void to_column(int, int to) override { out += "\x1b[" + std::to_string(to + 1) + "G"; }
};

// After every key the emulator shows each character at the cells the
// line's cells say, wide ones over two, and the cursor where the line's
// is, on rows 10 cells wide.
TEST(Utf8LineEcho, ShowsEachCharacterInItsCellsAfterEveryKey) {
    constexpr int columns = 10;
    const std::vector<QueuedKey> script = in_turn({typed(U"ab中文e\u0301한x😀y"),
                                                   left,
                                                   left,
                                                   left,
                                                   erase,
                                                   home,
                                                   right,
                                                   right,
                                                   delete_one,
                                                   typed(U"ç字"),
                                                   {key(end_key)},
                                                   erase,
                                                   erase});
    for (std::size_t origin : {0u, 3u, 9u}) {
        EmulatedTerminal terminal(6, columns);
        RawEcho screen;
        screen.out = std::string(origin, '>');
        LineEditor editor(true);
        EchoLine echo(origin, columns);
        for (std::size_t k = 0; k < script.size(); ++k) {
            editor.take(script[k], EditingKeys{});
            const LineCells line = layout_line(editor.text(), editor.cursor(), origin, columns, true);
            echo.show(line, screen);
            terminal.catch_up(screen.out);
            const std::string name = "origin " + std::to_string(origin) + ", key " + std::to_string(k);
            for (std::size_t cell = 0; cell < line.size(); ++cell) {
                const std::size_t at = origin + cell;
                const VTermScreenCell shown =
                    terminal.cell(static_cast<int>(at % columns), static_cast<int>(at / columns));
                std::string bytes;
                for (int m = 0; m < VTERM_MAX_CHARS_PER_CELL && shown.chars[m] != 0; ++m)
                    console::code_pages::append_utf8(shown.chars[m], bytes);
                const std::string wanted(line.cell(cell));
                if (wanted.empty()) continue;  // the right half of the character before
                EXPECT_EQ(bytes.empty() ? " " : bytes, wanted) << name << ", cell " << cell;
                const bool wide = cell + 1 < line.size() && line.cell(cell + 1).empty();
                EXPECT_EQ(shown.width, wide ? 2 : 1) << name << ", cell " << cell;
            }
            const std::size_t cursor = origin + line.cursor;
            EXPECT_EQ(terminal.cursor().row, static_cast<int>(cursor / columns)) << name;
            EXPECT_EQ(terminal.cursor().col, static_cast<int>(cursor % columns)) << name;
        }
    }
}

}  // namespace
}  // namespace console::posix
