// SPDX-License-Identifier: MIT
// The attribute rules: what each colour operation gives the console and
// what text_info keeps of it.
#include "console/console.hpp"
#include "tests/support/memory_console.hpp"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using console::text_info;

TEST(TextInfo, StartsWithTheDefaultWindowWhateverTheTerminal) {
    console::TextInfo info{};
    console::get_text_info(info);
    const std::uint8_t expected[] = {0, 0, 79, 24, 15, 15, 3, 25, 80, 1, 1};
    // The fields are read as a run of bytes starting at window_left, which must therefore stay the
    // first member. The size check below holds the structure to 11 bytes, so no padding can shift
    // the indices.
    const std::uint8_t* fields = &info.window_left;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(fields[i], expected[i]) << "field " << i;
    static_assert(sizeof(console::TextInfo) == 11);
}

// The two expected values differ in width: the console's attribute has 16 bits and keeps bit 8,
// while text_info has one byte. For 287 (0x11F) the byte kept is 0x1F, or 31.
struct AttributeCase {
    const char* steps;
    std::function<void()> run;
    std::uint16_t console_attribute;
    std::uint8_t text_info_attribute;
};

TEST(Attributes, EachOperationFollowsTheRules) {
    using namespace console;
    // Steps start from attribute 15. A background is shifted up four bits over the kept
    // foreground: 1 gives 0x1F (31), 17 gives 0x11F (287). A colour above 15 also sets bits above
    // the foreground: 25 is 0x19, and a following 15 gives 0x1F, since background 1 stays.
    const AttributeCase cases[] = {
        {"background 1", [] { set_text_background(1); }, 31, 31},
        {"background 1, colour 12",
         [] {
             set_text_background(1);
             set_text_color(12);
         },
         28, 28},
        {"colour 25", [] { set_text_color(25); }, 25, 25},
        {"colour 25, colour 15",
         [] {
             set_text_color(25);
             set_text_color(15);
         },
         31, 31},
        {"background 17", [] { set_text_background(17); }, 287, 31},
        {"attribute 286", [] { set_text_attribute(286); }, 286, 30},
        {"colour 256 clears no background",
         [] {
             set_text_background(2);
             set_text_color(256 + 4);
         },
         0x124, 0x24},
        {"colour with bits above 15 dropped", [] { set_text_color(0x10009); }, 9, 9},
        {"background bits above 11 dropped", [] { set_text_background(0x1001); }, 31, 31},
        {"high video on 7",
         [] {
             set_text_attribute(7);
             high_video();
         },
         15, 15},
        {"low video on 15", [] { low_video(); }, 7, 7},
        {"low video on 7",
         [] {
             set_text_attribute(7);
             low_video();
         },
         7, 7},
        {"normal video",
         [] {
             set_text_attribute(0x4E);
             normal_video();
         },
         15, 15},
        {"high video drops the upper bits",
         [] {
             set_text_attribute(0x107);
             high_video();
         },
         15, 15},
        {"high video starts from text_info",
         [] {
             set_text_attribute(7);
             posix::stand_in().set_attribute(0x1F);
             high_video();
         },
         15, 15},
    };
    for (const AttributeCase& c : cases) {
        // A new console for each case puts the attribute back to 15, so no case depends on the one
        // before; it must exist before the steps run.
        test_support::MemoryConsole console;
        c.run();
        EXPECT_EQ(console.stand_in.attribute(), c.console_attribute) << c.steps;
        EXPECT_EQ(text_info.attribute, c.text_info_attribute) << c.steps;
    }
}

TEST(Attributes, LeaveTheWindowAndCursorAlone) {
    test_support::MemoryConsole console;
    // Taken after the console is in place, so that whatever its construction sets is not counted
    // as a change.
    console::TextInfo before = text_info;
    console::set_text_background(4);
    console::high_video();
    console::set_cursor_shape(0);
    console::TextInfo after{};
    console::get_text_info(after);
    // The attribute is the one field the calls above may change, so it is evened out before the
    // bytes are compared.
    after.attribute = before.attribute;
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST(CursorShape, ReachesTheTerminalAndOtherKindsDoNothing) {
    struct Case {
        std::int32_t kind;
        const char* bytes;
    };
    // Kind 0 hides the cursor; 1 and 2 show it, then ask for a steady block (2 q) or a steady
    // underline (4 q). Other kinds, negative ones included, write nothing.
    const Case cases[] = {{0, "\x1b[?25l"}, {1, "\x1b[?25h\x1b[2 q"}, {2, "\x1b[?25h\x1b[4 q"}, {3, ""}, {-1, ""}};
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        console::set_cursor_shape(c.kind);
        EXPECT_EQ(console.device.output, c.bytes) << c.kind;
    }
}

TEST(CursorShape, IsPutBackWhenTheConsoleLetsGo) {
    console::posix::MemoryDevice device;
    {
        console::posix::StandIn stand_in(device, "UTF-8");
        console::posix::use_stand_in(&stand_in);
        console::set_cursor_shape(0);
        console::posix::use_stand_in(nullptr);
    }
    // After the hiding come the bytes that undo it: the cursor is shown again and 0 q gives it the
    // terminal's default shape.
    EXPECT_EQ(device.output, "\x1b[?25l\x1b[?25h\x1b[0 q");
}

}  // namespace
