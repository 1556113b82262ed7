// SPDX-License-Identifier: MIT
// Drawing a model of page 65001: wide characters whole, a view's edge that
// cuts one, a terminal whose codeset lacks a character, and the table of
// characters with marks, which stays bounded whatever is written.
#include "console/posix/screen_drawing.hpp"
#include "tests/support/emulated_terminal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console::posix {
namespace {

code_pages::ByteCharacters ascii_only() {
    code_pages::ByteCharacters characters;
    characters.fill(code_pages::no_character);
    for (char32_t c = 0; c < 0x80; ++c) characters[c] = c;
    return characters;
}

const OutputEncoding& utf8_terminal() {
    static const OutputEncoding encoding("UTF-8", code_pages::utf8_page, ascii_only());
    return encoding;
}

ScreenBuffer utf8_model(std::int32_t width = 80, std::int32_t height = 25) {
    ScreenBuffer model = make_screen_buffer(width, height);
    model.utf8 = true;
    return model;
}

void write_at(ScreenBuffer& model, Coord at, const std::string& text, std::uint16_t attribute = 15) {
    set_cursor(model, at);
    model.attribute = attribute;
    write_text(model, text.data(), text.size());
}

TerminalScreen started(std::int32_t columns, std::int32_t rows) {
    TerminalScreen shown;
    std::string ignored;
    start_screen(shown, columns, rows, ignored);
    return shown;
}

std::string draw(ScreenBuffer& model, TerminalScreen& shown, const OutputEncoding& encoding = utf8_terminal()) {
    std::string out;
    draw_screen(model, shown, encoding, out);
    mark_drawn(model);
    return out;
}

// What libvterm shows in a cell: its first code point, 0 for the right
// half of a wide character, ' ' where nothing was written.
char32_t shown_at(const test_support::EmulatedTerminal& terminal, int column, int row) {
    const std::uint32_t c = terminal.cell(column, row).chars[0];
    if (c == static_cast<std::uint32_t>(-1)) return 0;
    return c == 0 ? U' ' : static_cast<char32_t>(c);
}

// The terminal's cursor moves two columns for a wide character: a cell
// changed after it lands where the model has it.
TEST(WideDrawing, ACellAfterAWideCharacterLandsInItsColumn) {
    ScreenBuffer model = utf8_model();
    TerminalScreen shown = started(80, 25);
    test_support::EmulatedTerminal terminal(25, 80);
    std::string out = "\x1b[H\x1b[2J";
    write_at(model, {0, 3},
             "\xE4\xB8\xAD"
             "ab\xE6\x96\x87"
             "c");  // 中ab文c
    out += draw(model, shown);
    terminal.catch_up(out);
    const char32_t expected[] = {U'中', 0, U'a', U'b', U'文', 0, U'c', U' '};
    for (int column = 0; column < 8; ++column) EXPECT_EQ(shown_at(terminal, column, 3), expected[column]) << column;
    EXPECT_EQ(terminal.cursor().col, 7);
}

// A wide character whose right half takes other colours (a fill of
// attributes that began there) is still written whole, and what follows
// it lands in its own column.
TEST(WideDrawing, AWideCharacterIsWrittenWholeWhateverItsHalvesColours) {
    ScreenBuffer model = utf8_model();
    TerminalScreen shown = started(80, 25);
    test_support::EmulatedTerminal terminal(25, 80);
    std::string out = "\x1b[H\x1b[2J";
    write_at(model, {0, 0}, "\xE4\xB8\xAD");
    out += draw(model, shown);
    write_at(model, {0, 0}, "\xE6\x96\x87");  // 文 over 中
    fill_attributes(model, 0x1E, 1, {1, 0});
    write_at(model, {6, 0}, "x");
    const std::string second = draw(model, shown);
    EXPECT_EQ(second.find("\x1b[93;44m"), std::string::npos) << "the right half's own colours show nowhere";
    out += second;
    terminal.catch_up(out);
    EXPECT_EQ(shown_at(terminal, 0, 0), U'文');
    EXPECT_EQ(shown_at(terminal, 1, 0), 0);
    for (int column = 2; column < 6; ++column) EXPECT_EQ(shown_at(terminal, column, 0), U' ') << column;
    EXPECT_EQ(shown_at(terminal, 6, 0), U'x');
}

// A view narrower than the model shows a blank where its edge cuts a wide
// character: at its last column the left half, at its first the right.
TEST(WideDrawing, AViewThatCutsAWideCharacterShowsABlank) {
    ScreenBuffer model = utf8_model();
    TerminalScreen shown = started(10, 25);
    test_support::EmulatedTerminal terminal(25, 10);
    std::string out = "\x1b[H\x1b[2J";
    write_at(model, {8, 0},
             "\xE4\xB8\xAD"
             "ab");  // 中 in columns 8 and 9: the view's last is 9
    set_cursor(model, {0, 1});
    out += draw(model, shown);
    terminal.catch_up(out);
    EXPECT_EQ(shown_at(terminal, 8, 0), U'中');
    write_at(model, {9, 2}, "\xE6\x96\x87");  // 文 in 9 and 10: the view's column 9 holds its left half
    set_cursor(model, {0, 2});
    out += draw(model, shown);
    terminal.catch_up(out);
    EXPECT_EQ(shown_at(terminal, 9, 2), U' ');
    EXPECT_EQ(shown_at(terminal, 8, 2), U' ');
    EXPECT_EQ(shown_at(terminal, 0, 3), U' ');  // nothing wrapped onto the row below
    // The cursor at column 19 moves the view to columns 10 to 19, whose
    // first holds the right half of 文.
    write_at(model, {11, 2}, "z");
    set_cursor(model, {19, 2});
    out += draw(model, shown);
    terminal.catch_up(out);
    ASSERT_EQ(shown.origin.column, 10);
    EXPECT_EQ(shown_at(terminal, 0, 2), U' ');
    EXPECT_EQ(shown_at(terminal, 1, 2), U'z');
    EXPECT_EQ(shown_at(terminal, 0, 0), U'a');  // the row above, 中ab from column 8, moved along
}

// On a terminal whose codeset is not UTF-8 each character it lacks shows
// as '?' in every cell it takes; one it has shows as the codeset's byte.
TEST(WideDrawing, ACodesetThatLacksACharacterShowsAQuestionMarkACell) {
    const OutputEncoding latin1("ISO-8859-1", code_pages::utf8_page, ascii_only());
    ScreenBuffer model = utf8_model();
    TerminalScreen shown = started(80, 25);
    write_at(model, {0, 0}, "\xE4\xB8\xAD|\xC3\xA9|e\xCC\x81|\xCE\xB1|\xF0\x9F\x98\x80|");  // 中|é|é|α|😀|
    const std::string out = draw(model, shown, latin1);
    EXPECT_NE(out.find("??|\xE9|?|?|??|"), std::string::npos) << out;
}

// Text written on and on, each character with marks of its own, keeps the
// table of them within the model's size, and the terminal shows what was
// written last.
TEST(WideDrawing, TheStoredCharactersStayBoundedWhateverIsWritten) {
    ScreenBuffer model = utf8_model(20, 4);
    TerminalScreen shown = started(20, 4);
    test_support::EmulatedTerminal terminal(4, 20);
    std::string out = "\x1b[H\x1b[2J";
    std::size_t most_slots = 0;
    for (int k = 0; k < 5000; ++k) {
        std::string text = "e";
        // A different mark, from U+0300 to U+0362, each time.
        const char32_t mark = 0x300 + static_cast<char32_t>(k % 0x63);
        code_pages::append_utf8(mark, text);
        write_at(model, {k % 19, (k / 19) % 4}, text);  // never in the last column, which would scroll
        if (k % 7 == 0) out += draw(model, shown);
        most_slots = std::max(most_slots, model.stored.slots.size());
    }
    out += draw(model, shown);
    terminal.catch_up(out);
    EXPECT_LE(most_slots, 2u * 20 * 4 + 64);
    for (int k = 4999 - 75; k <= 4999; ++k) {
        const VTermScreenCell cell = terminal.cell(k % 19, (k / 19) % 4);
        EXPECT_EQ(cell.chars[0], static_cast<std::uint32_t>('e')) << k;
        EXPECT_EQ(cell.chars[1], 0x300u + static_cast<std::uint32_t>(k % 0x63)) << k;
    }
}

}  // namespace
}  // namespace console::posix

