// SPDX-License-Identifier: MIT
// The registry's dialogues at a terminal in memory: text, colour and line
// breaks together, as a person would see them.
#include "registry/registry.hpp"
#include "tests/registry/screens.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

using namespace screens;

namespace {

// Runs the registry's dialogues from typed keys to finished screen and compares the whole text,
// and in several tests the stored accounts too. Each test may first put accounts straight into the
// table, then hands every key to the console before the dialogue starts, since nobody answers
// while it runs. The expected screen is joined from the pieces in screens.hpp in the order the
// dialogue prints them, so a missing, repeated or misplaced menu fails the comparison. Most key
// scripts end with choice 3, which leaves the main menu.
class Dialogue : public ::testing::Test {
protected:
    test_support::MemoryConsole console;
    registry::AccountTable table{};

    void SetUp() override {
        table.count = 0;
        // The dialogue reads count and capacity through the pointers that run passes on, so both
        // must be set before a test calls it.
        table.capacity = registry::table_capacity;
    }

    // Appends behind the dialogue's back, with no check for clashes, so a test can set up
    // duplicates that account creation would refuse.
    void store(const char* login, const char* password, const char* code) {
        registry::Account& account = table.slots[table.count++];
        std::strcpy(account.login, login);
        std::strcpy(account.password, password);
        std::strcpy(account.security_code, code);
    }

