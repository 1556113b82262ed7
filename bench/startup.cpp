// SPDX-License-Identifier: MIT
// Start-up: the time from starting a program to its first prompt, and its
// peak memory: on a piped standard output the registry beside floor_menu;
// given NCURSES_MENU, on a pseudo-terminal the registry beside it.
//
//   startup REGISTRY FLOOR_MENU [NCURSES_MENU [RUNS]]
//
// Each program is started RUNS times (default 30). The clock runs from just
// before fork to the moment the whole prompt has been read; then wait4
// gives its peak resident memory. The median time and the largest peak are
// shown.
//
// Piped: both standard streams on pipes; after the prompt the input is
// closed and the program ends at the end of its input.
// On a pseudo-terminal (80 x 25, TERM xterm-256color, a UTF-8 locale, the
// master drained): the registry draws its menu in colour and ncurses_menu
// the same screen with ncurses; the prompt is taken as read once its last
// word has arrived. Then Ctrl+D ends the registry's input, and ncurses_menu
// ends by itself.
#include "bench/table.hpp"
#include "tests/support/registry_texts.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// As a pipe under the C locale gets it.
const std::string prompt = registry_texts::utf8(registry_texts::main_prompt);

struct Run {
    double seconds_to_prompt = 0;
    long peak_kib = 0;
    std::string first_screen;  // everything up to the prompt's end
};

void read_until_closed(int fd) {
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0 || (got < 0 && errno == EINTR)) continue;
        return;
    }
}

Run run_once(const char* program) {
    int input[2];
    int output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::close(input[0]);
        ::close(input[1]);
        ::close(output[0]);
        ::close(output[1]);
        ::execl(program, program, static_cast<char*>(nullptr));
        std::perror(program);
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);

    Run run;
    char chunk[4096];
    while (run.first_screen.find(prompt) == std::string::npos) {
        const ssize_t got = ::read(output[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            std::fprintf(stderr, "startup: %s ended before its prompt\n", program);
            std::exit(1);
        }
        run.first_screen.append(chunk, static_cast<std::size_t>(got));
    }
    run.seconds_to_prompt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    ::close(input[1]);
    read_until_closed(output[0]);
    ::close(output[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.peak_kib = usage.ru_maxrss;
    return run;
}

// ---- On a pseudo-terminal ------------------------------------------------------

// The prompt's last word, which arrives in one piece on both sides whatever
// moves and colours come before it.
const std::string prompt_end = "CONFIRMAR:";

[[noreturn]] void exec_on_terminal(int slave, const char* program) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    if (slave > STDERR_FILENO) ::close(slave);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::execl(program, program, static_cast<char*>(nullptr));
    std::perror(program);
    ::_exit(127);
}

// Whatever the master has within `timeout_ms`, appended; false once no
// slave is left open (or nothing came in time).
bool read_master(int master, std::string& seen, int timeout_ms) {
    pollfd waiting{master, POLLIN, 0};
    if (::poll(&waiting, 1, timeout_ms) <= 0) return false;
    char chunk[4096];
    const ssize_t got = ::read(master, chunk, sizeof chunk);
    if (got > 0) seen.append(chunk, static_cast<std::size_t>(got));
    return got > 0 || (got < 0 && errno == EINTR);
}

// Waits a few seconds for the child to end, else ends it; its peak memory.
long peak_kib_when_ended(pid_t child, const char* program) {
    int status = 0;
    rusage usage{};
    for (int tries = 0; tries < 500; ++tries) {
        if (::wait4(child, &status, WNOHANG, &usage) == child) return usage.ru_maxrss;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "startup: %s did not end after its prompt; killed\n", program);
    ::kill(child, SIGKILL);
    ::wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

Run run_once_on_terminal(const char* program) {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(master);
        exec_on_terminal(slave, program);
    }
    ::close(slave);

    Run run;
    while (run.first_screen.find(prompt_end) == std::string::npos) {
        if (!read_master(master, run.first_screen, 10000)) {
            std::fprintf(stderr, "startup: %s ended before its prompt on the pseudo-terminal\n", program);
            std::exit(1);
        }
    }
    run.seconds_to_prompt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const char end_of_input = 4;  // Ctrl+D on an empty line
    if (::write(master, &end_of_input, 1) != 1) std::perror("startup: write");
    std::string rest;
    while (read_master(master, rest, 10000)) rest.clear();
    ::close(master);
    run.peak_kib = peak_kib_when_ended(child, program);
    return run;
}

// ---- Summaries -----------------------------------------------------------------

struct Summary {
    double median_seconds;
    long peak_kib;
    std::string first_screen;
};

Summary measure(const char* program, int runs, Run (*run_once_on)(const char*) = run_once) {
    std::vector<double> times;
    Summary summary{0, 0, {}};
    for (int i = 0; i < runs; ++i) {
        Run run = run_once_on(program);
        times.push_back(run.seconds_to_prompt);
        summary.peak_kib = std::max(summary.peak_kib, run.peak_kib);
        summary.first_screen = std::move(run.first_screen);
    }
    std::sort(times.begin(), times.end());
    summary.median_seconds = times[times.size() / 2];
    return summary;
}

// The registry and ncurses_menu on a pseudo-terminal: ncurses in the floor
// column, the ratio ncurses' cost over the registry's.
void beside_ncurses(const char* registry_program, const char* ncurses_menu, int runs) {
    measure(registry_program, 3, run_once_on_terminal);
    measure(ncurses_menu, 3, run_once_on_terminal);
    const Summary registry = measure(registry_program, runs, run_once_on_terminal);
    const Summary peer = measure(ncurses_menu, runs, run_once_on_terminal);
    bench::print_row("start-up on a pty: to the menu's prompt (median of " + std::to_string(runs) + ")",
                     bench::duration(registry.median_seconds * 1e9),
                     "ncurses " + bench::duration(peer.median_seconds * 1e9),
                     peer.median_seconds / registry.median_seconds);
    bench::print_row("start-up on a pty: peak memory (max RSS)", bench::with_unit(registry.peak_kib, "KiB"),
                     "ncurses " + bench::with_unit(peer.peak_kib, "KiB"),
                     static_cast<double>(peer.peak_kib) / registry.peak_kib);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup REGISTRY FLOOR_MENU [NCURSES_MENU [RUNS]]\n");
        return 2;
    }
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 30;
    measure(argv[1], 3);  // both programs and their libraries into the page cache
    measure(argv[2], 3);
    const Summary registry = measure(argv[1], runs);
    const Summary floor = measure(argv[2], runs);
    if (registry.first_screen != floor.first_screen)
        std::fprintf(stderr, "startup: floor_menu's first screen differs from the registry's\n");

    bench::print_row("start-up: to the first prompt, piped (median of " + std::to_string(runs) + ")",
                     bench::duration(registry.median_seconds * 1e9), bench::duration(floor.median_seconds * 1e9),
                     floor.median_seconds / registry.median_seconds);
    bench::print_row("start-up: peak memory (max RSS)", bench::with_unit(registry.peak_kib, "KiB"),
                     bench::with_unit(floor.peak_kib, "KiB"), static_cast<double>(floor.peak_kib) / registry.peak_kib);
    if (argc > 3) beside_ncurses(argv[1], argv[3], runs);
    return 0;
}
