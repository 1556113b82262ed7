// SPDX-License-Identifier: MIT
// The registry whatever the terminal reports: it never needs a screen model,
// so a window of 65535 x 65535 cells costs it nothing.
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"
#include "tests/support/registry_texts.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

using registry_texts::utf8;
using test_support::visible;
namespace texts = registry_texts;

// Runs the built registry in a pseudo-terminal with the largest window a 16-bit size can hold, and
// takes it from the menu through a new account to its exit. Each answer waits for its prompt, so a
// step that hangs is reported with the output so far.
const std::string program = REGISTRY_PROGRAM;

TEST(HugeTerminal, TheRegistryRunsAWholeSessionAtTheLargestWindowSize) {
    test_support::PtySession session{program, {}, {"LANG=C.UTF-8"}, 65535, 65535};
    ASSERT_TRUE(session.wait_for("CONFIRMAR: ")) << visible(session.output());
    session.type("1\r");
    ASSERT_TRUE(session.wait_for(utf8(texts::login_prompt))) << visible(session.output());
    session.type("ana\r");
    ASSERT_TRUE(session.wait_for(utf8(texts::password_prompt))) << visible(session.output());
    session.type("senha\r");
    ASSERT_TRUE(session.wait_for(utf8(texts::code_prompt))) << visible(session.output());
    session.type("codigo\r");
    ASSERT_TRUE(session.wait_for("CONFIRMAR: ")) << visible(session.output());
    // The size is set again while the main prompt waits; the choice typed next must still be
    // taken.
    session.resize(65535, 65535);
    session.type("3\r");
    ASSERT_TRUE(session.wait_for("continuar. . .")) << visible(session.output());
    // The pause takes a single key, without Enter.
    session.type("k");
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0)) << visible(session.output());
}

}  // namespace
