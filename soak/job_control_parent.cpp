// SPDX-License-Identifier: MIT
#include "soak/job_control_parent.hpp"

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/posix/write_waiting.hpp"
#include "soak/program_texts.hpp"

namespace soak {

namespace {

// Notes wait for a terminal made non-blocking; one is never written while
// the soak holds the output stopped.
void say(const std::string& text) { console::posix::write_waiting(STDOUT_FILENO, text); }

[[noreturn]] void end_as(int wait_status) {
    if (WIFSIGNALED(wait_status)) {
        int signal_number = WTERMSIG(wait_status);
        std::signal(signal_number, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal_number);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        // kill(), not raise(): the C library's raise refuses the signals it
        // keeps for itself (32 and 33), which end a process all the same.
        kill(getpid(), signal_number);
        _exit(128 + signal_number);
    }
    _exit(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 125);
}

// In the job: its own process group in the terminal's foreground, then the
// program once the parent has made it so too.
[[noreturn]] void become_job(char** program_argv, int go) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    char byte;
    while (read(go, &byte, 1) < 0 && errno == EINTR) {}
    close(go);
    std::signal(SIGTTOU, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(program_argv[0], program_argv);
    _exit(127);
}

bool job_known_stopped = false;  // the last news of the job: it stopped

// The job has changed state: stopped, it leaves the foreground to this
// parent; ended, so does this parent.
void on_child(pid_t job) {
    int status = 0;
    pid_t changed;
    while ((changed = waitpid(job, &status, WNOHANG | WUNTRACED)) < 0 && errno == EINTR) {}
    if (changed <= 0) return;
    if (!WIFSTOPPED(status)) end_as(status);
    job_known_stopped = true;
    tcsetpgrp(STDIN_FILENO, getpgrp());
    say("\n" + job_stopped + "\n");
}

// As a shell does: fg continues the job only if it knows it stopped; a
// job that still runs (bg just before) gets the terminal without a signal.
void on_command(int signal_number, pid_t job) {
    if (signal_number == SIGUSR1) {
        say(job_resumed + "\n");
        tcsetpgrp(STDIN_FILENO, job);
        if (job_known_stopped) kill(-job, SIGCONT);
        job_known_stopped = false;
    } else if (signal_number == SIGUSR2) {
        say(job_backgrounded + "\n");
        kill(-job, SIGCONT);
        job_known_stopped = false;
    } else if (signal_number == command_non_blocking()) {
        int status_flags = fcntl(STDIN_FILENO, F_GETFL);
        if (status_flags >= 0) fcntl(STDIN_FILENO, F_SETFL, status_flags | O_NONBLOCK);
        say(terminal_non_blocking + "\n");
    } else if (signal_number == command_stop_output()) {
        say(output_stopped + "\n");
        tcflow(STDIN_FILENO, TCOOFF);
    } else if (signal_number == command_resume_output()) {
        tcflow(STDIN_FILENO, TCOON);
        say(output_resumed + "\n");
    }
}

}  // namespace

int run_job_control(char** program_argv) {
    std::signal(SIGTTOU, SIG_IGN);  // to take the foreground back, and tcflow, from the background
    sigset_t events;
    sigemptyset(&events);
    for (int signal_number :
         {SIGCHLD, SIGUSR1, SIGUSR2, command_non_blocking(), command_stop_output(), command_resume_output()}) {
        sigaddset(&events, signal_number);
    }
    sigprocmask(SIG_BLOCK, &events, nullptr);
    int go[2];
    if (pipe(go) != 0) return 126;

    pid_t job = fork();
    if (job < 0) return 126;
    if (job == 0) {
        close(go[1]);
        become_job(program_argv, go[0]);
    }
    close(go[0]);
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    // Said before the job can write anything, so the soak reads it first.
    say(job_started + std::to_string(job) + "]\n");
    close(go[1]);

    for (;;) {
        int signal_number = sigwaitinfo(&events, nullptr);
        if (signal_number == SIGCHLD) {
            on_child(job);
        } else if (signal_number > 0) {
            on_command(signal_number, job);
        }
    }
}

}  // namespace soak
