// SPDX-License-Identifier: MIT
#pragma once

// A session's script: the steps the soak takes against one program at one
// pseudo-terminal, what it expects at the end, and what the session tried.

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace soak {

// What a session tried, for the end-of-run summary; the fatal signal sent,
// if any, is counted apart (Script::signal_sent).
using Tags = std::uint64_t;

enum Tag : Tags {
    tag_signal_typed = Tags{1} << 0,
    tag_at_start = Tags{1} << 1,
    tag_stop_typed = Tags{1} << 2,
    tag_stop_sent = Tags{1} << 3,
    tag_stop_orphan = Tags{1} << 4,
    tag_resize = Tags{1} << 5,
    tag_over_long = Tags{1} << 6,
    tag_invalid_utf8 = Tags{1} << 7,
    tag_end_of_input = Tags{1} << 8,
    tag_control_key = Tags{1} << 9,
    tag_typed_ahead = Tags{1} << 10,
    tag_session_pasted = Tags{1} << 11,
    tag_stop_mid_line = Tags{1} << 12,
    tag_background = Tags{1} << 13,
    tag_output_stopped_typed = Tags{1} << 14,
    tag_output_stopped_tcflow = Tags{1} << 15,
    tag_non_blocking = Tags{1} << 16,
    tag_non_blocking_held = Tags{1} << 17,
    tag_fg_at_once = Tags{1} << 18,
    tag_input_closed = Tags{1} << 19,
    tag_input_directory = Tags{1} << 20,
    tag_input_dev_null = Tags{1} << 21,
    tag_input_ended_pipe = Tags{1} << 22,
    tag_reading_held = Tags{1} << 23,
    tag_queue_full = Tags{1} << 24,
    tag_lent_nested = Tags{1} << 25,
    tag_child_run = Tags{1} << 26,
    tag_child_raw = Tags{1} << 27,
    tag_child_colours = Tags{1} << 28,
    tag_child_cursor = Tags{1} << 29,
    tag_child_killed = Tags{1} << 30,
    tag_lent_hidden = Tags{1} << 31,
    tag_lent_line = Tags{1} << 32,
    tag_lent_drawing = Tags{1} << 33,
    tag_child_signal = Tags{1} << 34,
    tag_child_stop = Tags{1} << 35,
    tag_child_resize = Tags{1} << 36,
};

struct TagInfo {
    Tags tag;
    const char* group;  // the first of a group names it, the others ""
    const char* name;
};

inline constexpr TagInfo tag_infos[] = {
    {tag_signal_typed, "signals", "Ctrl+C or Ctrl+\\ typed"},
    {tag_at_start, "", "a signal before the first prompt"},
    {tag_output_stopped_typed, "", "Ctrl+S (output stopped), then a signal"},
    {tag_output_stopped_tcflow, "", "tcflow TCOOFF, then a signal"},
    {tag_reading_held, "", "nothing read a while, then a signal"},
    {tag_queue_full, "", "... its writes waiting on a full queue"},
    {tag_stop_typed, "stops", "Ctrl+Z typed, then fg"},
    {tag_stop_sent, "", "SIGTSTP at a random moment, then fg"},
    {tag_stop_mid_line, "", "Ctrl+Z or SIGTSTP mid-line, then fg"},
    {tag_background, "", "bg, stopped at the terminal, then fg"},
    {tag_fg_at_once, "", "bg then fg at once, no stop between"},
    {tag_stop_orphan, "", "Ctrl+Z with no job control"},
    {tag_resize, "", "window resized"},
    {tag_control_key, "", "Ctrl+C or Ctrl+Z read as a key"},
    {tag_typed_ahead, "secrets", "typed ahead of their prompts"},
    {tag_session_pasted, "", "a whole session pasted at once"},
    {tag_non_blocking, "terminal", "O_NONBLOCK set by another process"},
    {tag_non_blocking_held, "", "O_NONBLOCK, its output held a while"},
    {tag_over_long, "bad input", "over-long line"},
    {tag_invalid_utf8, "", "invalid UTF-8"},
    {tag_end_of_input, "", "end of input (Ctrl+D)"},
    {tag_input_closed, "input", "standard input closed (<&-)"},
    {tag_input_directory, "", "a directory as standard input"},
    {tag_input_dev_null, "", "/dev/null as standard input"},
    {tag_input_ended_pipe, "", "a pipe that ends at once"},
    {tag_child_run, "lending", "a child run while lent"},
    {tag_lent_nested, "", "lendings nested two deep or more"},
    {tag_child_raw, "", "a child that leaves the terminal raw"},
    {tag_child_colours, "", "a child that leaves colours"},
    {tag_child_cursor, "", "a child that leaves the cursor hidden"},
    {tag_child_killed, "", "a child that dies by SIGKILL"},
    {tag_lent_hidden, "", "a hidden entry read while lent"},
    {tag_lent_line, "", "a line read (std::cin) while lent"},
    {tag_lent_drawing, "", "drawing while lent"},
    {tag_child_signal, "", "a fatal signal while a child runs"},
    {tag_child_stop, "", "Ctrl+Z or SIGTSTP while a child runs"},
    {tag_child_resize, "", "window resized while a child runs"},
};

// The signals whose default action ends a process on every POSIX system;
// the last six are faults of a program's own, sent here with kill().
inline constexpr int posix_fatal_signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGABRT, SIGUSR1,
                                              SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSEGV,
                                              SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGSYS};

