// SPDX-License-Identifier: MIT
// registry.exe under Wine started from a terminal: Wine draws its console on
// the terminal with escape sequences. A session is typed on a
// pseudo-terminal, one answer each time its prompt shows, and what Wine
// wrote is replayed in a terminal emulator: the secrets never reach the
// terminal, the prompts show in their colours, and the registry ends
// cleanly. A Linux program of the POSIX build, run by the Windows build's
// tests. Usage: registry_on_pty WINE REGISTRY.EXE [gtest flags]
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/pty_session.hpp"
#include "tests/support/registry_texts.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

namespace texts = registry_texts;
using namespace test_support;

std::string wine_program;
std::string registry_program;

constexpr int timeout_ms = 15000;

// The registry's console colours as the terminal shows them.
const int green = terminal_colour(10);
const int red = terminal_colour(12);
const int white = terminal_colour(15);
const int rule_colour = terminal_colour(9);

class RegistryOnWineTerminal : public testing::Test {
protected:
    PtySession session{wine_program, {registry_program}, {"LANG=C.UTF-8"}, 80, 25};
    EmulatedTerminal terminal{25, 80};

    // A row as the terminal shows it, each character as its code page 1252
    // byte (the texts keep to the letters it shares with Latin-1).
    std::string row_text(int row) const {
        std::string text;
        for (int column = 0; column < 80; ++column) {
            const uint32_t shown = terminal.cell(column, row).chars[0];
            text += shown == 0 ? ' ' : shown < 256 ? static_cast<char>(shown) : '?';
        }
        return text;
    }

    bool shows_at(int column, int row, const std::string& text, int colour) const {
        if (column < 0 || row < 0 || row >= 25 || column + text.size() > 80) return false;
        if (row_text(row).compare(column, text.size(), text) != 0) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (shown_colours(terminal.cell(column + static_cast<int>(i), row)).foreground != colour) return false;
        return true;
    }

    // The lowest row that starts with `text` in `colour`; -1 for none.
    int row_starting_with(const std::string& text, int colour) const {
        for (int row = 24; row >= 0; --row)
            if (shows_at(0, row, text, colour)) return row;
        return -1;
    }

    std::string screen() const {
        std::string all;
        for (int row = 0; row < 25; ++row) all += "|" + row_text(row) + "|\n";
        return all;
    }

    // Wine takes the terminal out of its line mode only once its console
    // reads: keys typed before would meet the terminal's own echo and its
    // CR to LF. (It leaves ISIG on: Ctrl+C reaches it as SIGINT.)
    bool keys_go_to_wine() const { return (session.terminal_mode().c_lflag & (ICANON | ECHO)) == 0; }

    // Reads and replays Wine's output until `prompt` ends at the cursor in
    // its colour. Wine draws a character at a time between cursor sequences,
    // so the wait looks at the screen, not at the bytes.
    bool wait_for_prompt(const std::string& prompt, int colour) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            session.wait_for("\x1b[never", 50);
            terminal.catch_up(session.output());
            const VTermPos cursor = terminal.cursor();
            if (shows_at(cursor.col - static_cast<int>(prompt.size()), cursor.row, prompt, colour) && keys_go_to_wine())
                return true;
        }
        ADD_FAILURE() << "no prompt " << prompt << "\n" << screen();
        return false;
    }

    // The prompt shows just before the entry turns the echo off: a moment
    // lets it, as a person typing would.
    void type_secret(const std::string& secret) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        session.type(secret + "\r");
    }

    // The secret's prompt keeps blanks after it and the next text starts the
    // next row: nothing echoed, one line break.
    void expect_entered(const std::string& prompt, int colour, const std::string& next_row) {
        const int row = row_starting_with(prompt, colour);
        ASSERT_GE(row, 0) << screen();
        ASSERT_LT(row, 24) << screen();
        EXPECT_EQ(row_text(row), prompt + std::string(80 - prompt.size(), ' ')) << screen();
        EXPECT_EQ(row_text(row + 1).substr(0, next_row.size()), next_row) << screen();
    }

    void expect_terminal_as_found() {
        const tcflag_t flags = ECHO | ICANON | ISIG;
        EXPECT_EQ(session.terminal_mode().c_lflag & flags, session.mode_at_start().c_lflag & flags)
            << "Wine leaves the terminal in another mode";
    }
};

