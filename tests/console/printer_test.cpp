// The coloured-text printer: colours, repeats and line breaks, in order.
#include "console/console.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

namespace {

using test_support::rule;

TEST(PrintColored, WritesTextRepeatsAndLineBreaksInTheColourThenBackTo15) {
    struct Case {
        const char* text;
        std::int32_t repeat, colour, line_breaks;
        std::string shown;
    };
    const Case cases[] = {
        {"-", 90, 9, 1, "{9}" + rule('-') + "\n"},
        {"ab", 3, 10, 2, "{10}ababab\n\n"},
        {"x", 0, 12, 0, ""},
        {"x", -4, 12, -1, ""},
        {"", 3, 12, 0, ""},
        {"a\nb", 1, 12, 0, "{12}a\nb"},
        {nullptr, 2, 10, 1, "{10}\n"},
        {"VOC\xCA", 1, 25, 0, "{9/1}VOCÊ"},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        console::print_colored(c.text, c.repeat, c.colour, c.line_breaks);
        EXPECT_EQ(console.screen(), c.shown) << (c.text ? c.text : "(null)");
        EXPECT_TRUE(std::cout.good());
        EXPECT_EQ(console.host.attribute() & 0x0F, 15);
    }
}

TEST(PrintColored, EachLineBreakIsFlushedAndAPromptReachesTheTerminalBeforeARead) {
    test_support::MemoryConsole console;
    console::print_colored("=", 3, 9, 2);
    EXPECT_EQ(console.device.writes, 2);
    console::print_colored("PROMPT: ", 1, 10, 0);
    char line[8];
    console.type("x\n");
    std::cin.getline(line, sizeof line);
    EXPECT_EQ(console.device.output, "\x1b[94m===\n\n\x1b[92mPROMPT: \x1b[0mx\n")
        << "the normal colours are back before the user types";
}

TEST(PrintColored, TheBackgroundSurvivesAndAllEightFormsAgree) {
    test_support::MemoryConsole console;
    console::set_text_background(1);
    const std::int32_t repeat = 2, colour = 12, breaks = 1;
    console::print_colored("a", 2, 12, 1);
    console::print_colored("a", &repeat, 12, 1);
    console::print_colored("a", 2, &colour, 1);
    console::print_colored("a", 2, 12, &breaks);
    console::print_colored("a", &repeat, &colour, 1);
    console::print_colored("a", &repeat, 12, &breaks);
    console::print_colored("a", 2, &colour, &breaks);
    console::print_colored("a", &repeat, &colour, &breaks);
    std::string line = "aa\n";
    EXPECT_EQ(console.screen(), "{12/1}" + line + line + line + line + line + line + line + line);
    EXPECT_EQ(console.host.attribute(), 0x1F);
    EXPECT_EQ(repeat + colour + breaks, 15) << "the printer never writes to its arguments";
}

TEST(PrintColored, PipedOutputIsThePlainText) {
    test_support::MemoryConsole console(false);
    console::print_colored("=", 3, 9, 1);
    console::print_colored("J\xC1", 1, 10, 0);
    console.host.flush_output();
    EXPECT_EQ(console.device.output, "===\nJÁ");
}

}  // namespace
