// SPDX-License-Identifier: MIT
// A small program on the console library for the lending tests: in its
// colours, with its cursor hidden, it reads a login, then lends the
// terminal to a child of its own (itself, run as "child NAME") in the way
// its first argument asks, then reads a line again and ends:
//
//   nested    a child, a lending inside the lending with a child of its
//             own, then a child again once the inner lending ended
//   drawing   the window drawn in a colour of its own while lent, then a
//             child
//   hidden    a child, then a hidden entry read while lent, then a child
//   raw       a child that leaves the terminal raw, without echo, and dies
//
// A child says which mode it finds ("[NAME: echo line]" where the terminal
// echoes and edits lines itself), then reads one line the terminal edits
// and says it back ("[NAME read: LINE]"). After the lending the program
// shows "[got: LINE]" for the line it read last.
#include <console/console.hpp>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

int child(const std::string& name, bool leave_raw) {
    termios mode{};
    tcgetattr(STDIN_FILENO, &mode);
    std::printf("[%s: %s %s]\n", name.c_str(), (mode.c_lflag & ECHO) ? "echo" : "no-echo",
                (mode.c_lflag & ICANON) ? "line" : "keys");
    std::fflush(stdout);
    if (leave_raw) {
        cfmakeraw(&mode);
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        raise(SIGKILL);
    }
    char line[256] = {};
    if (std::fgets(line, sizeof line, stdin) == nullptr) return 1;
    line[std::strcspn(line, "\r\n")] = '\0';
    std::printf("[%s read: %s]\n", name.c_str(), line);
    return 0;
}

// Runs itself as a child and waits for it, as a program runs another.
void run_child(const char* name, const char* how = "child") {
    char self[] = "/proc/self/exe";
    char* arguments[] = {self, const_cast<char*>(how), const_cast<char*>(name), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self, nullptr, nullptr, arguments, environ) != 0) return;
    int status = 0;
    waitpid(pid, &status, 0);
}

std::string read_line(const char* prompt) {
    std::cout << prompt << std::flush;
    std::string line;
    std::getline(std::cin, line);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "nested";
    if (what == "child" || what == "raw-child") return child(argc > 2 ? argv[2] : "child", what == "raw-child");
    console::attach_standard_streams();
    console::set_text_color(12);
    console::set_cursor_shape(0);
    read_line("LOGIN: ");
    if (what == "nested") {
        console::TerminalLent outer;
        run_child("outer");
        {
            console::TerminalLent inner;
            run_child("inner");
        }
        run_child("after-inner");
    } else if (what == "drawing") {
        console::clear_window();
        console::TerminalLent lent;
        console::set_text_color(14);
        console::put_string("DRAWN WHILE LENT");
        run_child("after-drawing");
    } else if (what == "hidden") {
        console::TerminalLent lent;
        run_child("before-entry");
        const std::string entry = console::read_hidden("PIN: ");
        std::cout << "[entry of " << entry.size() << "]" << std::endl;
        run_child("after-entry");
    } else if (what == "raw") {
        console::TerminalLent lent;
        run_child("dying", "raw-child");
    }
    const std::string line = read_line("AGAIN: ");
    std::cout << "[got: " << line << "]" << std::endl;
    return 0;
}
