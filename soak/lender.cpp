// SPDX-License-Identifier: MIT
// The soak's lending program, soak-lender: on the console library, in its
// own colours and with its cursor hidden, it takes its arguments one by one
// as a plan the soak drew from a session's seed:
//
//   (            lend the terminal (console::TerminalLent), nested or not
//   )            the innermost lending ends
//   child:N:M:D  run child N of its own and wait for it (see below)
//   line:N       a line read with std::cin at the prompt "LINE N: "
//   hidden:N     a hidden entry read with read_hidden at "PIN N: "
//   draw:K       the window drawn K times over, in colours of its own
//
// Child N is this program again ("soak-lender child N M D"), without the
// library: it says "[child N: ready]", reads one line the terminal edits,
// says "[child N read: LINE]", then leaves the terminal as M asks (r: raw,
// c: in colour, u: its cursor hidden; "-": as it is) and ends as D asks
// (xS: exit status S, kS: killed by signal S). It dies with its parent, so
// that a fatal signal sent to the lender leaves no reader at the terminal.
#include <console/console.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

extern char** environ;

namespace {

void leave_terminal(const std::string& mess) {
    for (char how : mess) {
        if (how == 'r') {
            termios mode{};
            tcgetattr(STDIN_FILENO, &mode);
            cfmakeraw(&mode);
            tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        } else if (how == 'c') {
            std::fputs("\x1b[1;33;44m", stdout);
        } else if (how == 'u') {
            std::fputs("\x1b[?25l", stdout);
        }
    }
    std::fflush(stdout);
}

[[noreturn]] void end_as(const std::string& death) {
    int number = std::atoi(death.c_str() + 1);
    if (death[0] == 'k') {
        std::signal(number, SIG_DFL);
        kill(getpid(), number);
    }
    std::_Exit(number);
}

int child(const std::string& number, const std::string& mess, const std::string& death) {
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    std::printf("[child %s: ready]\n", number.c_str());
    std::fflush(stdout);
    char line[256] = {};
    if (std::fgets(line, sizeof line, stdin) == nullptr) return 1;
    line[std::strcspn(line, "\r\n")] = '\0';
    std::printf("[child %s read: %s]\n", number.c_str(), line);
    std::fflush(stdout);
    leave_terminal(mess);
    end_as(death);
}

// Runs itself as the child the word describes and waits for it, as a
// program runs another on its terminal.
void run_child(const std::string& word) {
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        std::size_t colon = word.find(':', at);
        parts.push_back(word.substr(at, colon - at));
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    if (parts.size() != 4) return;
    char self[] = "/proc/self/exe";
    char how[] = "child";
    char* arguments[] = {self, how, parts[1].data(), parts[2].data(), parts[3].data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self, nullptr, nullptr, arguments, environ) != 0) return;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

// Everything the lender shows goes through the window, at the library's
// cursor: text written by std::cout goes in at the console's cursor and
// leaves the library's where it was, so that a prompt written next would
// land over it. Each prompt and note starts a row of its own, cleared, at
// column 1 of the window (80 columns, whatever the terminal's width), where
// none of them reaches the right edge: the soak looks for each prompt at
// the start of a row of the screen.
void start_row() {
    if (console::cursor_column() == 1) {
        console::clear_to_end_of_line();
        return;
    }
    console::TextInfo info{};
    console::get_text_info(info);
    if (console::cursor_row() < info.window_height) {
        console::move_cursor(1, console::cursor_row() + 1);
    } else {
        // On the bottom row the window moves up one row, as output that
        // passes its bottom would scroll it.
        console::move_cursor(1, 1);
        console::delete_line();
        console::move_cursor(1, info.window_height);
    }
    console::clear_to_end_of_line();
}

void show_row(const std::string& text) {
    start_row();
    console::put_string(text.c_str());
}

// The line's echo follows the prompt on its row (std::cin echoes at the
// console's cursor, which the prompt's write left there).
void read_line(const std::string& number) {
    show_row("LINE " + number + ": ");
    std::string line;
    std::getline(std::cin, line);
    show_row("[line " + number + ": " + std::to_string(line.size()) + " bytes]");
}

void read_hidden(const std::string& number) {
    start_row();
    const std::string prompt = "PIN " + number + ": ";
    const std::string entry = console::read_hidden(prompt.c_str());
    show_row("[pin " + number + ": " + std::to_string(entry.size()) + " bytes]");
}

// Whole rows of text in changing colours, so that every drawing differs
// from the last and is written out in full.
void draw(int times) {
    for (int time = 0; time < times; ++time) {
        console::set_text_color(1 + time % 14);
        console::set_text_background(time % 7);
        for (int row = 1; row <= 10; ++row) {
            console::move_cursor(1, row);
            console::put_string(time % 2 == 0 ? "drawn while lent, drawn while lent, drawn while lent ~~~~"
                                              : "lent and drawn on: lent and drawn on: lent and drawn on:");
        }
    }
    console::set_text_color(12);
    console::set_text_background(0);
}

std::string after_colon(const std::string& word) { return word.substr(word.find(':') + 1); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "child") == 0) return child(argv[2], argv[3], argv[4]);
    console::attach_standard_streams();
    console::set_text_color(12);
    console::set_cursor_shape(0);
    std::vector<std::unique_ptr<console::TerminalLent>> lendings;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "(") {
            lendings.push_back(std::make_unique<console::TerminalLent>());
        } else if (word == ")") {
            if (!lendings.empty()) lendings.pop_back();
        } else if (word.starts_with("child:")) {
            run_child(word);
        } else if (word.starts_with("line:")) {
            read_line(after_colon(word));
        } else if (word.starts_with("hidden:")) {
            read_hidden(after_colon(word));
        } else if (word.starts_with("draw:")) {
            draw(std::atoi(after_colon(word).c_str()));
        }
    }
    // The innermost first, as a program's own scopes would end them.
    while (!lendings.empty()) lendings.pop_back();
    return 0;
}
