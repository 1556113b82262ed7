// SPDX-License-Identifier: MIT
#include "console/posix/terminal_capabilities.hpp"

#include <gtest/gtest.h>

namespace console::posix {
namespace {

// From the system's terminfo database, which every Debian system carries
// for these terminals.
TEST(ErasesInBackgroundColour, AsTheTerminfoEntrySaysAndNoWhenThereIsNone) {
    struct Case {
        const char* term;
        bool erases;
    };
    for (const Case& c :
         {Case{"xterm-256color", true}, Case{"linux", true}, Case{"vt100", false}, Case{"screen", false},
          Case{"no-such-terminal", false}, Case{"", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.term == nullptr ? "(unset)" : c.term);
        EXPECT_EQ(erases_in_background_colour(c.term), c.erases);
    }
}

// Every field from the real entries, written out by hand from infocmp.
TEST(ReadTerminalCapabilities, AsTheEntriesSay) {
    struct Case {
        const char* term;
        bool escapes;
        ColourDepth colours;
        bool bold, reverse, cursor_visibility, cursor_shape, erase_characters, scroll_by_count, insert_delete_lines,
            moves_to_column, moves_to_row, erases_in_background;
    };
    using enum ColourDepth;
    const Case cases[] = {
        // term, escapes, colours; bold, rev, civis and cnorm, Ss and Se, ech, indn and rin, il and dl, hpa, vpa, bce
        {"vt100", true, none, true, true, false, false, false, false, false, false, false, false},
        {"linux", true, eight, true, true, true, false, true, false, true, true, true, true},
        {"screen", true, eight, true, true, true, false, false, true, true, true, true, false},
        {"xterm-mono", true, none, true, true, false, false, false, false, true, false, false, false},
        // xterm names 8 colours, but is an xterm (its XT flag), which shows 16.
        {"xterm", true, sixteen, true, true, true, true, true, true, true, true, true, true},
        {"xterm-256color", true, sixteen, true, true, true, true, true, true, true, true, true, true},
        {"dumb", false, none, false, false, false, false, false, false, false, false, false, false},
        {"no-such-terminal", false, none, false, false, false, false, false, false, false, false, false, false},
        {"", false, none, false, false, false, false, false, false, false, false, false, false},
        {nullptr, false, none, false, false, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term == nullptr ? "(unset)" : c.term);
        const TerminalCapabilities can = read_terminal_capabilities(c.term);
        EXPECT_EQ(can.escapes, c.escapes);
        EXPECT_EQ(can.colours, c.colours);
        EXPECT_EQ(can.bold, c.bold);
        EXPECT_EQ(can.reverse, c.reverse);
        EXPECT_EQ(can.cursor_visibility, c.cursor_visibility);
        EXPECT_EQ(can.cursor_shape, c.cursor_shape);
        EXPECT_EQ(can.erase_characters, c.erase_characters);
        EXPECT_EQ(can.scroll_by_count, c.scroll_by_count);
        EXPECT_EQ(can.insert_delete_lines, c.insert_delete_lines);
        EXPECT_EQ(can.moves_to_column, c.moves_to_column);
        EXPECT_EQ(can.moves_to_row, c.moves_to_row);
        EXPECT_EQ(can.erases_in_background, c.erases_in_background);
    }
}

}  // namespace
}  // namespace console::posix