TEST_F(RegistryOnWineTerminal, CreatesAndFindsAnAccountWithItsSecretsUnseen) {
    const std::string dashes = texts::rule('-').substr(0, 80);
    ASSERT_TRUE(wait_for_prompt(texts::main_prompt, green));
    const int create = row_starting_with(texts::option_1, white);
    ASSERT_GE(create, 0) << screen();
    EXPECT_TRUE(shows_at(15, create, texts::create_account, green)) << screen();
    EXPECT_TRUE(shows_at(0, create + 3, dashes, rule_colour)) << screen();

    session.type("1\r");
    ASSERT_TRUE(wait_for_prompt(texts::login_prompt, green));
    session.type("maria\r");
    ASSERT_TRUE(wait_for_prompt(texts::password_prompt, green));
    type_secret("senha123");
    ASSERT_TRUE(wait_for_prompt(texts::code_prompt, green));
    expect_entered(texts::password_prompt, green, texts::code_prompt);
    type_secret("4321");
    ASSERT_TRUE(wait_for_prompt(texts::main_prompt, green));
    expect_entered(texts::code_prompt, green, dashes);
    EXPECT_GE(row_starting_with(texts::created, red), 0) << screen();

    session.type("2\r");
    ASSERT_TRUE(wait_for_prompt(texts::lookup_prompt, red));
    type_secret("4321");
    ASSERT_TRUE(wait_for_prompt(texts::edit_prompt, green));
    expect_entered(texts::lookup_prompt, red, dashes);
    const int login = row_starting_with(texts::shown_login, green);
    ASSERT_GE(login, 0) << screen();
    EXPECT_TRUE(shows_at(11, login, "maria", white)) << screen();
    EXPECT_TRUE(shows_at(14, login + 1, texts::mask, white)) << screen();

    session.type("4\r");
    ASSERT_TRUE(wait_for_prompt(texts::main_prompt, green));
    session.type("3\r");
    ASSERT_TRUE(wait_for_prompt(texts::pause_prompt, white));
    session.type("q");
    EXPECT_EQ(session.wait_exit(timeout_ms), exited_with(0));

    // Not drawn in any form, escape sequences between its letters or not.
    const std::string shown = strip_escape_sequences(session.output());
    EXPECT_EQ(shown.find("senha123"), std::string::npos);
    EXPECT_EQ(shown.find("4321"), std::string::npos);
    expect_terminal_as_found();
}

// Ctrl+C typed at a hidden entry: the terminal sends Wine SIGINT, which
// Wine hands the registry as the console's Ctrl+C event (the process
// exits rather than dying of the signal). It ends there, and Wine gives
// the terminal back as found.
TEST_F(RegistryOnWineTerminal, CtrlCAtAHiddenEntryEndsIt) {
    ASSERT_TRUE(wait_for_prompt(texts::main_prompt, green));
    session.type("1\r");
    ASSERT_TRUE(wait_for_prompt(texts::login_prompt, green));
    session.type("maria\r");
    ASSERT_TRUE(wait_for_prompt(texts::password_prompt, green));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // as in type_secret
    session.type("segr\x03");
    const ExitStatus status = session.wait_exit(timeout_ms);
    EXPECT_TRUE(status.exited) << status;
    EXPECT_EQ(strip_escape_sequences(session.output()).find("segr"), std::string::npos);
    expect_terminal_as_found();
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: registry_on_pty WINE REGISTRY.EXE [gtest flags]\n");
        return 2;
    }
    wine_program = argv[1];
    registry_program = argv[2];
    return RUN_ALL_TESTS();
}
