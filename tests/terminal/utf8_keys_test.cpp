// SPDX-License-Identifier: MIT
// Keys and entries in code page 65001 typed at a pseudo-terminal in a
// UTF-8 locale (tests/terminal/utf8_keys_probe.cpp reads them and writes
// back each byte in hex): every byte expected is written out by hand.
#include "tests/support/latin1_locale.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test_support::exited_with;
using test_support::PtySession;
using test_support::visible;

struct Typed {
    const char* name;
    std::vector<std::string> arguments;
    std::string typed;
    std::vector<std::string> written;  // in order, each on a line of its own
};

const Typed typed_cases[] = {
    {"read_key, byte by byte",
     {"keys", "10"},
     "a\xC3\xA7\xE4\xB8\xAD\xF0\x9F\x98\x80",
     {"keys: 61 C3 A7 E4 B8 AD F0 9F 98 80"}},
    {"read_line_echo, its maximum inside a CJK character",
     {"line", "4"},
     "a\xC3\xA7\xE4\xB8\xAD\r",
     {"line 3: 61 C3 A7", "next: E4"}},
    {"read_line_echo, its maximum at a character's end",
     {"line", "3"},
     "\xE4\xB8\xAD"
     "b",
     {"line 3: E4 B8 AD", "next: 62"}},
    {"read_hidden, its eighth byte inside c cedilla",
     {"hidden"},
     "abcdefg\xC3\xA7\r",
     {"hidden 7: 61 62 63 64 65 66 67", "next: C3"}},
    {"read_hidden, an emoji and a CJK character",
     {"hidden"},
     "\xF0\x9F\x98\x80\xE4\xB8\xAD\rz",
     {"hidden 7: F0 9F 98 80 E4 B8 AD", "next: 7A"}},
    // Left is ESC [ D, Backspace DEL, as an xterm sends them.
    {"std::cin, Left and Backspace over a CJK character",
     {"cin"},
     "a\xE4\xB8\xAD"
     "c\x1b[D\x7f\r",
     {"cin: 61 63"}},
    {"std::cin, Backspace over e and its combining acute",
     {"cin"},
     "xe\xCC\x81\x7f"
     "y\r",
     {"cin: 78 79"}},
};

void PrintTo(const Typed& c, std::ostream* out) { *out << c.name; }

class Utf8AtAPseudoTerminal : public testing::TestWithParam<Typed> {};

TEST_P(Utf8AtAPseudoTerminal, ReadsTheBytesTyped) {
    const Typed& c = GetParam();
    PtySession session(UTF8_KEYS_PROBE_PROGRAM, c.arguments, {"LANG=C.UTF-8"});
    ASSERT_TRUE(session.wait_for("ready")) << visible(session.output());
    session.type(c.typed);
    for (const std::string& line : c.written) EXPECT_TRUE(session.wait_for(line + "\r\n")) << visible(session.output());
    EXPECT_TRUE(session.wait_for("done")) << visible(session.output());
    EXPECT_EQ(session.wait_exit(), exited_with(0)) << visible(session.output());
}

// Nothing of a hidden entry reaches the terminal.
TEST(Utf8AtAPseudoTerminal, AHiddenEntryShowsNothing) {
    PtySession session(UTF8_KEYS_PROBE_PROGRAM, {"hidden"}, {"LANG=C.UTF-8"});
    ASSERT_TRUE(session.wait_for("ready")) << visible(session.output());
    session.type("\xC3\xA7\xE4\xB8\xAD\rz");
    ASSERT_TRUE(session.wait_for("done")) << visible(session.output());
    const std::string shown = session.output();
    EXPECT_EQ(shown.find("\xC3\xA7"), std::string::npos) << visible(shown);
    EXPECT_EQ(shown.find("\xE4\xB8\xAD"), std::string::npos) << visible(shown);
    EXPECT_EQ(session.wait_exit(), exited_with(0));
}

// A terminal in a Latin-1 locale types Latin-1 bytes: in page 65001 each
// character reads as its UTF-8, and an entry counts those bytes.
TEST(Utf8AtAPseudoTerminal, ALatin1TerminalsCharactersReadAsUtf8) {
    const test_support::Latin1Locale& locale = test_support::latin1_locale();
    if (!locale.why_not.empty()) GTEST_SKIP() << locale.why_not;
    const std::vector<std::string> environment = {"LC_ALL=pt_BR.ISO-8859-1", "LOCPATH=" + locale.folder.string()};
    {
        PtySession session(UTF8_KEYS_PROBE_PROGRAM, {"keys", "7"}, environment);
        ASSERT_TRUE(session.wait_for("ready")) << visible(session.output());
        session.type("\xE7\xE3\xA3z");  // ç ã £ z in Latin-1
        EXPECT_TRUE(session.wait_for("keys: C3 A7 C3 A3 C2 A3 7A\r\n")) << visible(session.output());
        EXPECT_EQ(session.wait_exit(), exited_with(0)) << visible(session.output());
    }
    {
        PtySession session(UTF8_KEYS_PROBE_PROGRAM, {"line", "3"}, environment);
        ASSERT_TRUE(session.wait_for("ready")) << visible(session.output());
        session.type("a\xE7\xE9");  // a, then ç, then é, which does not fit in three bytes
        EXPECT_TRUE(session.wait_for("line 3: 61 C3 A7\r\n")) << visible(session.output());
        EXPECT_TRUE(session.wait_for("next: C3\r\n")) << visible(session.output());
        EXPECT_EQ(session.wait_exit(), exited_with(0)) << visible(session.output());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8AtAPseudoTerminal, testing::ValuesIn(typed_cases),
                         [](const testing::TestParamInfo<Typed>& each) {
                             std::string name;
                             for (char ch : std::string(each.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
