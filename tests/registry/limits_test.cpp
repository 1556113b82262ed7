// The registry whatever the terminal reports: it never needs a screen model,
// so a window of 65535 x 65535 cells costs it nothing.
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

using test_support::visible;

const std::string program = REGISTRY_PROGRAM;

TEST(HugeTerminal, TheRegistryRunsAWholeSessionAtTheLargestWindowSize) {
    test_support::PtySession session{program, {}, {"LANG=C.UTF-8"}, 65535, 65535};
    ASSERT_TRUE(session.wait_for("CONFIRMAR: ")) << visible(session.output());
    session.type("1\r");
    ASSERT_TRUE(session.wait_for("LOGIN: ")) << visible(session.output());
    session.type("ana\r");
    ASSERT_TRUE(session.wait_for("PASSWORD: ")) << visible(session.output());
    session.type("senha\r");
    ASSERT_TRUE(session.wait_for("SECURITY CODE: ")) << visible(session.output());
    session.type("codigo\r");
    ASSERT_TRUE(session.wait_for("CONFIRMAR: ")) << visible(session.output());
    session.resize(65535, 65535);
    session.type("3\r");
    ASSERT_TRUE(session.wait_for("continuar. . .")) << visible(session.output());
    session.type("k");
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0)) << visible(session.output());
}

}  // namespace
