// SPDX-License-Identifier: MIT
// Keys and entries in code page 65001 over a console in memory: each typed
// character read as its UTF-8 bytes one after the other, counted once while
// it waits, and entries that count bytes and never store part of a
// character. Every byte expected is written out by hand.
#include "console/console.hpp"
#include "console/posix/stand_in.hpp"
#include "testing/memory_device.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int end_of_input = -1;
constexpr std::uint32_t utf8 = 65001;

std::vector<int> read_all_keys() {
    std::vector<int> keys;
    for (int key = console::read_key(); key != end_of_input; key = console::read_key()) keys.push_back(key);
    return keys;
}

TEST(Utf8Keys, ReadKeyGivesEachCharactersBytesOneAfterTheOther) {
    struct Case {
        const char* name;
        std::string typed;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"ASCII", "a\r", {'a', 13}},
        {"c cedilla, two bytes", "\xC3\xA7", {0xC3, 0xA7}},
        {"a CJK character, three", "\xE4\xB8\xAD", {0xE4, 0xB8, 0xAD}},
        {"an emoji, four", "\xF0\x9F\x98\x80", {0xF0, 0x9F, 0x98, 0x80}},
        {"e and a combining acute, two characters", "e\xCC\x81", {'e', 0xCC, 0x81}},
        {"a byte that is no UTF-8, as U+FFFD",
         "a\xFF"
         "b",
         {'a', 0xEF, 0xBF, 0xBD, 'b'}},
        {"a character cut short by the end", "\xE4\xB8", {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}},
        {"DEL, Backspace", "\x7F", {8}},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(utf8));
        console.type(c.typed);
        EXPECT_EQ(read_all_keys(), c.keys) << c.name;
    }
}

// A typed character is one key press, however many bytes it reads as; it
// waits, and counts, until its last byte is read.
TEST(Utf8Keys, KeyWaitingCountsACharacterOnceUntilItsLastByteIsRead) {
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(utf8));
    console.type("\xE4\xB8\xAD");
    EXPECT_EQ(console::key_waiting(), 1);
    EXPECT_EQ(console.stand_in.waiting_records(), 2u) << "a press and its release, as for 'a'";
    EXPECT_EQ(console::read_key(), 0xE4);
    EXPECT_EQ(console::key_waiting(), 1) << "two bytes still to read";
    EXPECT_EQ(console::read_key(), 0xB8);
    EXPECT_EQ(console::key_waiting(), 1) << "one byte still to read";
    EXPECT_EQ(console::read_key(), 0xAD);
    EXPECT_EQ(console::key_waiting(), 0);
}

// read_key_event gives the bytes as presses of their own, as read_key does.
TEST(Utf8Keys, ReadKeyEventGivesTheBytesInTurnAndSharesThemWithReadKey) {
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(utf8));
    console.type("\xC3\xA7x");
    EXPECT_EQ(console::read_key_event().character, 0xC3);
    EXPECT_EQ(console::read_key(), 0xA7);
    EXPECT_EQ(console::read_key_event().character, 'x');
}

TEST(Utf8Keys, PushedBytesReadBackAsPushed) {
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(utf8));
    console.type("a");
    EXPECT_EQ(console::push_key(0xC3), 0xC3);
    EXPECT_EQ(console::push_key(0xA7), 0xA7);
    EXPECT_EQ(read_all_keys(), (std::vector<int>{'a', 0xC3, 0xA7}));
}

// The maximum counts bytes; a character that does not fit ends the entry
// and waits, whole, for the next read.
TEST(Utf8Keys, ReadLineEchoCountsBytesAndNeverStoresPartOfACharacter) {
    struct Case {
        const char* name;
        int maximum;
        std::string typed;
        std::string entry;
        int next_key;
    };
    const Case cases[] = {
        {"three bytes, Enter", 9, "a\xC3\xA7\r", "a\xC3\xA7", end_of_input},
        {"the maximum at a character's end", 3, "a\xC3\xA7z", "a\xC3\xA7", 'z'},
        {"the maximum inside c cedilla", 2, "a\xC3\xA7", "a", 0xC3},
        {"the maximum inside a CJK character", 4, "a\xC3\xA7\xE4\xB8\xAD", "a\xC3\xA7", 0xE4},
        {"the first character longer than the maximum", 1, "\xE4\xB8\xAD", "", 0xE4},
        {"an emoji in three", 3, "\xF0\x9F\x98\x80", "", 0xF0},
        {"an emoji in five", 5, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 0xF0},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(utf8));
        console.type(c.typed);
        std::array<char, 16> buffer;
        buffer.fill('#');
        buffer[0] = static_cast<char>(c.maximum);

        const std::string text = console::read_line_echo(buffer.data());

        EXPECT_EQ(text, c.entry) << c.name;
        EXPECT_EQ(static_cast<unsigned char>(buffer[1]), c.entry.size()) << c.name << ": bytes stored";
        EXPECT_EQ(buffer[2 + c.entry.size()], '\0') << c.name;
        EXPECT_EQ(buffer[3 + c.entry.size()], '#') << c.name << ": nothing past the zero";
        EXPECT_EQ(console::read_key(), c.next_key) << c.name << ": what is left waiting";
    }
}

