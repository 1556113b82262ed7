// SPDX-License-Identifier: MIT
// The coloured-text printer: colours, repeats and line breaks, in order.
#include "console/console.hpp"
#include "tests/support/memory_console.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

// Runs print_colored against two kinds of output and checks what arrives. MemoryConsole gives the
// screen with its colours, the raw bytes, or the plain bytes of a pipe; CountingOutput checks and
// discards what it gets, so repeats in the millions cost no memory. The printing goes through
// std::cout, whose state outlives each test, so a test that makes it fail has to clear it again.
TEST(PrintColored, WritesTextRepeatsAndLineBreaksInTheColourThenBackTo15) {
    struct Case {
        const char* text;
        std::int32_t repeat, colour, line_breaks;
        std::string shown;
    };
    // Counts of zero or below write nothing, and where no text or break comes out no colour mark
    // does either. Null text still gets its line break. Colour 25 is 16 + 9, foreground 9 on
    // background 1, hence {9/1}.
    const Case cases[] = {
        {"-", 90, 9, 1, "{9}" + std::string(90, '-') + "\n"},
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
        // Only the low four bits, the foreground, are compared, since a case may bring a
        // background of its own.
        EXPECT_EQ(console.stand_in.attribute() & 0x0F, 15);
    }
}

TEST(PrintColored, EachLineBreakIsFlushedAndAPromptReachesTheTerminalBeforeARead) {
    test_support::MemoryConsole console;
    console::print_colored("=", 3, 9, 2);
    // Two line breaks, two writes: a break is not held back to go out with the next one.
    EXPECT_EQ(console.device.writes, 2);
    console::print_colored("PROMPT: ", 1, 10, 0);
    char line[8];
    // The input is queued first, so that getline finds a whole line waiting.
    console.type("x\n");
    std::cin.getline(line, sizeof line);
    // The first call leaves no reset in the bytes: colour 94 is followed directly by 92, and the
    // single reset comes just before the echoed x.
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
    // One mark stands for all eight lines because the colour and background never differ between
    // them.
    EXPECT_EQ(console.screen(), "{12/1}" + line + line + line + line + line + line + line + line);
    // Background 1 in the high four bits, foreground back to 15 in the low four.
    EXPECT_EQ(console.stand_in.attribute(), 0x1F);
    EXPECT_EQ(repeat + colour + breaks, 15) << "the printer never writes to its arguments";
}

TEST(PrintColored, PipedOutputIsThePlainText) {
    test_support::MemoryConsole console(false);
    console::print_colored("=", 3, 9, 1);
    console::print_colored("J\xC1", 1, 10, 0);
    // The last text ends without a line break, so it is flushed before the bytes are compared.
    console.stand_in.flush_output();
    EXPECT_EQ(console.device.output, "===\nJÁ");
}

}  // namespace

// ---- Huge repeats -------------------------------------------------------------

namespace {

// An output that keeps nothing: it checks each byte against "ab" repeated,
// counts, and remembers its largest write. Past `capacity` bytes it is full.
class CountingOutput final : public console::posix::Device {
public:
    std::size_t bytes = 0;
    std::size_t largest_write = 0;
    int writes = 0;
    std::size_t out_of_pattern = 0;
    std::size_t capacity = SIZE_MAX;

    // As no terminal, the output should get plain text; colour sequences would be counted as out
    // of pattern.
    bool output_is_terminal() override { return false; }
    bool input_is_terminal() override { return false; }
    bool output_is_input_terminal() override { return false; }
    bool plain_terminal() override { return false; }
    bool erases_in_background_colour() override { return false; }
    bool write_output(const char* data, std::size_t count) override {
        // A write that would pass the capacity is refused whole and counts nothing, so bytes never
        // exceeds it. The errno set here is the one the test expects from last_output_error.
        if (bytes + count > capacity) {
            errno = ENOSPC;
            return false;
        }
        // The position runs on from earlier writes: after an odd number of bytes the next one must
        // be 'b'. A line break is accepted anywhere.
        for (std::size_t i = 0; i < count; ++i)
            if (data[i] != "ab"[(bytes + i) % 2] && data[i] != '\n') ++out_of_pattern;
        bytes += count;
        largest_write = std::max(largest_write, count);
        ++writes;
        return true;
    }
    bool write_echo(const char*, std::size_t) override { return false; }
    long read_input(char*, std::size_t, int) override { return 0; }
    bool get_mode(termios&) override { return false; }
    void set_mode(const termios&) override {}
    void keep_found_mode(const termios&) override {}
    bool window_size(int&, int&) override { return false; }
    bool input_window_size(int&, int&) override { return false; }
    bool input_in_foreground() override { return true; }
    StopOutcome stop_for_input() override { return StopOutcome::cannot_stop; }
    bool in_background() override { return false; }
    void set_restore_bytes(std::string_view) override {}
    bool take_lost_screen() override { return false; }
};

constexpr std::size_t bounded_write = 128 * 1024;

TEST(PrintColored, AnOrdinaryRepeatIsOneWriteAndALargeOneComesWholeInBoundedWrites) {
    struct Case {
        std::int32_t repeat;
        bool one_write;
    };
    // 30,000 repeats make 60,001 bytes with the line break, below the bound of 131,072. Five
    // million make 10,000,001, which needs at least 77 writes.
    for (Case c : {Case{30'000, true}, Case{5'000'000, false}}) {
        CountingOutput output;
        // Declared after the output, so it is destroyed first and never outlasts the device it was
        // given.
        test_support::ConsoleInPlace in_place(output);
        console::print_colored("ab", c.repeat, 12, 1);
        EXPECT_TRUE(std::cout.good());
        EXPECT_EQ(output.bytes, 2 * static_cast<std::size_t>(c.repeat) + 1) << c.repeat;
        EXPECT_EQ(output.out_of_pattern, 0u) << c.repeat;
        EXPECT_LE(output.largest_write, bounded_write) << c.repeat;
        if (c.one_write) {
            EXPECT_EQ(output.writes, 1) << c.repeat;
        }
    }
}

// Over four gigabytes asked for: nothing that large is ever held, and a full
// output ends the printing at once with the stream failed.
TEST(PrintColored, TheLargestRepeatIntoAFullOutputStopsAtTheFirstRefusal) {
    CountingOutput output;
    output.capacity = 1024 * 1024;
    {
        test_support::ConsoleInPlace in_place(output);
        // Asks for 2 * 2,147,483,647 + 1 = 4,294,967,295 bytes, while the output takes 1,048,576.
        console::print_colored("ab", INT32_MAX, 12, 1);
        EXPECT_TRUE(std::cout.bad());
        EXPECT_EQ(console::last_output_error(), ENOSPC);
    }
    // The stream is shared by the whole process; left failed, it would drop what later tests
    // print.
    std::cout.clear();
    EXPECT_LE(output.bytes, output.capacity);
    EXPECT_LE(output.largest_write, bounded_write);
}

}  // namespace
