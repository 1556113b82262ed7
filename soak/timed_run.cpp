#include "soak/timed_run.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "soak/generators.hpp"
#include "soak/random.hpp"
#include "soak/report_text.hpp"
#include "soak/results.hpp"
#include "soak/session_runner.hpp"

namespace soak {

namespace {

using Clock = std::chrono::steady_clock;

Result run_session(std::uint64_t seed) {
    Script script = make_script(seed);
    return result_of(script, run_script(script, false));
}

void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

std::uint64_t session_seed(std::uint64_t run_seed, std::uint64_t index) { return mix(run_seed + 0x51ed * index); }

[[noreturn]] void work(int job, int jobs, std::uint64_t run_seed, Clock::time_point deadline, int out) {
    collect_harness_failures();
    for (auto index = static_cast<std::uint64_t>(job); Clock::now() < deadline;
         index += static_cast<std::uint64_t>(jobs)) {
        write_all(out, encode(run_session(session_seed(run_seed, index))));
    }
    close(out);
    _exit(0);
}

}  // namespace

int timed_run(double budget_seconds, std::uint64_t run_seed, int jobs) {
    std::printf("soak: seed %s, budget %.0f s, %d jobs (replay the run with --seed %s)\n", hex(run_seed).c_str(),
                budget_seconds, jobs, hex(run_seed).c_str());
    std::fflush(stdout);
    auto started = Clock::now();
    auto deadline = started + std::chrono::milliseconds(static_cast<long long>(budget_seconds * 1000));
    std::vector<pid_t> workers;
    std::vector<pollfd> pipes;
    for (int job = 0; job < jobs; ++job) {
        int ends[2];
        // Close-on-exec, so no program of a session holds a worker's pipe open.
        if (pipe2(ends, O_CLOEXEC) != 0) {
            std::perror("pipe");
            return 2;
        }
        pid_t worker = fork();
        if (worker < 0) {
            std::perror("fork");
            return 2;
        }
        if (worker == 0) {
            close(ends[0]);
            for (const pollfd& other : pipes) close(other.fd);
            work(job, jobs, run_seed, deadline, ends[1]);
        }
        close(ends[1]);
        workers.push_back(worker);
        pipes.push_back({ends[0], POLLIN, 0});
    }

    std::vector<Result> results;
    std::vector<std::string> buffers(pipes.size());
    std::size_t open_pipes = pipes.size();
    auto next_progress = started + std::chrono::seconds(30);
    while (open_pipes > 0) {
        if (poll(pipes.data(), pipes.size(), 1000) < 0 && errno != EINTR) break;
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
            char chunk[65536];
            ssize_t got = read(pipes[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                buffers[i].append(chunk, static_cast<std::size_t>(got));
                for (Result& result : decode(buffers[i])) results.push_back(std::move(result));
            } else if (got == 0 || errno != EINTR) {
                close(pipes[i].fd);
                pipes[i].fd = -1;
                --open_pipes;
            }
        }
        if (Clock::now() >= next_progress) {
            auto failed = std::count_if(results.begin(), results.end(), [](const Result& r) { return r.failed; });
            std::printf("soak: %zu sessions so far, %ld failed\n", results.size(), static_cast<long>(failed));
            std::fflush(stdout);
            next_progress += std::chrono::seconds(30);
        }
    }
    bool workers_ok = true;
    for (pid_t worker : workers) {
        int status = 0;
        waitpid(worker, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) workers_ok = false;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    print_summary(results, run_seed, seconds);
    if (!workers_ok) std::printf("  a worker of the soak itself ended badly\n");
    bool any_failed = std::any_of(results.begin(), results.end(), [](const Result& r) { return r.failed; });
    return any_failed || !workers_ok || results.empty() ? 1 : 0;
}

}  // namespace soak
