// SPDX-License-Identifier: MIT
// The terminal's state machine, row by row, over a terminal in memory: each
// case brings a fresh machine to the row's state by the calls a program's
// run makes, makes the row's event happen, and looks at what the terminal
// was told (its mode as set, how often it was set, where a read was sent),
// against expectations written out here, not taken from the table.
#include "console/posix/terminal_mode.hpp"
#include "testing/memory_device.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using console::posix::MemoryDevice;
using console::posix::TerminalEvent;
using console::posix::TerminalMode;
using console::posix::TerminalState;
using ReadPlace = TerminalMode::ReadPlace;

// A machine over a terminal in memory, as a shell leaves it.
struct Walk {
    MemoryDevice device;
    TerminalMode mode{device};
    std::optional<ReadPlace> place;        // what the last read was told
    std::optional<TerminalState> at_stop;  // the state while the process was stopped
    std::optional<int> mode_sets_at_stop;  // how often the terminal's mode was set by then
};

// What the terminal's mode is once the event is over.
enum class Shown {
    ours,         // no echo, no line editing, CR as it comes; signals on
    ours_mode_0,  // the same, and every key a key (no signals, no flow control)
    as_found,     // the shell's
};

const char* name_of(Shown shown) {
    switch (shown) {
    case Shown::ours: return "ours";
    case Shown::ours_mode_0: return "ours in mode 0";
    case Shown::as_found: return "as found";
    }
    return "?";
}

// Written out: a shell's terminal (MemoryDevice's start) and the mode the
// stand-in wants over it.
testing::AssertionResult terminal_is(const termios& mode, Shown shown) {
    const termios found = MemoryDevice().mode;
    bool matches = false;
    switch (shown) {
    case Shown::as_found: matches = mode.c_lflag == found.c_lflag && mode.c_iflag == found.c_iflag; break;
    case Shown::ours:
        matches = !(mode.c_lflag & (ECHO | ICANON | IEXTEN)) && (mode.c_lflag & ISIG) && !(mode.c_iflag & ICRNL) &&
                  (mode.c_iflag & IXON) && mode.c_cc[VMIN] == 1;
        break;
    case Shown::ours_mode_0:
        matches = !(mode.c_lflag & (ECHO | ICANON | IEXTEN | ISIG)) && !(mode.c_iflag & (ICRNL | IXON));
        break;
    }
    if (matches) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the terminal's mode is not " << name_of(shown) << ": c_lflag " << std::oct
                                       << mode.c_lflag << ", c_iflag " << mode.c_iflag;
}

// ---- Reaching a state ----------------------------------------------------------

void as_started(Walk&) {}
void in_foreground(Walk& walk) { walk.mode.take(); }
void in_background(Walk& walk) {
    walk.device.foreground = false;
    walk.mode.take();
}
void lent_at_once(Walk& walk) { walk.mode.lend(); }
void lent_when_owned(Walk& walk) {
    walk.mode.take();
    walk.mode.lend();
}
void given_back(Walk& walk) {
    walk.mode.take();
    walk.mode.give_back();
}

// ---- Events ---------------------------------------------------------------------

void take_in_foreground(Walk& walk) {
    walk.device.foreground = true;
    walk.mode.take();
}
void take_in_background(Walk& walk) {
    walk.device.foreground = false;
    walk.mode.take();
}
void mode_0(Walk& walk) { walk.mode.set_input_mode(0); }
void look_from_background(Walk& walk) {
    walk.device.foreground = false;
    walk.place = walk.mode.before_read(false);
}
void read(Walk& walk) { walk.place = walk.mode.before_read(true); }
void read_noting_the_stop(Walk& walk) {
    walk.device.while_stopped = [&walk] {
        walk.at_stop = walk.mode.state();
        walk.mode_sets_at_stop = walk.device.mode_sets;
    };
    read(walk);
}
// `bg` while stopped: continued in the background, the read stops again,
// and `fg` continues it in the foreground.
void read_continued_by_bg_then_fg(Walk& walk) {
    walk.device.while_stopped = [&walk] {
        if (!walk.at_stop) walk.at_stop = walk.mode.state();
        walk.device.foreground = walk.device.stops_for_input > 1;
    };
    read(walk);
}
void read_where_no_stop_can_happen(Walk& walk) {
    walk.device.can_stop = false;
    read(walk);
}
void read_back_in_foreground(Walk& walk) {
    walk.device.foreground = true;
    read(walk);
}
// `fg` on a job that `bg` continued: no SIGCONT, and the shell's mode.
void read_finding_the_shell_mode(Walk& walk) {
    walk.device.mode = MemoryDevice().mode;
    read(walk);
}
void lend(Walk& walk) { walk.mode.lend(); }
void take_back(Walk& walk) { walk.mode.take_back(); }
void give_back(Walk& walk) { walk.mode.give_back(); }

struct Row {
    TerminalState from;
    TerminalEvent event;
    void (*reach)(Walk&);
    void (*happen)(Walk&);
    TerminalState to;  // once the event is over
    Shown shown;
    bool mode_set;                     // the terminal's mode was set for the event
    std::optional<ReadPlace> place{};  // for a read
    int stops = 0;                     // how often the read stopped the process
};

using S = TerminalState;
using E = TerminalEvent;

