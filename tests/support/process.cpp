// SPDX-License-Identifier: MIT
#include "tests/support/process.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Runs a program with pipes for its standard streams, feeds it input, collects both outputs and
// reports how it ended. run_piped() builds the argument and environment vectors, forks, and waits
// on the launch pipe until the exec has worked or failed; exchange() then moves data until both
// outputs close, and the child is reaped by the same deadline. The order matters: descriptors move
// above 2 before the streams are placed, the parent drops the child's ends before it waits for end
// of file, and a pid is reaped once.
extern char** environ;

namespace test_support {

namespace {

[[noreturn]] void throw_errno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Owns one descriptor, so that every early return and throw closes it.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    // Gives -1 after reset(); exchange() relies on this, since poll() skips negative descriptors.
    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

struct Pipe {
    Descriptor read_end;
    Descriptor write_end;
};

// Descriptor can be neither copied nor moved, so both ends are built in place in the returned
// Pipe. Close-on-exec keeps the child from holding the write end of its own input, which would
// hide end of file from it.
Pipe open_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw_errno("pipe");
    return Pipe{Descriptor(detail::above_standard_streams(ends[0])),
                Descriptor(detail::above_standard_streams(ends[1]))};
}

void set_non_blocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) throw_errno("fcntl");
}

// Without an '=' find() gives npos, and substr() then takes the whole entry as the name.
std::string_view variable_name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

bool describes_callers_terminal_or_locale(std::string_view name) {
    static constexpr std::array<std::string_view, 7> names{"TERM",     "COLORTERM", "COLUMNS", "LINES",
                                                           "NO_COLOR", "LANG",      "LANGUAGE"};
    for (std::string_view dropped : names) {
        if (name == dropped) return true;
    }
    return name.starts_with("LC_");
}

void apply_entry(std::vector<std::string>& environment, const std::string& entry) {
    std::string_view name = variable_name(entry);
    // name points into entry, so erasing from environment leaves it valid. With A=1 present, the
    // entry A=2 leaves just A=2, and a bare A leaves neither.
    std::erase_if(environment, [name](const std::string& present) { return variable_name(present) == name; });
    if (entry.find('=') != std::string::npos) environment.push_back(entry);
}

// A write to a pipe whose reader has gone must fail with EPIPE here, not kill the
// test with SIGPIPE; the signal is held for this thread only and then discarded.
ssize_t write_without_sigpipe(int fd, std::string_view bytes) {
    sigset_t pipe_signal;
    sigset_t previous;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    ssize_t written = write(fd, bytes.data(), bytes.size());
    // feed_input() decides by errno, so the value from write() is kept across the calls below.
    int saved_errno = errno;
    if (written < 0 && saved_errno == EPIPE) {
        // The pending signal must be taken before the old mask returns, or it would be delivered
        // then. The zero timeout avoids a wait when none is pending, as when the process ignores
        // SIGPIPE.
        timespec no_wait{};
        while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = saved_errno;
    return written;
}

// Feeds what is left of the input; closes the pipe once all is written or the
// child has stopped reading.
void feed_input(Descriptor& to_child, std::string_view& pending) {
    ssize_t written = write_without_sigpipe(to_child.get(), pending);
    if (written > 0) pending.remove_prefix(static_cast<size_t>(written));
    // EAGAIN (pipe full) and EINTR leave pending as it is for the next round of poll().
    bool child_stopped_reading = written < 0 && errno != EAGAIN && errno != EINTR;
    if (pending.empty() || child_stopped_reading) to_child.reset();
}

// Appends what is available; closes the pipe at its end.
void collect(Descriptor& from_child, std::string& into) {
    char buffer[4096];
    ssize_t got = read(from_child.get(), buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        from_child.reset();
    }
}

// Exchanges data with the child until it closes both output pipes; false if the
// deadline came first.
bool exchange(Descriptor& to_child, Descriptor& from_child, Descriptor& errors_from_child, std::string_view input,
              PipedRun& run, detail::Clock::time_point deadline) {
    std::string_view pending = input;
    // With no input, closing at once lets the child see end of file.
    if (pending.empty()) to_child.reset();
    while (from_child.is_open() || errors_from_child.is_open()) {
        int left = detail::milliseconds_until(deadline);
        if (left == 0) return false;
        std::array<pollfd, 3> watched{
            {{to_child.get(), POLLOUT, 0}, {from_child.get(), POLLIN, 0}, {errors_from_child.get(), POLLIN, 0}}};
        if (poll(watched.data(), watched.size(), left) < 0) {
            if (errno == EINTR) continue;
            throw_errno("poll");
        }
        // Any event counts, not just the one asked for: a hang-up or error comes as POLLHUP or
        // POLLERR, and the read or write that follows meets it and closes the descriptor. Left
        // open, it would make poll() return at once every round.
        if (watched[0].revents != 0) feed_input(to_child, pending);
        if (watched[1].revents != 0) collect(from_child, run.output);
        if (watched[2].revents != 0) collect(errors_from_child, run.error_output);
    }
    return true;
}

}  // namespace

