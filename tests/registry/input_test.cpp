// SPDX-License-Identifier: MIT
// Reading the lines of the dialogues: length limit, last line, end of input,
// and what a terminal sends besides text.
#include "registry/registry.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives registry::read_field and read_hidden_field through an in-memory console and compares what
// lands in the caller's buffer with what was typed. Each test builds a MemoryConsole, queues its
// bytes with type, then reads. The reads are not handed the console, so it has to exist before the
// first of them. It is made either as a terminal or as a pipe, and some tests run both ways
// because line ends and echo differ between the two.
std::string fill(std::size_t length, char c) { return std::string(length, c); }

TEST(ReadField, KeepsTheFirst255CharactersAndDropsTheRestOfTheLine) {
    struct Case {
        std::string typed;
        std::string first;
        std::string second;
    };
    // The 255 and 256 rows sit on either side of the limit: 256 typed characters give 255 stored
    // ones, and the dropped one must not turn up as the start of the second line. The row without
    // a final newline shows that the end of the input also ends a line that has text.
    const Case cases[] = {
        {"abc\nnext\n", "abc", "next"},
        {fill(255, 'a') + "\nnext\n", fill(255, 'a'), "next"},
        {fill(256, 'b') + "\nnext\n", fill(255, 'b'), "next"},
        {fill(5000, 'c') + "\nnext\n", fill(255, 'c'), "next"},
        {"\n\n", "", ""},
        {"last\nno newline", "last", "no newline"},
        {"tab\there \nnext\n", "tab\there ", "next"},
    };
    for (bool at_terminal : {true, false}) {
        for (const Case& c : cases) {
            test_support::MemoryConsole console(at_terminal);
            console.type(c.typed);
            // The old text proves that a read replaces it: an empty line must leave "", not "old".
            char field[registry::field_size] = "old";
            EXPECT_TRUE(registry::read_field(field));
            EXPECT_EQ(std::string(field), c.first);
            EXPECT_TRUE(registry::read_field(field));
            EXPECT_EQ(std::string(field), c.second);
        }
    }
}

// A file written on Windows ends its lines with CR LF: one line end, as the
// runtime's text mode reads it. At a terminal CR is Enter itself.
TEST(ReadField, CarriageReturnsEndLinesAsTheirInputSays) {
    struct Case {
        bool at_terminal;
        const char* typed;
        std::vector<std::string> lines;
    };
    // In a pipe only a CR directly before LF goes with it; a lone one stays text. At a terminal CR
    // and LF each end a line, so "two\r\n" gives "two" and then an empty line.
    const Case cases[] = {
        {false, "one\r\ntwo\r\n", {"one", "two"}},
        {false, "lone\rcr\n", {"lone\rcr"}},
        {false, "ends in cr\r", {"ends in cr\r"}},
        {false, "cr then half a character\r\xc3", {"cr then half a character\r\xc3"}},
        {true, "one\rtwo\r\n", {"one", "two", ""}},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console(c.at_terminal);
        console.type(c.typed);
        for (const std::string& line : c.lines) {
            char field[registry::field_size] = "old";
            EXPECT_TRUE(registry::read_field(field)) << c.typed;
            EXPECT_EQ(std::string(field), line) << c.typed;
        }
        // One read more than the listed lines has to fail, so no case passes with input left over.
        char field[registry::field_size];
        EXPECT_FALSE(registry::read_field(field)) << c.typed << ": then the end";
    }
}

TEST(ReadField, AtTheEndOfTheInputKeepsTheFieldAndWritesOneLineBreak) {
    for (bool at_terminal : {true, false}) {
        test_support::MemoryConsole console(at_terminal);
        char field[registry::field_size] = "old";
        EXPECT_FALSE(registry::read_field(field));
        EXPECT_FALSE(registry::read_hidden_field(field));
        EXPECT_STREQ(field, "old");
        EXPECT_EQ(console.device.output, "\n\n");
    }
}

TEST(ReadField, TextArrivesInCodePage1252) {
    test_support::MemoryConsole console;
    console.type("AÇÃO €\n\xE9t\xE9\n中\n");
    char field[registry::field_size];
    ASSERT_TRUE(registry::read_field(field));
    // Ç, Ã and the euro sign take one byte each in the page: 0xC7, 0xC3 and 0x80.
    EXPECT_STREQ(field, "A\xC7\xC3O \x80");
    ASSERT_TRUE(registry::read_field(field));
    EXPECT_STREQ(field, "\xE9t\xE9") << "bytes that are not UTF-8 are taken as they are";
    ASSERT_TRUE(registry::read_field(field));
    EXPECT_STREQ(field, "?");
}

TEST(ReadField, TheLimitCountsCharactersNotBytes) {
    test_support::MemoryConsole console;
    std::string typed;
    // Each é is two bytes of UTF-8, 600 in all; a limit counted in bytes would stop after 127 of
    // them.
    for (int i = 0; i < 300; ++i) typed += "é";
    console.type(typed + "\n");
    char field[registry::field_size];
    ASSERT_TRUE(registry::read_field(field));
    EXPECT_EQ(std::string(field), std::string(255, '\xE9'));
}

TEST(ReadField, KeysWithoutACharacterNeverReachTheLine) {
    test_support::MemoryConsole console;
    // An escape sequence ends at its final letter, so the c right after [1;5C is typed text and
    // must stay.
    console.type("ab\x1b[D\x1b[1;5Cc\x1bOP\n");
    char field[registry::field_size];
    ASSERT_TRUE(registry::read_field(field));
    EXPECT_STREQ(field, "abc");
}

TEST(ReadHiddenField, TurnsEchoOffForOneLineOnlyThenBreaksTheLine) {
    test_support::MemoryConsole console;
    console.type("secret\nshown\n");
    char field[registry::field_size];
    ASSERT_TRUE(registry::read_hidden_field(field));
    EXPECT_STREQ(field, "secret");
    EXPECT_FALSE(console.device.mode.c_lflag & ECHO) << "the terminal never echoes: the console does";
    ASSERT_TRUE(registry::read_field(field));
    // The hidden line leaves only its line break; the next one is echoed in full, so hiding ends
    // with the one read.
    EXPECT_EQ(console.device.output, "\nshown\n");
}

TEST(ReadHiddenField, FromAPipeReadsLikeAnyOtherLine) {
    test_support::MemoryConsole console(false);
    console.type("secret\n");
    char field[registry::field_size];
    ASSERT_TRUE(registry::read_hidden_field(field));
    EXPECT_STREQ(field, "secret");
    // The line break written after a hidden entry at a terminal is left out for a pipe.
    EXPECT_EQ(console.device.output, "");
}

}  // namespace
