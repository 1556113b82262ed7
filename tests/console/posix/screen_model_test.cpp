// SPDX-License-Identifier: MIT
// The screen model: made on first use, never larger than 1024 x 1024 cells
// whatever size the terminal reports, then or after a resize. It reaches
// below the terminal's rows by as many again, as a console's buffer reaches
// below its window.
#include "console/console.hpp"
#include "tests/support/memory_console.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

namespace {

using console::posix::cell_at;

struct Size {
    int columns;
    int rows;
};

TEST(ScreenModel, CoversTheClassicConsoleAndTheTerminalUpToTheBound) {
    struct Case {
        Size terminal;
        Size model;
    };
    const Case cases[] = {
        {{40, 10}, {80, 50}},     {{100, 30}, {100, 60}},         {{1024, 1024}, {1024, 1024}},
        {{2000, 20}, {1024, 50}}, {{65535, 65535}, {1024, 1024}}, {{80, 600}, {80, 1024}},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        console.device.columns = c.terminal.columns;
        console.device.rows = c.terminal.rows;
        console::put_char('x');
        const auto& model = console.stand_in.screen();
        EXPECT_EQ(model.width, c.model.columns) << c.terminal.columns << " x " << c.terminal.rows;
        EXPECT_EQ(model.height, c.model.rows) << c.terminal.columns << " x " << c.terminal.rows;
    }
}

TEST(ScreenModel, AResizeGrowsTheModelOnlyUpToTheBound) {
    test_support::MemoryConsole console;
    console::put_char('x');
    for (Size terminal : {Size{200, 60}, Size{65535, 65535}, Size{90, 30}}) {
        console.device.columns = terminal.columns;
        console.device.rows = terminal.rows;
        console.device.lost_screen = true;
        console::put_char('y');
    }
    EXPECT_EQ(console.stand_in.screen().width, 1024);
    EXPECT_EQ(console.stand_in.screen().height, 1024);
    EXPECT_EQ(cell_at(console.stand_in.screen(), {0, 0}).character, 'x') << "the content is kept";
}

// Cells past the model are never drawn: the terminal shows the model in its
// top-left corner, the last model column included.
TEST(ScreenModel, AWiderTerminalShowsTheModelInItsTopLeftCorner) {
    test_support::MemoryConsole console;
    console.device.columns = 65535;
    console.device.rows = 30;
    const console::posix::Cell cells[2] = {{'L', 15}, {'R', 15}};
    EXPECT_TRUE(console.stand_in.write_cells({1023, 0, 1024, 0}, cells)) << "the cell inside is written";
    EXPECT_EQ(cell_at(console.stand_in.screen(), {1023, 0}).character, 'L');
    const std::string& shown = console.device.output;
    EXPECT_NE(shown.find("\x1b[1023CL"), std::string::npos) << test_support::visible(shown);
    EXPECT_EQ(shown.find('R'), std::string::npos);
}

// Colours set while only text was written are still the console's once the
// model is made: the attribute does not live in the cells.
TEST(ScreenModel, TheAttributeSetBeforeTheModelIsMadeStays) {
    test_support::MemoryConsole console;
    console::set_text_attribute(0x1C);
    std::cout << "text" << std::flush;
    console::put_char('x');
    EXPECT_EQ(cell_at(console.stand_in.screen(), {0, 0}).attribute, 0x1C);
    console::set_text_color(14);
    EXPECT_EQ(console.stand_in.attribute(), 0x1E) << "the background is kept";
}

}  // namespace