// Every signal whose default action ends a process on this system, as a
// session may send it: the POSIX ones first, then the system's own (on
// Linux SIGSTKFLT, SIGPWR, SIGPOLL, the two or three that the C library
// keeps below SIGRTMIN, and SIGRTMIN to SIGRTMAX).
const std::vector<int>& fatal_signals();

// SIGINT, SIGRTMIN+3, SIGRTMAX; "signal 32" for one the C library keeps.
std::string signal_name(int signal_number);

enum class Target { registry, demo, lender };

// What the program is started with as its standard input, its output and
// error being the terminal all the same.
enum class StandardInput {
    terminal,
    closed,      // <&-
    directory,   // < /
    dev_null,    // < /dev/null
    ended_pipe,  // a pipe whose writer has nothing to say
};

const char* target_name(Target target);

// What the terminal's mode must show before a stop, so that the mode the
// program had can be told from the one it found.
enum class Settle {
    none,
    echo_off,  // a hidden entry
    key_mode,  // keys one by one
    key_read,  // waiting for a key, with the keyboard's signals off
};

struct Step {
    enum class Kind {
        show,
        type,
        sleep,
        signal,
        stop,
        orphan_stop,
        settle,
        resize,
        stop_output,
        resume_output,
        non_blocking,
        hold_reading,
        show_on_screen,
        check_lent,
        library_mode,
        end
    } kind = Kind::end;
    std::string text;  // show, show_on_screen: what must appear next; type: the keys; check_lent: who runs
    int value = 0;     // sleep, hold_reading: ms; signal: its number; stop, stop_output: 1 if typed; resize: columns
    int rows = 0;      // resize
    Settle settle = Settle::none;
    bool background = false;  // stop: continued in the background first, until the terminal stops it
    bool fg_at_once = false;  // ... and brought to the foreground at once, still running (no SIGCONT)
};

struct Script {
    std::uint64_t seed = 0;
    Target target = Target::registry;
    bool job_control = false;  // run as a job of a job-control parent
    bool utf8_locale = true;   // LANG=C.UTF-8, else the C locale
    StandardInput input = StandardInput::terminal;
    std::vector<std::string> arguments;  // the program's
    std::vector<Step> steps;
    test_support::ExitStatus expected;
    std::vector<std::string> secrets;  // typed at hidden prompts
    Tags tags = 0;
    int signal_sent = 0;  // the fatal signal sent with kill(), if any
    enum class Ending { normal, end_of_input, signal, input_failed } ending = Ending::normal;
};

const char* settle_name(Settle settle);
const char* input_name(StandardInput input);
std::string describe(const Step& step);
std::string describe(const Script& script);

}  // namespace soak
