// SPDX-License-Identifier: MIT
// A write the terminal cannot take: the attached std::cout fails, the reason
// is kept, and the library goes on without ending the program.
#include "console/console.hpp"
#include "tests/support/memory_console.hpp"

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(OutputFailure, EveryWayOfWritingFailsTheStreamAndKeepsTheReason) {
    struct Case {
        const char* name;
        void (*write)();
    };
    const Case cases[] = {
        {"a flush", [] { std::cout << "text" << std::flush; }},
        {"a line break", [] { std::cout << "text" << std::endl; }},
        {"a character and a flush", [] { std::cout.put('x').flush(); }},
        {"print_colored's line break", [] { console::print_colored("text", 1, 12, 1); }},
        {"a long text, unflushed", [] { std::cout << std::string(200 * 1024, 'x'); }},
        {"a long repeat, unflushed", [] { console::print_colored("ab", 200 * 1024, 12, 0); }},
    };
    for (bool terminal : {true, false}) {
        for (const Case& c : cases) {
            {
                test_support::MemoryConsole console(terminal);
                EXPECT_EQ(console::last_output_error(), 0) << c.name;
                console.device.fail_writes = true;
                c.write();
                EXPECT_TRUE(std::cout.bad()) << c.name << (terminal ? " at a terminal" : " to a file");
                EXPECT_EQ(console::last_output_error(), ENOSPC) << c.name;
            }
            std::cout.clear();  // the stream outlives the console put in place
        }
    }
}

TEST(OutputFailure, WritesThatGoThroughKeepTheStreamGood) {
    test_support::MemoryConsole console(false);
    std::cout << std::string(200 * 1024, 'x') << std::endl;
    console::print_colored("ab", 200 * 1024, 12, 1);
    EXPECT_TRUE(std::cout.good());
    EXPECT_EQ(console::last_output_error(), 0);
    EXPECT_EQ(console.device.output.size(), 200 * 1024 + 1 + 400 * 1024 + 1);
}

// The bytes a full output refused are gone: once it takes writes again, only
// what is written from then on arrives, and the reason stays for the asking.
TEST(OutputFailure, RefusedBytesAreDroppedAndLaterWritesGoOn) {
    test_support::MemoryConsole console(false);
    console.device.fail_writes = true;
    std::cout << "lost" << std::endl;
    console.device.fail_writes = false;
    std::cout.clear();
    std::cout << "kept" << std::endl;
    EXPECT_TRUE(std::cout.good());
    EXPECT_EQ(console.device.output, "kept\n");
    EXPECT_EQ(console::last_output_error(), ENOSPC);
}

}  // namespace