// Eight bytes at most; the secret shows nowhere, and what does not fit
// waits.
TEST(Utf8Keys, ReadHiddenTakesEightBytesAndNeverPartOfACharacter) {
    struct Case {
        const char* name;
        std::string typed;
        std::string entry;
        int next_key;
    };
    const Case cases[] = {
        {"eight bytes", "abcdef\xC3\xA7\r", "abcdef\xC3\xA7", 13},
        {"the eighth byte inside c cedilla", "abcdefg\xC3\xA7\r", "abcdefg", 0xC3},
        {"the eighth byte inside a CJK character", "abcde\xC3\xA7\xE4\xB8\xAD", "abcde\xC3\xA7", 0xE4},
        {"two emoji", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", end_of_input},
        {"Enter after a character", "\xC3\xA7\r", "\xC3\xA7", end_of_input},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(utf8));
        console.type(c.typed);

        const std::string entry = console::read_hidden("PIN: ");

        EXPECT_EQ(entry, c.entry) << c.name;
        EXPECT_EQ(console::cursor_column(), 6) << c.name << ": only the prompt moves the cursor";
        std::string row;
        for (std::int32_t column = 0; column < 16; ++column)
            row += static_cast<char>(cell_at(console.stand_in.screen(), {column, 0}).character);
        EXPECT_EQ(row, "PIN:            ") << c.name << ": nothing of the entry shows";
        EXPECT_EQ(console.screen().find("\xC3\xA7"), std::string::npos) << c.name;
        if (c.next_key != end_of_input) {
            EXPECT_EQ(console::key_waiting(), 1) << c.name;
        }
        EXPECT_EQ(console::read_key(), c.next_key) << c.name << ": what is left waiting";
    }
}

// Typed before the page changes, read after it: the characters typed.
TEST(Utf8Keys, KeysWaitingWhenThePageChangesAreTheCharactersTyped) {
    struct Case {
        std::uint32_t from;
        std::uint32_t to;
        std::string typed;
        std::vector<int> keys;
    };
    const Case cases[] = {
        // 1252 lacks the frame's corner and the CJK character.
        {1252, utf8, "\xC3\xA9\xE2\x95\x94\xE4\xB8\xAD", {0xC3, 0xA9, 0xE2, 0x95, 0x94, 0xE4, 0xB8, 0xAD}},
        {utf8, 437, "\xC3\xA9\xE2\x95\x94\xE4\xB8\xAD", {0x82, 0xC9, '?'}},
        {utf8, 1252, "\xC3\xA7\xE2\x82\xAC", {0xE7, 0x80}},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(c.from));
        console.type(c.typed);
        ASSERT_EQ(console::key_waiting(), 1);
        ASSERT_TRUE(console::set_code_page(c.to));
        EXPECT_EQ(read_all_keys(), c.keys) << c.from << " to " << c.to;
    }
}

// A line read through std::cin, edited by the stand-in: Left and Backspace
// over a CJK character and over e with its combining acute take each whole.
TEST(Utf8Keys, StdCinReadsUtf8LinesEditedAWholeCharacterAtATime) {
    struct Case {
        const char* name;
        std::string typed;
        std::string line;
    };
    const Case cases[] = {
        {"as typed", "a\xE4\xB8\xAD\xC3\xA7\r", "a\xE4\xB8\xAD\xC3\xA7"},
        {"Backspace over c cedilla",
         "a\xC3\xA7\x7F"
         "b\r",
         "ab"},
        {"Left over c, Backspace over the CJK character",
         "a\xE4\xB8\xAD"
         "c\x1b[D\x7F\r",
         "ac"},
        {"Left twice, then a letter before the CJK character",
         "a\xE4\xB8\xAD"
         "c\x1b[D\x1b[Dz\r",
         "az\xE4\xB8\xAD"
         "c"},
        {"Left over e and its acute, one character", "xe\xCC\x81\x1b[Dy\r", "xye\xCC\x81"},
        {"Backspace over e and its acute", "xe\xCC\x81\x7F\r", "x"},
        {"Delete over an emoji", "\xF0\x9F\x98\x80!\x1b[H\x1b[3~\r", "!"},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(utf8));
        console.type(c.typed);
        std::string line;
        std::getline(std::cin, line);
        EXPECT_EQ(line, c.line) << c.name;
    }
}