namespace console::posix {
namespace {

// A slot taken again for another character, in the very cell whose old
// character the terminal shows under the same slot, is drawn all the same.
TEST(WideDrawing, ASlotTakenAgainInTheSameCellIsDrawnAgain) {
    ScreenBuffer model = utf8_model(20, 4);
    TerminalScreen shown = started(20, 4);
    test_support::EmulatedTerminal terminal(4, 20);
    std::string out = "\x1b[H\x1b[2J";
    write_at(model, {1, 0}, "e\xCC\x81");
    out += draw(model, shown);
    const Cell drawn = shown.cells[1];
    bool met = false;
    for (int k = 0; k < 1000 && !met; ++k) {
        std::string text(1, static_cast<char>('a' + k / 96));
        code_pages::append_utf8(0x300 + static_cast<char32_t>(k % 96), text);
        write_at(model, {1, 0}, text);
        if (model.cells[1] != drawn) continue;
        met = true;
        out += draw(model, shown);
        terminal.catch_up(out);
        const VTermScreenCell cell = terminal.cell(1, 0);
        EXPECT_EQ(cell.chars[0], static_cast<std::uint32_t>('a' + k / 96));
        EXPECT_EQ(cell.chars[1], 0x300u + static_cast<std::uint32_t>(k % 96));
    }
    EXPECT_TRUE(met) << "no slot was taken again in the cell";
}

}  // namespace
}  // namespace console::posix
