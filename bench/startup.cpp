// Start-up: the time from starting a program to its first prompt on a piped
// standard output, and its peak memory, for the registry beside floor_menu.
//
//   startup REGISTRY FLOOR_MENU [RUNS]
//
// Each program is started RUNS times (default 30) with both standard
// streams on pipes. The clock runs from just before fork to the moment the
// whole prompt has been read; then the input is closed, the program ends at
// the end of its input, and wait4 gives its peak resident memory. The median time and the largest peak are shown.
#include "bench/table.hpp"
#include "tests/support/registry_texts.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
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

struct Summary {
    double median_seconds;
    long peak_kib;
    std::string first_screen;
};

Summary measure(const char* program, int runs) {
    std::vector<double> times;
    Summary summary{0, 0, {}};
    for (int i = 0; i < runs; ++i) {
        Run run = run_once(program);
        times.push_back(run.seconds_to_prompt);
        summary.peak_kib = std::max(summary.peak_kib, run.peak_kib);
        summary.first_screen = std::move(run.first_screen);
    }
    std::sort(times.begin(), times.end());
    summary.median_seconds = times[times.size() / 2];
    return summary;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup REGISTRY FLOOR_MENU [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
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
    return 0;
}
