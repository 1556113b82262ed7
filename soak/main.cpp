// SPDX-License-Identifier: MIT
// A bounded soak of the programs at a terminal (the registry, the console
// demo, and a lending program of the soak's own): as many short sessions as a
// time budget allows, each on a pseudo-terminal of its own and each drawn
// from a seed, mixing what people do to a program at a terminal with what
// happens to it there: odd keys, lines far too long, bytes that are not
// UTF-8, secrets typed ahead of their prompts, Ctrl+D, every signal that
// ends a process, output stopped or left unread, a non-blocking terminal,
// Ctrl+Z, bg, fg, a standard input that is not the terminal, and the
// terminal lent to children (nested, drawn on, read from) that leave it
// raw, in colour or with its cursor hidden.
//
//   soak [SECONDS] [--seed N] [--jobs N] [--registry PATH] [--demo PATH] [--lender PATH]
//   soak --replay SESSION_SEED      one session again, with its script and output
//   soak --job-control PROGRAM      (the soak's own job-control parent)
//
// The files beside this one, by concern: script (a session's steps),
// generators (scripts from seeds), session and session_runner (taking the
// steps), job_control (stops, bg and fg), terminal_faults (output stopped,
// O_NONBLOCK), reading_held (the terminal's output left unread a while),
// standard_input (an input closed, a directory, /dev/null, a pipe that
// ends), lender (the lending program), lending_script and lending (its
// sessions' scripts and the steps only they take), checks (what must hold after each session),
// job_control_parent (the second program mode), timed_run and results (the
// workers and the summary), replay. Ordinary writes go through the
// library's one write loop, console/posix/write_waiting.hpp.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "soak/job_control_parent.hpp"
#include "soak/random.hpp"
#include "soak/replay.hpp"
#include "soak/session_runner.hpp"
#include "soak/timed_run.hpp"

namespace {

std::optional<std::uint64_t> parse_number(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

int usage() {
    std::fprintf(stderr,
                 "usage: soak [SECONDS] [--seed N] [--jobs N] [--registry PATH] [--demo PATH] [--lender PATH]\n"
                 "       soak --replay SESSION_SEED [--registry PATH] [--demo PATH] [--lender PATH]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--job-control") == 0) return soak::run_job_control(argv + 2);

    double budget = 120;
    std::optional<std::uint64_t> seed;
    std::optional<std::uint64_t> replayed;
    int jobs = 2;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (word == "--seed" || word == "--replay" || word == "--jobs" || word == "--registry" || word == "--demo" ||
            word == "--lender") {
            if (value == nullptr) return usage();
            ++i;
            if (word == "--registry") {
                soak::registry_program = value;
            } else if (word == "--demo") {
                soak::demo_program = value;
            } else if (word == "--lender") {
                soak::lender_program = value;
            } else {
                std::optional<std::uint64_t> number = parse_number(value);
                if (!number) return usage();
                if (word == "--seed") seed = number;
                if (word == "--replay") replayed = number;
                if (word == "--jobs") jobs = static_cast<int>(std::clamp<std::uint64_t>(*number, 1, 16));
            }
        } else if (std::optional<std::uint64_t> seconds = parse_number(argv[i]); seconds && *seconds > 0) {
            budget = static_cast<double>(*seconds);
        } else {
            return usage();
        }
    }

    // A program killed by SIGQUIT or SIGABRT leaves no core file behind.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // A worker whose reader has gone must not die writing to it.
    std::signal(SIGPIPE, SIG_IGN);

    if (replayed) return soak::replay(*replayed);
    if (!seed) {
        seed = soak::mix(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (static_cast<std::uint64_t>(getpid()) << 32));
    }
    return soak::timed_run(budget, *seed, jobs);
}
