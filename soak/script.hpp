#pragma once

// A session's script: the steps the soak takes against one program at one
// pseudo-terminal, what it expects at the end, and what the session tried.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace soak {

// What a session tried, for the end-of-run summary.
enum Tag : unsigned {
    tag_sigint = 1u << 0,
    tag_ctrl_c = 1u << 1,
    tag_sigterm = 1u << 2,
    tag_sighup = 1u << 3,
    tag_sigpipe = 1u << 4,
    tag_at_start = 1u << 5,
    tag_stop_typed = 1u << 6,
    tag_stop_sent = 1u << 7,
    tag_stop_orphan = 1u << 8,
    tag_resize = 1u << 9,
    tag_over_long = 1u << 10,
    tag_invalid_utf8 = 1u << 11,
    tag_end_of_input = 1u << 12,
    tag_control_key = 1u << 13,
};

struct TagInfo {
    unsigned tag;
    const char* group;  // the first of a group names it, the others ""
    const char* name;
};

inline constexpr TagInfo tag_infos[] = {
    {tag_sigint, "signals", "SIGINT sent"},
    {tag_ctrl_c, "", "Ctrl+C typed"},
    {tag_sigterm, "", "SIGTERM"},
    {tag_sighup, "", "SIGHUP"},
    {tag_sigpipe, "", "SIGPIPE"},
    {tag_at_start, "", "a signal before the first prompt"},
    {tag_stop_typed, "stops", "Ctrl+Z typed, then fg"},
    {tag_stop_sent, "", "SIGTSTP at a random moment, then fg"},
    {tag_stop_orphan, "", "Ctrl+Z with no job control"},
    {tag_resize, "", "window resized"},
    {tag_control_key, "", "Ctrl+C or Ctrl+Z read as a key"},
    {tag_over_long, "bad input", "over-long line"},
    {tag_invalid_utf8, "", "invalid UTF-8"},
    {tag_end_of_input, "", "end of input (Ctrl+D)"},
};

unsigned tag_for_signal(int signal_number);

enum class Target { registry, demo };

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
    enum class Kind { show, type, sleep, signal, stop, orphan_stop, settle, resize, end } kind = Kind::end;
    std::string text;  // show: what must appear next; type: the keys
    int value = 0;     // sleep: ms; signal: its number; stop: 1 if typed; resize: columns
    int rows = 0;      // resize
    Settle settle = Settle::none;
};

struct Script {
    std::uint64_t seed = 0;
    Target target = Target::registry;
    bool job_control = false;  // run as a job of a job-control parent
    bool utf8_locale = true;   // LANG=C.UTF-8, else the C locale
    std::vector<Step> steps;
    test_support::ExitStatus expected;
    std::vector<std::string> secrets;  // typed at hidden prompts
    unsigned tags = 0;
    enum class Ending { normal, end_of_input, signal } ending = Ending::normal;
};

const char* settle_name(Settle settle);
std::string describe(const Step& step);
std::string describe(const Script& script);

}  // namespace soak