// The other fields keep their defaults and == compares them too, so a run that timed out never
// equals exited_with() or killed_by().
ExitStatus exited_with(int code) { return ExitStatus{.exited = true, .code = code}; }

ExitStatus killed_by(int signal) { return ExitStatus{.signalled = true, .signal = signal}; }

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    if (status.timed_out) out << "timed out, then ";
    if (status.exited) return out << "exited with " << status.code;
    if (status.signalled) return out << "killed by signal " << status.signal << " (" << strsignal(status.signal) << ")";
    return out << "not ended";
}

std::string visible(std::string_view bytes) {
    std::string shown;
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for controls; as
        // unsigned they reach the last branch and UTF-8 text is kept.
        auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n\n";
        } else if (c == '\x1b') {
            shown += "\\e";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            static constexpr char digits[] = "0123456789abcdef";
            shown += "\\x";
            // High four bits first, then the low four: 0x1f gives digits[1] and digits[15], shown
            // as 1f.
            shown += digits[byte >> 4];
            shown += digits[byte & 0xf];
        } else {
            shown += c;
        }
    }
    return shown;
}

PipedRun run_piped(const std::string& program, const std::string& input, const std::vector<std::string>& environment,
                   const std::vector<std::string>& arguments, int timeout_ms) {
    auto deadline = detail::deadline_after(timeout_ms);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables = detail::child_environment(environment);
    // Built before the fork, because allocating in the child is not async-signal-safe. The
    // pointers lead into words and variables, which must stay unchanged until the exec.
    std::vector<char*> argv = detail::exec_vector(words);
    std::vector<char*> envp = detail::exec_vector(variables);

    Pipe to_child = open_pipe();
    Pipe from_child = open_pipe();
    Pipe errors_from_child = open_pipe();
    detail::LaunchCheck check = detail::open_launch_check();

    pid_t pid = fork();
    if (pid < 0) {
        close(check.read_fd);
        close(check.write_fd);
        throw_errno("fork");
    }
    if (pid == 0) {
        // A new session also makes the child leader of its own process group, through which
        // kill_and_reap() reaches its descendants.
        setsid();
        // The pipe ends are all above 2, so no call overwrites an end still to be copied or copies
        // one onto itself. The copies lack close-on-exec and survive execve(); the originals close
        // there.
        dup2(to_child.read_end.get(), STDIN_FILENO);
        dup2(from_child.write_end.get(), STDOUT_FILENO);
        dup2(errors_from_child.write_end.get(), STDERR_FILENO);
        detail::exec_child(argv, envp, check.write_fd);
    }
    // While the parent held a write end of an output pipe, reading it would never reach end of
    // file; while it held the input's read end, a child that stopped reading would not show as
    // EPIPE.
    to_child.read_end.reset();
    from_child.write_end.reset();
    errors_from_child.write_end.reset();
    if (int error = detail::launch_error(check); error != 0) {
        detail::kill_and_reap(pid);
        throw std::system_error(error, std::generic_category(), "cannot run " + program);
    }
    // A blocking write of long input could hang here while the child is itself stuck on a full
    // output pipe that nobody empties.
    set_non_blocking(to_child.write_end.get());

    PipedRun run;
    std::optional<ExitStatus> status;
    if (exchange(to_child.write_end, from_child.read_end, errors_from_child.read_end, input, run, deadline)) {
        status = detail::reap_by(pid, deadline);
    }
    // Either exchange() or reap_by() ran out of time. The child has not been reaped yet, so
    // kill_and_reap() can still wait for it.
    if (!status) {
        status = detail::kill_and_reap(pid);
        status->timed_out = true;
        ADD_FAILURE() << program << " was still running after " << timeout_ms << " ms and was killed.\n"
                      << "Its output:\n"
                      << visible(run.output) << "\nIts error output:\n"
                      << visible(run.error_output);
    }
    run.status = *status;
    return run;
}

