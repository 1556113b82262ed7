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

}  // namespace
}  // namespace console::posix