const Row rows[] = {
    {S::not_owned, E::take_in_foreground, as_started, take_in_foreground, S::foreground, Shown::ours, true},
    {S::not_owned, E::take_in_background, as_started, take_in_background, S::background, Shown::ours, true},
    {S::given_back, E::take_in_foreground, given_back, take_in_foreground, S::foreground, Shown::ours, true},
    {S::given_back, E::take_in_background, given_back, take_in_background, S::background, Shown::ours, true},
    {S::foreground, E::input_mode_changed, in_foreground, mode_0, S::foreground, Shown::ours_mode_0, true},
    {S::background, E::input_mode_changed, in_background, mode_0, S::background, Shown::ours_mode_0, true},
    {S::foreground, E::read_in_background, in_foreground, look_from_background, S::background, Shown::ours, false,
     ReadPlace::background},
    // Stopped and continued: the state while stopped is checked apart.
    {S::background, E::stop_for_read, in_background, read_noting_the_stop, S::foreground, Shown::ours, true,
     ReadPlace::came_back, 1},
    {S::stopped, E::continued, in_background, read_continued_by_bg_then_fg, S::foreground, Shown::ours, true,
     ReadPlace::came_back, 2},
    {S::stopped, E::cannot_stop, in_background, read_where_no_stop_can_happen, S::background, Shown::ours, false,
     ReadPlace::ended, 1},
    {S::background, E::read_in_foreground, in_background, read_back_in_foreground, S::foreground, Shown::ours, true,
     ReadPlace::came_back},
    {S::foreground, E::shell_mode_found, in_foreground, read_finding_the_shell_mode, S::foreground, Shown::ours, true,
     ReadPlace::came_back},
    {S::not_owned, E::lend, as_started, lend, S::lent_before_owning, Shown::as_found, false},
    {S::foreground, E::lend, in_foreground, lend, S::lent, Shown::as_found, true},
    {S::background, E::lend, in_background, lend, S::lent, Shown::as_found, true},
    {S::lent_before_owning, E::take_back, lent_at_once, take_back, S::not_owned, Shown::as_found, false},
    {S::lent, E::take_back, lent_when_owned, take_back, S::foreground, Shown::ours, true},
    {S::not_owned, E::give_back, as_started, give_back, S::given_back, Shown::as_found, false},
    {S::foreground, E::give_back, in_foreground, give_back, S::given_back, Shown::as_found, true},
    {S::background, E::give_back, in_background, give_back, S::given_back, Shown::as_found, true},
    {S::lent_before_owning, E::give_back, lent_at_once, give_back, S::given_back, Shown::as_found, false},
    {S::lent, E::give_back, lent_when_owned, give_back, S::given_back, Shown::as_found, false},
};

TEST(TerminalMode, EveryRowDoesWhatItSays) {
    for (const Row& row : rows) {
        SCOPED_TRACE("row " + std::to_string(&row - rows));
        Walk walk;
        row.reach(walk);
        // A stopped process is seen only while it is stopped, from the
        // background, where its read began.
        ASSERT_EQ(walk.mode.state(), row.from == S::stopped ? S::background : row.from) << "reached";
        const int mode_sets = walk.device.mode_sets;
        row.happen(walk);
        EXPECT_EQ(walk.mode.state(), row.to);
        EXPECT_TRUE(terminal_is(walk.device.mode, row.shown));
        EXPECT_EQ(walk.device.mode_sets > mode_sets, row.mode_set) << "the mode set";
        EXPECT_EQ(walk.place, row.place) << "what the read was told";
        EXPECT_EQ(walk.device.stops_for_input, row.stops) << "stops for the read";
        EXPECT_EQ(walk.device.found_modes_kept, 1) << "the found mode, handed to the device once";
        if (row.event == E::stop_for_read || row.event == E::continued) {
            EXPECT_EQ(walk.at_stop, S::stopped) << "while stopped";
        }
        if (row.event == E::stop_for_read) {
            EXPECT_EQ(walk.mode_sets_at_stop, mode_sets) << "nothing set before the stop";
        }
    }
}

// Each row of the machine's table is walked above, once.
TEST(TerminalMode, TheWalkCoversEveryRowOfTheTable) {
    for (const auto& transition : console::posix::terminal_transitions) {
        int walked = 0;
        for (const Row& row : rows) walked += row.from == transition.from && row.event == transition.event;
        EXPECT_EQ(walked, 1) << "state " << static_cast<int>(transition.from) << ", event "
                             << static_cast<int>(transition.event);
    }
    EXPECT_EQ(std::size(rows), std::size(console::posix::terminal_transitions));
}

// Events a state has no row for change nothing and tell the terminal nothing.
TEST(TerminalMode, AnEventWithoutARowChangesNothing) {
    Walk walk;
    walk.mode.take();
    walk.mode.lend();
    const int mode_sets = walk.device.mode_sets;
    walk.mode.set_input_mode(0);
    walk.mode.take();
    EXPECT_FALSE(walk.mode.lend()) << "lent already";
    EXPECT_EQ(walk.mode.state(), S::lent);
    EXPECT_EQ(walk.device.mode_sets, mode_sets);
    EXPECT_TRUE(terminal_is(walk.device.mode, Shown::as_found));
    walk.mode.take_back();
    EXPECT_TRUE(terminal_is(walk.device.mode, Shown::ours_mode_0)) << "the mode chosen while lent, once back";
}

}  // namespace