namespace detail {

Clock::time_point deadline_after(int timeout_ms) { return Clock::now() + std::chrono::milliseconds(timeout_ms); }

int milliseconds_until(Clock::time_point deadline) {
    // Rounded up, so 0.3 ms left gives 1, and 0 is returned only once the deadline has come.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::vector<std::string> child_environment(const std::vector<std::string>& entries) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Filtering comes before the entries, so a TERM=xterm among them survives.
        if (!describes_callers_terminal_or_locale(variable_name(*entry))) environment.emplace_back(*entry);
    }
    for (const std::string& entry : entries) apply_entry(environment, entry);
    return environment;
}

std::vector<char*> exec_vector(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int above_standard_streams(int fd) {
    if (fd > STDERR_FILENO) return fd;
    // Takes the lowest free number from 3 up. The old fd is closed whether or not this works, so
    // callers must use the returned number.
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    int saved_errno = errno;
    close(fd);
    if (moved < 0) {
        errno = saved_errno;
        throw_errno("fcntl");
    }
    return moved;
}

LaunchCheck open_launch_check() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw_errno("pipe");
    return LaunchCheck{.read_fd = above_standard_streams(ends[0]), .write_fd = above_standard_streams(ends[1])};
}

void exec_child(const std::vector<char*>& argv, const std::vector<char*>& envp, int report_fd) {
    struct sigaction default_handling {};
    default_handling.sa_handler = SIG_DFL;
    sigemptyset(&default_handling.sa_mask);
    // SIGKILL and SIGSTOP refuse a new action, but they have the default one anyway. Handlers go
    // before the mask is lifted, so a signal held until then cannot run one of the test's handlers
    // in the child.
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &default_handling, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    execve(argv[0], argv.data(), envp.data());
    int error = errno;
    ssize_t ignored = write(report_fd, &error, sizeof error);
    (void)ignored;
    // Unlike exit(), this skips the exit handlers and stdio buffers copied from the test process.
    _exit(127);
}

int launch_error(LaunchCheck check) {
    // With this end still open in the parent, read() would never see the end of file that a
    // successful exec produces.
    close(check.write_fd);
    int error = 0;
    ssize_t got;
    do {
        got = read(check.read_fd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(check.read_fd);
    // A successful exec closes the child's end with nothing written, so got is 0; a whole int is
    // the errno of a failed one.
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

ExitStatus exit_status_from(int wait_status) {
    if (WIFEXITED(wait_status)) return exited_with(WEXITSTATUS(wait_status));
    if (WIFSIGNALED(wait_status)) return killed_by(WTERMSIG(wait_status));
    return ExitStatus{};
}

// A child can be reaped once; asking again fails with ECHILD and throws, so callers must keep the
// status.
std::optional<ExitStatus> reap_if_ended(pid_t pid) {
    int wait_status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid, &wait_status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped < 0) throw_errno("waitpid");
    if (reaped == 0) return std::nullopt;
    return exit_status_from(wait_status);
}

std::optional<ExitStatus> reap_by(pid_t pid, Clock::time_point deadline) {
    while (true) {
        // Looks at the child before the clock, so one that has ended still counts when this thread
        // wakes after the deadline.
        if (auto status = reap_if_ended(pid)) return status;
        if (milliseconds_until(deadline) == 0) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

ExitStatus kill_and_reap(pid_t pid) {
    // The group goes first, for descendants still in it; the second call reaches the child even if
    // it leads no group. Failures are ignored because the child may already have ended, in which
    // case waitpid() gives the status it ended with.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int wait_status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid, &wait_status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped < 0) throw_errno("waitpid");
    return exit_status_from(wait_status);
}

}  // namespace detail

}  // namespace test_support
