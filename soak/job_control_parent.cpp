#include "soak/job_control_parent.hpp"

#include <cerrno>
#include <csignal>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "soak/program_texts.hpp"

namespace soak {

namespace {

void say(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

[[noreturn]] void end_as(int wait_status) {
    if (WIFSIGNALED(wait_status)) {
        int signal_number = WTERMSIG(wait_status);
        std::signal(signal_number, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal_number);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(signal_number);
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
    while (read(go, &byte, 1) < 0 && errno == EINTR) {
    }
    close(go);
    std::signal(SIGTTOU, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(program_argv[0], program_argv);
    _exit(127);
}

}  // namespace

int run_job_control(char** program_argv) {
    std::signal(SIGTTOU, SIG_IGN);  // to take the foreground back from the background
    sigset_t resume;
    sigemptyset(&resume);
    sigaddset(&resume, SIGUSR1);
    sigprocmask(SIG_BLOCK, &resume, nullptr);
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
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            return 126;
        }
        if (!WIFSTOPPED(status)) end_as(status);
        tcsetpgrp(STDIN_FILENO, getpgrp());
        say("\n" + job_stopped + "\n");
        int signal_number = 0;
        sigwait(&resume, &signal_number);
        say(job_resumed + "\n");
        tcsetpgrp(STDIN_FILENO, job);
        kill(-job, SIGCONT);
    }
}

}  // namespace soak
