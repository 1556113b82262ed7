// SPDX-License-Identifier: MIT
#include "tests/support/pty_session.hpp"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utmp.h>

#include <gtest/gtest.h>

namespace test_support {

namespace {

// After its last process has ended the terminal still hands over what is left in
// it; this bounds the wait for that when some descendant keeps the terminal open.
constexpr int drain_after_exit_ms = 2000;

[[noreturn]] void throw_errno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The descriptor may get a new number, so the caller has to store the result. Non-blocking mode is
// what gives type() its EAGAIN when the program is not reading.
int prepare_master(int master) {
    master = detail::above_standard_streams(master);
    int flags = fcntl(master, F_GETFL);
    if (flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0 || fcntl(master, F_SETFD, FD_CLOEXEC) != 0) {
        throw_errno("fcntl");
    }
    return master;
}

// Takes columns first, while winsize lists rows first; the casts keep the low 16 bits.
winsize window(int columns, int rows) {
    return winsize{.ws_row = static_cast<unsigned short>(rows),
                   .ws_col = static_cast<unsigned short>(columns),
                   .ws_xpixel = 0,
                   .ws_ypixel = 0};
}

bool is_csi_final(char c) { return c >= 0x40 && c <= 0x7e; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2f; }
// These introduce strings that run up to a terminator, so what follows them is not plain text.
bool starts_control_string(char c) { return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_'; }

// The length of the escape sequence at the start of `text` (which starts with
// ESC), or all of `text` if it ends before the sequence does.
std::size_t escape_length(std::string_view text) {
    std::size_t at = 1;
    if (at == text.size()) return at;
    char kind = text[at++];
    // An ESC before another ESC counts as a sequence of one byte, so that the second can start its
    // own.
    if (kind == '\x1b') return 1;
    if (kind == '[') {
        while (at < text.size() && !is_csi_final(text[at])) ++at;
        // For ESC [ 3 1 m the loop stops at index 4, the m, and the length is 5. Without a final
        // byte, at is already text.size() and min() holds it there.
        return std::min(at + 1, text.size());
    }
    if (starts_control_string(kind)) {
        while (at < text.size()) {
            if (text[at] == '\a') return at + 1;
            // Both terminators count towards the length: one byte for BEL, two for ESC and
            // backslash.
            if (text[at] == '\x1b' && at + 1 < text.size() && text[at + 1] == '\\') return at + 2;
            ++at;
        }
        return at;
    }
    while (is_intermediate(kind) && at < text.size()) kind = text[at++];
    // Each intermediate byte takes one more: for ESC ( B, kind goes from ( to B and the length is
    // 3.
    return at;
}

bool is_sgr(std::string_view sequence) {
    if (sequence.size() < 3 || sequence[1] != '[' || sequence.back() != 'm') return false;
    std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    // all_of() accepts an empty range, so ESC [ m counts as well, while ESC [ > 4 m fails at the >
    // sign.
    return std::all_of(parameters.begin(), parameters.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; });
}

// Calls `on_text` for each run of plain text and `on_escape` for each escape sequence.
template <typename OnText, typename OnEscape>
void split_escapes(std::string_view text, OnText on_text, OnEscape on_escape) {
    // escape_length() gives at least 1, so each round shortens text and the loop ends. on_text
    // also gets empty runs, as between two adjacent sequences.
    while (!text.empty()) {
        std::size_t escape = text.find('\x1b');
        on_text(text.substr(0, escape));
        if (escape == std::string_view::npos) return;
        text.remove_prefix(escape);
        std::size_t length = escape_length(text);
        on_escape(text.substr(0, length));
        text.remove_prefix(length);
    }
}

}  // namespace

PtySession::PtySession(const std::string& program, std::vector<std::string> arguments,
                       std::vector<std::string> environment, int columns, int rows)
    : program_(program) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Goes to the front, so that a TERM entry from the caller is applied later and replaces it.
    environment.insert(environment.begin(), "TERM=xterm");
    std::vector<std::string> variables = detail::child_environment(environment);
    std::vector<char*> argv = detail::exec_vector(words);
    std::vector<char*> envp = detail::exec_vector(variables);
    winsize size = window(columns, rows);
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw_errno("openpty");
    // Read before the fork, when the program cannot yet have changed it.
    tcgetattr(slave, &mode_at_start_);
    detail::LaunchCheck check = detail::open_launch_check();

