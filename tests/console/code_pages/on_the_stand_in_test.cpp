// SPDX-License-Identifier: MIT
// The code pages on the stand-in: what a terminal emulator (libvterm) shows
// for bytes written in each page, keys typed in UTF-8 read back as the
// page's bytes, refused pages, and from_utf8.
#include "console/console.hpp"
#include "tests/console/code_pages/code_pages_table.hpp"
#include "tests/support/code_page_tables.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

namespace code_page_examples {

void PrintTo(const Shown& row, std::ostream* out) { *out << row.name; }

}  // namespace code_page_examples

namespace {

using code_page_examples::code_points;
using code_page_examples::Shown;

// Everything the console sent so far, replayed.
void replay(test_support::MemoryConsole& console, test_support::EmulatedTerminal& emulator) {
    console.stand_in.flush_output();
    const termios& mode = console.device.mode;
    emulator.line_feed_returns = (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
    emulator.catch_up(console.device.output);
}

// What the emulator shows on row `row` (from 0), `count` cells from column 0.
std::u32string shown_on_row(test_support::MemoryConsole& console, int row, std::size_t count) {
    test_support::EmulatedTerminal emulator(25, 80);
    replay(console, emulator);
    std::u32string shown;
    for (std::size_t column = 0; column < count; ++column) {
        const std::uint32_t c = emulator.cell(static_cast<int>(column), row).chars[0];
        shown += c == 0 ? U' ' : static_cast<char32_t>(c);
    }
    return shown;
}

std::string hex_of(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) out += "U+" + std::to_string(static_cast<unsigned long>(c)) + " ";
    return out;
}

// ---- What the terminal shows -------------------------------------------------------

class BytesInAPage : public testing::TestWithParam<Shown> {};

// In the window (put_string draws the model's cells) and through the
// attached std::cout before anything is drawn (the stream's own road).
TEST_P(BytesInAPage, ShowAsThePagesCharactersInTheWindowAndThroughTheStream) {
    const Shown& row = GetParam();
    const std::u32string wanted = code_points(row.shows);
    {
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(row.page));
        console::move_cursor(1, 1);
        console::put_string(row.bytes.c_str());
        EXPECT_EQ(shown_on_row(console, 0, wanted.size()), wanted) << "in the window";
    }
    {
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(row.page));
        std::cout << row.bytes << std::flush;
        const std::u32string shown = shown_on_row(console, 0, wanted.size());
        EXPECT_EQ(shown, wanted) << "through the stream: " << hex_of(shown);
        EXPECT_EQ(console.device.output.find_first_of("\x1b\x01\x10\x7f"), std::string::npos)
            << "a byte of the text reached the terminal as a control";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BytesInAPage, testing::ValuesIn(code_page_examples::shown_table()),
                         [](const testing::TestParamInfo<Shown>& each) {
                             std::string name;
                             for (char c : each.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Every byte, against the pages' tables written out by hand: pasted as
// cells, since written text would have the console act on line feeds,
// tabs and the like.
TEST(EveryByteOfAPage, ShowsAsThePublishedTableSays) {
    for (std::uint32_t page : {437u, 850u, 1252u}) {
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(page));
        std::vector<unsigned char> cells;
        for (int byte = 0; byte < 256; ++byte) cells.insert(cells.end(), {static_cast<unsigned char>(byte), 15});
        ASSERT_NE(console::paste_screen_area(1, 1, 32, 8, cells.data()), 0);
        test_support::EmulatedTerminal emulator(25, 80);
        replay(console, emulator);
        for (int byte = 1; byte < 256; ++byte) {
            const char32_t wanted = test_support::cell_shows(page, static_cast<unsigned char>(byte));
            const std::uint32_t shown = emulator.cell(byte % 32, byte / 32).chars[0];
            EXPECT_EQ(shown == 0 ? U' ' : shown, static_cast<std::uint32_t>(wanted))
                << "page " << page << ", byte " << byte;
        }
    }
}

// The cells keep their bytes; what they show follows the page at once.
TEST(ChangingThePage, RedrawsTheCellsOnTheScreenInTheNewPage) {
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(437));
    console::move_cursor(1, 1);
    console::put_string("\xC9\xCD\xBB \x82");
    EXPECT_EQ(shown_on_row(console, 0, 5), U"╔═╗ é");
    ASSERT_TRUE(console::set_code_page(1252));
    EXPECT_EQ(shown_on_row(console, 0, 5), U"ÉÍ» ‚");
    std::vector<unsigned char> cells(10);
    console::copy_screen_area(1, 1, 5, 1, cells.data());
    EXPECT_EQ(cells[0], 0xC9) << "the cell keeps its byte";
    EXPECT_EQ(cells[8], 0x82);
}

// The stand-in starts in 1252, and a program that never changes the page
// sends exactly what it sent before there were pages to choose.
TEST(ThePageAtStart, Is1252AndItsBytesReachTheTerminalAsBefore) {
    test_support::MemoryConsole console;
    EXPECT_EQ(console::code_page(), 1252u);
    std::cout << "A\xE9\x80\x01" << std::flush;
    EXPECT_EQ(console.device.output, "A\xC3\xA9\xE2\x82\xAC\xE2\x90\x81");
}

// ---- Keys ------------------------------------------------------------------------------

struct TypedKey {
    std::uint32_t page;
    const char* typed;  // UTF-8, as the terminal sends it
    int key;
};

void PrintTo(const TypedKey& typed, std::ostream* out) { *out << typed.page << " " << typed.typed; }

class KeysTypedInUtf8 : public testing::TestWithParam<TypedKey> {};

TEST_P(KeysTypedInUtf8, ReadBackAsThePagesBytes) {
    const TypedKey& c = GetParam();
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(c.page));
    console.type(c.typed);
    console.type("z");
    EXPECT_EQ(console::read_key(), c.key);
    EXPECT_EQ(console::read_key(), 'z') << "one key for one character";
}