// What the emulator shows from column 0 of `row` after what the console
// sent: each cell's characters as UTF-8 (a blank for an empty one), and
// "|" after a cell two columns wide.
std::string shown_row(test_support::MemoryConsole& console, int row, int cells) {
    console.stand_in.flush_output();
    test_support::EmulatedTerminal emulator(25, 80);
    const termios& mode = console.device.mode;
    emulator.line_feed_returns = (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
    emulator.catch_up(console.device.output);
    std::string shown;
    for (int column = 0; column < cells; ++column) {
        const VTermScreenCell cell = emulator.cell(column, row);
        if (cell.chars[0] == 0) shown += ' ';
        for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k)
            console::code_pages::append_utf8(cell.chars[k], shown);
        if (cell.width == 2) {
            shown += '|';
            ++column;
        }
    }
    return shown;
}

// The echo of a line edited through std::cin shows the line stored: wide
// characters over two cells, e and its acute in one.
TEST(Utf8Keys, StdCinsEchoShowsTheLineAsStored) {
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(utf8));
    console.type(
        "ab\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80\x1b[D\x1b[D\xC3\xA7"
        "e\xCC\x81\r");
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line,
              "ab\xE4\xB8\xAD\xC3\xA7"
              "e\xCC\x81\xE6\x96\x87\xF0\x9F\x98\x80");
    EXPECT_EQ(shown_row(console, 0, 12),
              "ab中|ç"
              "e\xCC\x81"
              "文|😀|  ");
}

// On a drawn screen, a wide character typed in the row's last cell goes
// whole to the next row, as the model and the terminal place it.
TEST(Utf8Keys, StdCinsEchoOnADrawnScreenWrapsAWideCharacterWhole) {
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(utf8));
    console::move_cursor(1, 1);
    std::cout << std::string(78, '.') << std::flush;
    console.type("x\xE4\xB8\xAD\x1b[D\x7Fy\xC3\xA7\r");  // x, 中, Left, Backspace over x, y, ç
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "y\xC3\xA7\xE4\xB8\xAD");
    EXPECT_EQ(shown_row(console, 0, 80), std::string(78, '.') + "y\xC3\xA7");
    EXPECT_EQ(shown_row(console, 1, 4), "中|  ");
}

// read_line_echo's echo on a drawn screen: each character in its cells,
// the cursor past them; the character that did not fit neither stored nor
// shown.
TEST(Utf8Keys, ReadLineEchoShowsEachCharacterInItsCells) {
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(utf8));
    console::move_cursor(1, 1);
    console.type("\xC3\xA7\xE4\xB8\xADx\xE6\x96\x87");
    std::array<char, 12> buffer{8};
    EXPECT_EQ(std::string(console::read_line_echo(buffer.data())), "\xC3\xA7\xE4\xB8\xADx");
    EXPECT_EQ(shown_row(console, 0, 8), "ç中|x    ");
    EXPECT_EQ(console::cursor_column(), 5) << "four cells echoed";
}

// The rest of a character partly read is no character of another page.
TEST(Utf8Keys, ACharacterPartlyReadWhenThePageChangesLeavesNothingBehind) {
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(utf8));
    console.type("\xE4\xB8\xAD\xC3\xA7");
    EXPECT_EQ(console::read_key(), 0xE4);
    ASSERT_TRUE(console::set_code_page(1252));
    EXPECT_EQ(console::read_key(), 0xE7) << "the c cedilla waiting, in 1252";
    EXPECT_EQ(console::read_key(), end_of_input);
}

// A terminal whose locale is not UTF-8 types its codeset's bytes: each
// character typed reads as its UTF-8.
TEST(Utf8Keys, ATerminalInLatin1TypesCharactersReadAsUtf8) {
    console::posix::MemoryDevice device;
    console::posix::StandIn stand_in(device, "ISO-8859-1");
    console::posix::use_stand_in(&stand_in);
    ASSERT_TRUE(console::set_code_page(utf8));
    device.input = "\xE7\xE9\xA3z\xE7\xE3o\r";  // ç é £ z, then ç ã o and Enter, in Latin-1
    for (int key : {0xC3, 0xA7, 0xC3, 0xA9, 0xC2, 0xA3, int{'z'}}) EXPECT_EQ(console::read_key(), key);
    std::array<char, 8> buffer{4};
    EXPECT_EQ(std::string(console::read_line_echo(buffer.data())), "\xC3\xA7\xC3\xA3") << "four bytes";
    EXPECT_EQ(console::read_key(), 'o');
    console::posix::use_stand_in(nullptr);
}

}  // namespace