    // A whole run from the first menu on, with `keys` typed.
    std::string run(const std::string& keys) {
        // The keys go in first because run_main_menu returns only once the dialogue is over. The
        // first menu is drawn by the separate call; run_main_menu starts at the prompt.
        console.type(keys);
        registry::show_main_menu();
        registry::run_main_menu(table.slots, &table.count, &table.capacity);
        return console.screen();
    }
};

TEST_F(Dialogue, ChoiceThreeSaysGoodbyeAndPausesForAKey) {
    // The choice takes the whole first line, which leaves only the x for the pause. The empty
    // input checked below shows that the pause read it.
    EXPECT_EQ(run("3 and the rest\nx"),
              test_support::shown(main_menu + main_choice("3 and the rest") + farewell + pause_text + "\n"));
    EXPECT_TRUE(console.device.input.empty()) << "the pause takes one key";
}

TEST_F(Dialogue, OnlyTheFirstCharacterDecidesAndInvalidChoicesDoNotRepeatTheMenu) {
    std::string expected = main_menu;
    // A leading blank counts as the first character, so " 1" is as invalid as "x3". Each invalid
    // line brings the message and a new prompt, without the menu.
    for (const char* line : {"", " 1", "4", "0", "x3"}) expected += main_choice(line) + main_invalid;
    expected += main_choice("3") + farewell + pause_text + "\n";
    EXPECT_EQ(run("\n 1\n4\n0\nx3\n3\n"), test_support::shown(expected));
}

TEST_F(Dialogue, CreationHidesTheSecretsAndShowsTheMenuAgain) {
    std::string screen = run("1\njoão\nsegredo\ncódigo\n3\n");
    EXPECT_EQ(screen, test_support::shown(main_menu + main_choice("1") + creation_form("joão") + created + main_menu +
                                          main_choice("3") + farewell + pause_text + "\n"));
    ASSERT_EQ(table.count, 1);
    EXPECT_STREQ(table.slots[0].login, "jo\xE3o");
    EXPECT_STREQ(table.slots[0].password, "segredo");
    // The literal is split because d is a hexadecimal digit and would otherwise be read as part of
    // the escape. The typed UTF-8 letter is stored as one byte.
    EXPECT_STREQ(table.slots[0].security_code,
                 "c\xF3"
                 "digo");
}

TEST_F(Dialogue, EveryClashIsReportedInSlotOrderLoginFirst) {
    store("ana", "p", "111");
    store("bia", "p", "222");
    store("ana", "p", "333");  // left behind by an edit
    // Login ana clashes with slot 0, code 222 with slot 1 and login ana again with slot 2, hence
    // login, code, login on the screen. The search does not stop at the first clash.
    std::string screen = run("1\nana\nsenha\n222\n3\n");
    EXPECT_EQ(screen,
              test_support::shown(main_menu + main_choice("1") + creation_form("ana") + login_clash + code_clash +
                                  login_clash + refused + main_menu + main_choice("3") + farewell + pause_text + "\n"));
    EXPECT_EQ(table.count, 3);
}

TEST(Uniqueness, ComparesLoginAndCodeByteForByteAndNeverThePassword) {
    registry::Account stored[2] = {{"Ana", "same", "c1"}, {"", "x", ""}};
    std::int32_t count = 2;
    struct Case {
        registry::Account candidate;
        bool unique;
        std::string messages;
    };
    // The first two candidates share a password with a stored account and differ in login and code
    // only by case or a trailing blank, yet count as unique. The third clashes twice with one
    // slot, which fixes the order of the messages.
    const Case cases[] = {
        {{"ana", "same", "c2"}, true, ""},
        {{"Ana ", "x", "C1"}, true, ""},
        {{"Ana", "y", "c1"}, false, login_clash + code_clash},
        {{"", "y", "c9"}, false, login_clash},
        {{"bob", "y", ""}, false, code_clash},
    };
    for (const Case& c : cases) {
        // A new console for each case, so that the screen holds that case's messages alone.
        test_support::MemoryConsole console;
        EXPECT_EQ(registry::is_account_unique(stored, &c.candidate, &count), c.unique) << c.candidate.login;
        EXPECT_EQ(console.screen(), test_support::shown(c.messages)) << c.candidate.login;
    }
}

TEST_F(Dialogue, AFullTableAsksForNothing) {
    // Fills all slots but one, with the number as both login and code so that no two accounts
    // clash.
    for (int i = 0; i < registry::table_capacity - 1; ++i) {
        std::string name = std::to_string(i);
        store(name.c_str(), "p", name.c_str());
    }
    // The first creation takes the last slot. The second choice 1 must ask for nothing, or the 3
    // after it would be taken as a login instead of ending the run.
    std::string screen = run("1\nlast\np\nlast\n1\n3\n");
    EXPECT_EQ(screen, test_support::shown(main_menu + main_choice("1") + creation_form("last") + created + main_menu +
                                          main_choice("1") + table_full + main_menu + main_choice("3") + farewell +
                                          pause_text + "\n"));
    EXPECT_EQ(table.count, 200);
    EXPECT_STREQ(table.slots[199].login, "last");
}

TEST_F(Dialogue, LookupOfAnUnknownCodeOrAnEmptyTableIsInvalid) {
    // The empty line is the code looked up. With a count of 0 no slot may be compared, not even
    // one whose code is empty.
    EXPECT_EQ(run("2\n\n3\n"), test_support::shown(main_menu + main_choice("2") + lookup_prompt + code_invalid +
                                                   main_menu + main_choice("3") + farewell + pause_text + "\n"));
}

TEST_F(Dialogue, LookupFindsTheLowestSlotAndCancellingShowsTheAccount) {
    store("first", "p", "CODE");
    store("second", "p", "code");
    store("third", "p", "code");
    // Slot 0 differs from the typed code only by case and is passed over; slots 1 and 2 both
    // match, and the lower one is shown.
    std::string screen = run("2\ncode\n4\n3\n");
    EXPECT_EQ(screen, test_support::shown(main_menu + main_choice("2") + lookup_prompt + found + account("second") +
                                          edit_menu + edit_choice("4") + cancelled("second") + main_menu +
                                          main_choice("3") + farewell + pause_text + "\n"));
}

TEST_F(Dialogue, EditsReplaceFieldsWithoutChecksAndInvalidChoicesSkipTheMenu) {
    store("ana", "p", "111");
    store("bia", "p", "222");
    // Code 222 opens slot 1. Its login becomes ana although slot 0 has it already, 9 is refused
    // without a new menu, 3x counts as 3, and the empty line after it becomes the new code.
    std::string screen = run("2\n222\n1\nana\n9\n2\nnova\n3x\n\n4\n3\n");
    EXPECT_EQ(screen,
              test_support::shown(main_menu + main_choice("2") + lookup_prompt + found + account("bia") + edit_menu +
                                  edit_choice("1") + new_login_prompt + echo("ana") + login_changed + edit_menu +
                                  edit_choice("9") + edit_invalid + edit_choice("2") + new_password_prompt + hidden +
                                  password_changed + edit_menu + edit_choice("3x") + new_code_prompt + hidden +
                                  code_changed + edit_menu + edit_choice("4") + cancelled("ana") + main_menu +
                                  main_choice("3") + farewell + pause_text + "\n"));
    EXPECT_STREQ(table.slots[1].login, "ana");
    EXPECT_STREQ(table.slots[1].password, "nova");
    EXPECT_STREQ(table.slots[1].security_code, "");
}

TEST_F(Dialogue, AnEmptyLoginShowsNothingBehindItsLabel) {
    store("", "p", "");
    // An empty line finds the account stored with an empty code, so empty input is a code like any
    // other here.
    EXPECT_EQ(run("2\n\n4\n3\n"), test_support::shown(main_menu + main_choice("2") + lookup_prompt + found +
                                                      account("") + edit_menu + edit_choice("4") + cancelled("") +
                                                      main_menu + main_choice("3") + farewell + pause_text + "\n"));
}

// At the end of the input the step under way is abandoned, one line break
// follows the prompt, and the run ends with nothing half stored.
TEST_F(Dialogue, TheEndOfTheInputEndsTheRunAtAnyPrompt) {
    struct Case {
        const char* keys;
        std::string tail;
    };
    store("ana", "p", "111");
    // Each input runs out just after a prompt. With "2\n111\n1\n" the account is found and its
    // login edit begun, but no new login comes, so the stored one must stay.
    const Case cases[] = {
        {"", main_prompt + hidden},
        {"1\nbob\n", login_prompt + echo("bob") + password_prompt + hidden},
        {"1\nbob\nsenha\n", login_prompt + echo("bob") + password_prompt + hidden + code_prompt + hidden},
        {"2\n111\n1\n", edit_menu + edit_choice("1") + new_login_prompt + "{15}\n"},
        {"2\n111\n3\n", edit_menu + edit_choice("3") + new_code_prompt + hidden},
        {"2\n111\n", edit_menu + edit_prompt + "{15}\n"},
    };
    for (const Case& c : cases) {
        // The registry's calls take no console, so constructing this one is what directs them to
        // it, in place of the fixture's own.
        test_support::MemoryConsole fresh;
        fresh.type(c.keys);
        registry::show_main_menu();
        registry::run_main_menu(table.slots, &table.count, &table.capacity);
        std::string screen = fresh.screen();
        // Only the end of the screen is compared, since the earlier steps have tests of their own.
        EXPECT_TRUE(screen.ends_with(test_support::shown(c.tail))) << c.keys << "\n" << screen;
        // The table is shared by all the cases, so each must leave it exactly as it found it for
        // the next one to start from the same account.
        EXPECT_EQ(table.count, 1) << c.keys;
        EXPECT_STREQ(table.slots[0].login, "ana") << c.keys;
        EXPECT_STREQ(table.slots[0].security_code, "111") << c.keys;
    }
}

}  // namespace