INSTANTIATE_TEST_SUITE_P(Table, KeysTypedInUtf8,
                         testing::Values(TypedKey{437, "é", 0x82}, TypedKey{1252, "é", 0xE9}, TypedKey{850, "é", 0x82},
                                         TypedKey{850, "ã", 0xC6}, TypedKey{1252, "ã", 0xE3}, TypedKey{437, "ã", '?'},
                                         TypedKey{437, "╔", 0xC9}, TypedKey{850, "╔", 0xC9}, TypedKey{1252, "╔", '?'},
                                         TypedKey{1252, "€", 0x80}, TypedKey{437, "€", '?'}, TypedKey{850, "Ç", 0x80},
                                         // A glyph a DOS page shows for a low byte is no control key when typed.
                                         TypedKey{437, "☺", '?'}, TypedKey{437, "§", '?'}, TypedKey{437, "←", '?'},
                                         TypedKey{850, "§", 0xF5}, TypedKey{437, "\x7F", 8}),
                         [](const testing::TestParamInfo<TypedKey>& each) {
                             return "page_" + std::to_string(each.param.page) + "_case_" + std::to_string(each.index);
                         });

// Keys typed before the page changes, still waiting: read in the new page,
// as the characters they were.
struct WaitingKey {
    std::uint32_t from;
    std::uint32_t to;
    const char* typed;  // UTF-8, as the terminal sends it
    int key;
};

void PrintTo(const WaitingKey& waiting, std::ostream* out) {
    *out << waiting.from << " to " << waiting.to << " " << waiting.typed;
}

class KeysWaitingWhenThePageChanges : public testing::TestWithParam<WaitingKey> {};

TEST_P(KeysWaitingWhenThePageChanges, AreReadInTheNewPage) {
    const WaitingKey& c = GetParam();
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(c.from));
    console.type(c.typed);
    console.type("z");
    ASSERT_TRUE(console::key_waiting());  // the keys are in the console's queue now
    ASSERT_TRUE(console::set_code_page(c.to));
    EXPECT_EQ(console::read_key(), c.key);
    EXPECT_EQ(console::read_key(), 'z');
}

INSTANTIATE_TEST_SUITE_P(Table, KeysWaitingWhenThePageChanges,
                         testing::Values(WaitingKey{1252, 437, "é", 0x82}, WaitingKey{437, 1252, "é", 0xE9},
                                         WaitingKey{437, 850, "╔", 0xC9}, WaitingKey{1252, 850, "ã", 0xC6},
                                         WaitingKey{1252, 437, "ã", '?'}, WaitingKey{437, 1252, "╔", '?'},
                                         // The section sign is a control byte's glyph in page 437: no Ctrl+U.
                                         WaitingKey{1252, 437, "§", '?'}, WaitingKey{1252, 437, "a", 'a'},
                                         // Characters 1252 lacks, kept as typed until read.
                                         WaitingKey{1252, 437, "╔", 0xC9}, WaitingKey{1252, 850, "õ", 0xE4},
                                         WaitingKey{850, 1252, "€", 0x80}, WaitingKey{437, 1252, "☺", '?'},
                                         WaitingKey{1252, 437, "☺", '?'}),
                         [](const testing::TestParamInfo<WaitingKey>& each) {
                             return "from_" + std::to_string(each.param.from) + "_to_" + std::to_string(each.param.to) +
                                    "_case_" + std::to_string(each.index);
                         });