    pid_ = fork();
    if (pid_ == 0) {
        // Must come before login_tty(): if master_ were 0, 1 or 2, closing it afterwards would
        // close a standard stream just put in place.
        close(master_);
        login_tty(slave);
        detail::exec_child(argv, envp, check.write_fd);
    }
    int fork_error = errno;
    // While the parent held this end open, the master would never report EIO and closed_ would
    // stay false. fork()'s errno is saved above because close() may change it.
    close(slave);
    if (pid_ < 0) {
        close(master_);
        close(check.read_fd);
        close(check.write_fd);
        errno = fork_error;
        throw_errno("fork");
    }
    if (int error = detail::launch_error(check); error != 0) {
        detail::kill_and_reap(pid_);
        close(master_);
        throw std::system_error(error, std::generic_category(), "cannot run " + program);
    }
    try {
        master_ = prepare_master(master_);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the child has to be ended
        // here.
        detail::kill_and_reap(pid_);
        throw;
    }
}

PtySession::~PtySession() {
    try {
        // Once reaped, the pid may belong to another process, so it is killed only while status_
        // is empty.
        if (!status_) detail::kill_and_reap(pid_);
    } catch (const std::system_error&) {
        // Already reaped elsewhere (SIGCHLD ignored): nothing is left to end.
    }
    close(master_);
}

void PtySession::type(std::string_view bytes) {
    auto deadline = detail::deadline_after(10000);
    while (!bytes.empty()) {
        ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN && detail::milliseconds_until(deadline) > 0) {
            // The program is not reading; keep taking its output so it is not stuck writing.
            read_available(10);
        } else if (written < 0 && errno != EINTR) {
            ADD_FAILURE() << "could not type into " << program_ << " (" << std::generic_category().message(errno)
                          << ", " << bytes.size() << " bytes left). Its output:\n"
                          << visible(output_);
            return;
        }
    }
}

bool PtySession::wait_for(std::string_view pattern, int timeout_ms) {
    auto deadline = detail::deadline_after(timeout_ms);
    while (true) {
        // Starts after the previous match, so successive waits match in order: in "a> b> " a first
        // wait for "> " finds index 1 and moves search_from_ to 3, and a second finds index 4.
        std::size_t found = output_.find(pattern, search_from_);
        if (found != std::string::npos) {
            search_from_ = found + pattern.size();
            return true;
        }
        int left = detail::milliseconds_until(deadline);
        // Tested after the search, so output read just before the terminal closed still counts.
        // With a timeout of 0 only what is already collected gets searched.
        if (closed_ || left == 0) return false;
        read_available(left);
    }
}

// Skips only what has been collected; output still waiting in the terminal is searched later.
void PtySession::mark() { search_from_ = output_.size(); }

const std::string& PtySession::output() const { return output_; }

termios PtySession::mode_at_start() const { return mode_at_start_; }

termios PtySession::terminal_mode() const {
    termios mode{};
    // On Linux the master reports the mode of the program's side, so no descriptor for that side
    // has to stay open here.
    if (tcgetattr(master_, &mode) != 0) throw_errno("tcgetattr");
    return mode;
}

void PtySession::send_signal(int signal) {
    // A reaped pid can be reused, and the signal could then hit another process.
    if (status_) {
        ADD_FAILURE() << "cannot signal " << program_ << ": it has already ended (" << *status_ << ")";
        return;
    }
    if (kill(pid_, signal) != 0) throw_errno("kill");
}

