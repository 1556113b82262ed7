// SPDX-License-Identifier: MIT
// A small program on the console library for the signal tests: it changes
// the terminal (keys wait unseen, a colour shows), says "ready" and waits
// for the key q, doing on the way what its first argument asks:
//
//   wait            nothing more
//   quiet           hides the cursor too, then nothing more
//   flood           hides the cursor too, then writes coloured lines
//                   without pause, so that a terminal that stops reading
//                   soon has its output queue full
//   before          installs a SIGUSR1 handler of its own before the library
//                   changes the terminal; the handler says which mode it finds
//   after           installs a SIGTERM handler (SA_SIGINFO) once the
//                   library's are in place, and says at exit whether it is
//                   still there
//   stopped-output  stops the terminal's output (tcflow TCOOFF), says so by
//                   setting VMIN to 2, and keeps writing, so every write waits
//   non-blocking    makes the terminal's file description non-blocking and
//                   writes many coloured lines, then "[all written]"
//   busy            reads nothing until SIGUSR2, so typed keys stay with
//                   the terminal; then says "[read: KEYS]" with the keys
//                   waiting by then
//   busy-hidden     the same wait for SIGUSR2, then reads a hidden entry
//                   and says "[hidden: N]" with the count of its characters
//   busy-no-echo    the same, the entry a line of std::cin read with the
//                   echo turned off at start, before the wait
//   job ARGS...     runs itself with ARGS as a job of a job-control parent:
//                   "[job PID]" once started, "[stopped]" when the job stops,
//                   and on SIGUSR1 "[fg]" as it continues the job; when the
//                   job ends, "[left for the shell: N]" with the count of
//                   typed bytes the shell would read next
//
// Core files are off: several of the signals the tests send would dump one.
#include <console/console.hpp>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

void say(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t written = write(STDOUT_FILENO, text, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

void own_handler(int) {
    int saved_errno = errno;
    termios mode{};
    tcgetattr(STDIN_FILENO, &mode);
    say((mode.c_lflag & ICANON) ? "[own handler: line mode]" : "[own handler: keys mode]");
    errno = saved_errno;
}

void own_info_handler(int, siginfo_t*, void*) { say("[own handler]"); }

void report_after_handler() {
    struct sigaction current {};
    sigaction(SIGTERM, nullptr, &current);
    bool kept = (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == own_info_handler;
    say(kept ? "[after handler kept]" : "[after handler lost]");
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void install_with_info(int signal_number, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// Waits in poll, with the terminal as the library leaves it between reads
// (so Ctrl+Z still stops), until q or the end of the input.
void wait_for_q() {
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, -1) < 0) continue;
        int key = console::read_key();
        if (key == 'q' || key < 0) return;
    }
}

// Keys the program never read and a shell would read next: taken without
// waiting, the mode put back afterwards.
std::size_t typed_bytes_left() {
    termios found{};
    if (tcgetattr(STDIN_FILENO, &found) != 0) return 0;
    termios at_once = found;
    at_once.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    at_once.c_cc[VMIN] = 0;
    at_once.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &at_once);
    std::size_t count = 0;
    char bytes[256];
    for (ssize_t got; (got = read(STDIN_FILENO, bytes, sizeof bytes)) > 0;) count += static_cast<std::size_t>(got);
    tcsetattr(STDIN_FILENO, TCSANOW, &found);
    return count;
}

sigset_t usr2_only() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR2);
    return set;
}

// Blocked from the start, so that one sent early waits for sigwait.
void hold_usr2() {
    sigset_t set = usr2_only();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void wait_for_usr2() {
    sigset_t set = usr2_only();
    int signal_number = 0;
    sigwait(&set, &signal_number);
}

void say_keys_waiting() {
    std::string keys;
    while (console::key_waiting()) {
        int key = console::read_key();
        if (key < 0) break;
        keys += static_cast<char>(key);
    }
    say(("[read: " + keys + "]").c_str());
}

[[noreturn]] void end_as(int status) {
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

// As a job-control shell runs a job: in a process group of its own, in the
// terminal's foreground; the terminal taken back while the job is stopped,
// its mode left as the job left it.
int run_as_job(char** job_argv) {
    signal(SIGTTOU, SIG_IGN);
    sigset_t resume;
    sigemptyset(&resume);
    sigaddset(&resume, SIGUSR1);
    sigprocmask(SIG_BLOCK, &resume, nullptr);
    pid_t job = fork();
    if (job < 0) return 126;
    if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpgrp());
        signal(SIGTTOU, SIG_DFL);
        sigprocmask(SIG_UNBLOCK, &resume, nullptr);
        execv("/proc/self/exe", job_argv);
        _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    say(("[job " + std::to_string(job) + "]").c_str());
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            return 126;
        }
        if (!WIFSTOPPED(status)) {
            tcsetpgrp(STDIN_FILENO, getpgrp());
            say(("[left for the shell: " + std::to_string(typed_bytes_left()) + "]").c_str());
            end_as(status);
        }
        tcsetpgrp(STDIN_FILENO, getpgrp());
        say("[stopped]");
        int signal_number = 0;
        sigwait(&resume, &signal_number);
        say("[fg]");
        tcsetpgrp(STDIN_FILENO, job);
        kill(-job, SIGCONT);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "wait";
    if (what == "job") return run_as_job(argv + 1);
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);

    if (what == "before") install(SIGUSR1, own_handler);
    if (what == "busy" || what == "busy-hidden" || what == "busy-no-echo") hold_usr2();
    // Registered before the library's own, so it runs after the library
    // has put the terminal back.
    if (what == "after") std::atexit(report_after_handler);
    console::attach_standard_streams();
    console::key_waiting();  // from here on keys wait unseen
    if (what == "after") install_with_info(SIGTERM, own_info_handler);
    console::set_text_color(12);
    if (what == "quiet" || what == "flood") console::set_cursor_shape(0);
    std::cout << "ready" << std::flush;

    for (int line = 0; what == "flood"; ++line) {
        console::set_text_color(9 + line % 6);
        std::cout << "\nflood " << line << std::flush;
    }

    if (what == "stopped-output") {
        tcflow(STDOUT_FILENO, TCOOFF);
        // Nothing written can show now: VMIN 2 tells the test instead.
        termios mode{};
        tcgetattr(STDIN_FILENO, &mode);
        mode.c_cc[VMIN] = 2;
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        for (;;) std::cout << "held back\n" << std::flush;
    }
    if (what == "non-blocking") {
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
        for (int line = 0; line < 2000; ++line) {
            console::set_text_color(9 + line % 6);
            std::cout << "\nline " << line;
        }
        console::set_text_color(7);
        std::cout << "\n[all written]" << std::flush;
        if (!std::cout) return 3;
    }
    if (what == "busy") {
        wait_for_usr2();
        say_keys_waiting();
    }
    if (what == "busy-hidden" || what == "busy-no-echo") {
        if (what == "busy-no-echo") console::set_input_mode(console::processed_input | console::line_input);
        wait_for_usr2();
        std::string entry;
        if (what == "busy-hidden") {
            entry = console::read_hidden("PIN: ");
        } else {
            std::cout << "PIN: " << std::flush;
            std::getline(std::cin, entry);
        }
        std::cout << "[hidden: " << entry.size() << "]" << std::flush;
    }
    wait_for_q();
    console::set_text_color(7);
    return 0;
}