// Typed in one page and read in another, each key is the character typed:
// é, ╔ and ☺ waiting in 1252 (which lacks the last two) read in 437 as its
// bytes for é and ╔, and '?' for the face, which 437 shows only as a
// control byte's glyph.
TEST(KeysWaitingWhenThePageChanges, AreTheCharactersTypedNotTheBytesOfTheOldPage) {
    test_support::MemoryConsole console;
    console.type("é╔☺");
    ASSERT_TRUE(console::key_waiting());
    ASSERT_TRUE(console::set_code_page(437));
    EXPECT_EQ(console::read_key(), 0x82);
    EXPECT_EQ(console::read_key(), 0xC9);
    EXPECT_EQ(console::read_key(), '?');
}

// A line read through std::cin, edited and echoed by the stand-in, in the page.
TEST(ALineTypedInUtf8, IsReadInThePageAndEchoedAsTyped) {
    test_support::MemoryConsole console;
    ASSERT_TRUE(console::set_code_page(437));
    console.type("Olá ╔═╗ ã\r");
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "Ol\xA0 \xC9\xCD\xBB ?");
    EXPECT_EQ(shown_on_row(console, 0, 9), U"Olá ╔═╗ ?");
}

// ---- Refused pages ------------------------------------------------------------------

TEST(RefusedPages, LeaveThePageAndWhatItShowsAsTheyWere) {
    for (std::uint32_t start : {1252u, 437u}) {
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(start));
        for (std::uint32_t page : code_page_examples::refused_pages) {
            EXPECT_FALSE(console::set_code_page(page)) << page;
            EXPECT_EQ(console::code_page(), start) << page;
        }
        console.type("é");
        EXPECT_EQ(console::read_key(), start == 437 ? 0x82 : 0xE9) << "keys are still read in " << start;
        console::move_cursor(1, 1);
        console::put_string("\xC9");
        EXPECT_EQ(shown_on_row(console, 0, 1), start == 437 ? U"╔" : U"É");
        EXPECT_EQ(console::from_utf8("é"), start == 437 ? "\x82" : "\xE9");
    }
}

TEST(OtherPages, AreTakenWhenTheyAreSingleByteAndASCIIBelow128) {
    test_support::MemoryConsole console;
    // Central European and Cyrillic, in their Windows and DOS forms.
    EXPECT_TRUE(console::set_code_page(1250));
    console::move_cursor(1, 1);
    console::put_string("\x8A\xB9");  // Š ą
    EXPECT_EQ(shown_on_row(console, 0, 2), U"Šą");
    EXPECT_TRUE(console::set_code_page(866));
    console::move_cursor(1, 1);
    console::put_string("\x80\x01\xC9");  // А, then a DOS glyph and a frame corner
    EXPECT_EQ(shown_on_row(console, 0, 3), U"А☺╔");
    EXPECT_EQ(console::from_utf8("Ж"), "\x86");
}

// ---- from_utf8 ------------------------------------------------------------------------

TEST(FromUtf8, GivesTheBytesOfTheChosenCases) {
    test_support::MemoryConsole console;
    for (const code_page_examples::Converted& c : code_page_examples::from_utf8_table()) {
        ASSERT_TRUE(console::set_code_page(c.page));
        EXPECT_EQ(console::from_utf8(c.text), c.bytes) << c.name;
    }
}

TEST(FromUtf8, GivesEveryCharacterOfTheThreePagesItsByte) {
    test_support::MemoryConsole console;
    for (const code_page_examples::Converted& c : code_page_examples::every_character()) {
        ASSERT_TRUE(console::set_code_page(c.page));
        EXPECT_EQ(console::from_utf8(c.text), c.bytes) << c.name;
    }
}

// What from_utf8 gives shows on the terminal as the text it was given.
TEST(FromUtf8, WrittenOutShowsTheTextItCameFrom) {
    const char* text = "╔═╗ Olá, são €5 ☺";
    for (std::uint32_t page : {437u, 850u, 1252u}) {
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(page));
        console::move_cursor(1, 1);
        console::put_string(console::from_utf8(text).c_str());
        const std::u32string wanted = page == 437   ? U"╔═╗ Olá, s?o ?5 ☺"
                                      : page == 850 ? U"╔═╗ Olá, são ?5 ☺"
                                                    : U"??? Olá, são €5 ?";
        EXPECT_EQ(shown_on_row(console, 0, wanted.size()), wanted) << page;
    }
}

}  // namespace