std::size_t PtySession::unread_output() const {
    int waiting = 0;
    // Asks for the count without reading, so output_ does not change. A closed terminal and a
    // failed query give 0 too.
    if (closed_ || ioctl(master_, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<std::size_t>(waiting);
}

ExitStatus PtySession::wait_exit(int timeout_ms) {
    // The child can be reaped only once, so later calls answer from the stored status.
    if (status_) return *status_;
    auto deadline = detail::deadline_after(timeout_ms);
    while (!status_) {
        status_ = detail::reap_if_ended(pid_);
        if (status_) break;
        int left = detail::milliseconds_until(deadline);
        if (left == 0) {
            status_ = detail::kill_and_reap(pid_);
            status_->timed_out = true;
            read_until_closed(drain_after_exit_ms);
            ADD_FAILURE() << program_ << " was still running after " << timeout_ms
                          << " ms and was killed. Its output:\n"
                          << visible(output_);
            return *status_;
        }
        if (closed_) {
            // poll() returns at once on a terminal that has hung up, so sleeping keeps this loop
            // from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } else {
            // Reading keeps the program from blocking on a full terminal while it finishes. The 20
            // ms limit gets the loop back to reap_if_ended() soon, even when a silent descendant
            // holds the terminal open.
            read_available(std::min(left, 20));
        }
    }
    // The program may have written right before it ended, so output_ is complete only after this,
    // unless the drain limit comes first.
    read_until_closed(drain_after_exit_ms);
    return *status_;
}

void PtySession::resize(int columns, int rows) {
    winsize size = window(columns, rows);
    // The kernel sends SIGWINCH to the terminal's foreground process group when the size changes.
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) throw_errno("TIOCSWINSZ");
}

pid_t PtySession::pid() const { return pid_; }

// Waits up to `timeout_ms` for output and appends one read of it, so that a
// program that never stops writing cannot hold a wait past its deadline. Linux
// reports EIO on the master once no process holds the terminal open and all of
// its output has been read.
void PtySession::read_available(int timeout_ms) {
    pollfd watched{master_, POLLIN, 0};
    int ready = poll(&watched, 1, timeout_ms);
    if (ready < 0 && errno != EINTR) throw_errno("poll");
    // A timeout or an interrupting signal returns with nothing read; the calling loops check their
    // own deadlines.
    if (ready <= 0) return;
    char buffer[16384];
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
        output_.append(buffer, static_cast<std::size_t>(got));
        // Receives everything collected so far, not just the new bytes.
        if (on_output) on_output(output_);
    } else if (got == 0 || errno == EIO) {
        closed_ = true;
    } else if (errno != EAGAIN && errno != EINTR) {
        throw_errno("read");
    }
}

// Returns quietly when time runs out, with closed_ still false and no test failure.
void PtySession::read_until_closed(int timeout_ms) {
    auto deadline = detail::deadline_after(timeout_ms);
    while (!closed_) {
        int left = detail::milliseconds_until(deadline);
        if (left == 0) return;
        read_available(left);
    }
}

// A sequence cut off at the end of text is dropped as well, and its remainder would pass as plain
// text in a later call, so pass whole output rather than pieces.
std::string strip_escape_sequences(std::string_view text) {
    std::string plain;
    split_escapes(
        text, [&](std::string_view run) { plain += run; }, [](std::string_view) {});
    return plain;
}

std::vector<std::string> sgr_sequences(std::string_view text) {
    std::vector<std::string> found;
    split_escapes(
        text, [](std::string_view) {},
        [&](std::string_view sequence) {
            if (is_sgr(sequence)) found.emplace_back(sequence);
        });
    return found;
}

std::string unix_newlines(std::string_view text) {
    std::string converted;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Drops a CR only when LF follows directly: CR CR LF becomes CR LF, and a lone CR stays.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        converted += text[at];
    }
    return converted;
}

}  // namespace test_support
