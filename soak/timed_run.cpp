// SPDX-License-Identifier: MIT
#include "soak/timed_run.hpp"

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/posix/write_waiting.hpp"
#include "soak/generators.hpp"
#include "soak/random.hpp"
#include "soak/report_text.hpp"
#include "soak/results.hpp"
#include "soak/session_runner.hpp"

namespace soak {

namespace {

using Clock = std::chrono::steady_clock;

// The longest a worker's last session may run past the budget: its own
// bound, and then some for ending it.
constexpr auto worker_grace = std::chrono::milliseconds(session_limit_ms + 2 * exit_timeout_ms);

Result run_session(std::uint64_t seed) {
    Script script = make_script(seed);
    return result_of(script, run_script(script, false));
}

// Depends on the run's seed and the index alone, so session 7 gets the same seed however many
// workers share the run.
std::uint64_t session_seed(std::uint64_t run_seed, std::uint64_t index) { return mix(run_seed + 0x51ed * index); }

// Worker `job` takes every `jobs`-th index from its own number on: with 3 jobs, worker 1 runs 1,
// 4, 7 and so on, and no two workers share an index. The deadline is looked at only between
// sessions, so the last one may run past it.
[[noreturn]] void work(int job, int jobs, std::uint64_t run_seed, Clock::time_point deadline, int out) {
    collect_harness_failures();
    for (auto index = static_cast<std::uint64_t>(job); Clock::now() < deadline;
         index += static_cast<std::uint64_t>(jobs)) {
        console::posix::write_waiting(out, encode(run_session(session_seed(run_seed, index))));
    }
    close(out);
    // Leaves without the exit handlers and stdio buffers copied from the parent by fork.
    _exit(0);
}

}  // namespace

// Forks the workers, gathers their encoded results over one pipe each until every pipe is closed,
// then reaps them and prints the summary. Returns 2 when a pipe or a worker cannot be made.
int timed_run(double budget_seconds, std::uint64_t run_seed, int jobs) {
    std::printf("soak: seed %s, budget %.0f s, %d jobs (replay the run with --seed %s)\n", hex(run_seed).c_str(),
                budget_seconds, jobs, hex(run_seed).c_str());
    // Flushed before the forks, so no worker inherits a copy of the line still in its buffer.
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
            // Close-on-exec does nothing at a fork, so the read ends of earlier workers' pipes are
            // closed by hand.
            for (const pollfd& other : pipes) close(other.fd);
            work(job, jobs, run_seed, deadline, ends[1]);
        }
        // While the parent held this write end too, the pipe would never report its end and the
        // loop below would not finish.
        close(ends[1]);
        workers.push_back(worker);
        pipes.push_back({ends[0], POLLIN, 0});
    }

    Summary summary;
    std::vector<std::string> buffers(pipes.size());
    std::size_t open_pipes = pipes.size();
    auto next_progress = started + std::chrono::seconds(30);
    while (open_pipes > 0) {
        // The one-second timeout lets the checks for hung workers and progress run even when no
        // result arrives.
        if (poll(pipes.data(), pipes.size(), 1000) < 0 && errno != EINTR) break;
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            // A closed pipe keeps its place with fd -1, which poll skips, so index i still names
            // the same worker and buffer.
            if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
            char chunk[65536];
            ssize_t got = read(pipes[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                // A pipe keeps no message boundaries: a read may stop in the middle of a result,
                // so bytes gather per worker before decoding.
                buffers[i].append(chunk, static_cast<std::size_t>(got));
                for (Result& result : decode(buffers[i])) add(summary, std::move(result));
            } else if (got == 0 || errno != EINTR) {
                close(pipes[i].fd);
                pipes[i].fd = -1;
                --open_pipes;
            }
        }
        if (Clock::now() > deadline + worker_grace) {
            // A worker past its last session's every bound: the soak itself hangs there.
            for (std::size_t i = 0; i < pipes.size(); ++i) {
                if (pipes[i].fd < 0) continue;
                std::printf(
                    "soak: worker %zu still busy %lld s past the budget: killed\n", i,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(worker_grace).count()));
                kill(workers[i], SIGKILL);
                close(pipes[i].fd);
                pipes[i].fd = -1;
                --open_pipes;
            }
        }
        if (Clock::now() >= next_progress) {
            std::printf("soak: %d sessions so far, %d failed\n", summary.sessions, summary.failed);
            std::fflush(stdout);
            // Counted from the last mark and not from now, so a late line does not shift those
            // after it.
            next_progress += std::chrono::seconds(30);
        }
    }
    bool workers_ok = true;
    for (pid_t worker : workers) {
        int status = 0;
        waitpid(worker, &status, 0);
        // A worker killed above ended by a signal, not by exiting, so it counts as bad here.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) workers_ok = false;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    print_summary(summary, run_seed, seconds);
    if (!workers_ok) std::printf("  a worker of the soak itself ended badly\n");
    // A run with no sessions also gives 1, as with a budget of 0: nothing was tested, so it cannot
    // pass.
    return summary.failed > 0 || !workers_ok || summary.sessions == 0 ? 1 : 0;
}

}  // namespace soak
