// SPDX-License-Identifier: MIT
// The process's own terminal, through POSIX calls, and the promise that goes
// with changing it: whatever way the process leaves or stops, the terminal
// gets back the mode it had and its own colours and cursor.
//
// While the terminal is changed (another input mode, or colours or a cursor
// shape that only we can undo), handlers for the signals that end, stop or
// continue the process are installed. They put the terminal back, then let
// the signal take its usual effect, or call the handler the program had put
// there before us. They are removed as soon as the terminal is as we found
// it again. Everything a handler touches is a plain static, and it makes
// async-signal-safe calls only; it waits for the terminal to take its few
// bytes a second at most (write_restore).
//
// The mode is changed only while our process group is the terminal's
// foreground group: a stopped or background program leaves the shell's mode
// alone, and takes its own again when it is continued in the foreground.
#include "console/posix/device.hpp"
#include "console/posix/system_support.hpp"
#include "console/posix/terminal_capabilities.hpp"
#include "console/posix/wipe.hpp"
#include "console/posix/write_waiting.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console::posix {
namespace {

// ---- Descriptors -------------------------------------------------------------

// Nothing the library opens may take the place of a standard stream the
// program closed: every descriptor goes above them, close-on-exec.
int above_standard_streams(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

int open_terminal_of(int standard_fd, int flags) {
    const char* name = ttyname(standard_fd);
    if (name == nullptr) return -1;
    return above_standard_streams(::open(name, flags | O_NOCTTY | O_CLOEXEC));
}

// ---- What the signal handlers know ----------------------------------------

// Signals whose default action ends the process: those every POSIX system
// has, then those of this system (system_fatal_signals: SIGPWR, SIGPOLL, the
// real-time ones...).
constexpr int fatal_signals[] = {
    SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
    SIGPROF, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP, SIGSYS,
#ifdef SIGEMT
    SIGEMT,
#endif
};
// Signals whose default action stops it.
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// Signals after which the screen can no longer be trusted.
constexpr int screen_signals[] = {SIGCONT, SIGWINCH};

template <typename Visit>
void for_each_handled_signal(Visit visit) {
    for (int signal_number : fatal_signals) visit(signal_number);
    static const SignalList system_signals = system_fatal_signals();
    for (std::size_t i = 0; i < system_signals.count; ++i) visit(system_signals.numbers[i]);
    for (int signal_number : stop_signals) visit(signal_number);
    for (int signal_number : screen_signals) visit(signal_number);
}

// Those the C library keeps for itself, set with the kernel's own call
// (system_support.hpp); read once, before any handler can run.
const SignalList& reserved_signals() {
    static const SignalList signals = reserved_fatal_signals();
    return signals;
}

// Async-signal-safe.
bool is_reserved_signal(int signal_number) {
    const SignalList& signals = reserved_signals();
    return std::find(signals.numbers.begin(), signals.numbers.begin() + signals.count, signal_number) !=
           signals.numbers.begin() + signals.count;
}

sigset_t handled_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for_each_handled_signal([&set](int signal_number) { sigaddset(&set, signal_number); });
    return set;
}

termios original_mode;  // the mode found at start, as TerminalMode handed it: this copy is the handlers'
termios current_mode;   // the mode we want while we run
bool mode_changed = false;
char restore_bytes[128];  // undoes our colours and cursor
std::size_t restore_length = 0;
bool handlers_installed = false;
struct sigaction previous_actions[NSIG];
volatile sig_atomic_t lost_screen = 0;
// Whether the output's terminal has another process group in its
// foreground: -1 until asked, and again after each SIGCONT, since a job
// only moves between foreground and background while it is stopped.
volatile sig_atomic_t output_in_background = -1;
// The handlers' own way to the output terminal: a file description of its
// own, non-blocking, so that a stopped output (Ctrl+S) never holds them.
// -1 where none could be opened: then they ask poll whether a write would
// wait.
int signal_output_fd = -1;
// Written by the handlers, read by the wait for input: a stop or a resize
// that lands just before the wait still cuts it short.
int wake_read_fd = -1;
int wake_write_fd = -1;
// Counts the times the process was continued, so that a stop it asked for
// can tell a stop that happened from one the system dropped.
volatile sig_atomic_t continued_count = 0;
// Set while the process stops itself to wait for the foreground; should
// `fg` give it the terminal just before the stop lands, it does not stop.
volatile sig_atomic_t stopping_for_input = 0;

// Keys typed for the program and not yet read when a stop hands the
// terminal to the shell: taken out of the terminal's queue by the stop's
// handler, so the shell never reads them, and given to the program's next
// read. Keys past this bound are thrown away then, never left to the shell.
char keys_kept_at_stop[4096];
volatile std::size_t keys_kept_length = 0;

// Async-signal-safe. A terminal that is not our controlling terminal has no
// foreground to respect, nor has one that cannot be asked (closed, hung
// up): the read that follows tells what became of it.
bool in_foreground() {
    const int saved_errno = errno;
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    errno = saved_errno;
    return foreground == getpgrp() || foreground < 0;
}

// How long, at most, a handler waits for the terminal to take the bytes
// that give it back its colours and cursor. A terminal that stopped reading
// for a moment (its output queue full behind a program that draws without
// pause) takes them once it reads again, after all that went before them;
// one whose output was stopped outright (Ctrl+S) may never, and the
// process must still end or stop.
constexpr int restore_wait_ms = 1000;

// Async-signal-safe.
long long monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Async-signal-safe: waits for room, restore_wait_ms in all at most, then
// gives up. Through the handlers' own non-blocking description where there
// is one, so that a write never blocks past the wait.
void write_restore(const char* bytes, std::size_t count) {
    const int fd = signal_output_fd >= 0 ? signal_output_fd : STDOUT_FILENO;
    const long long deadline = monotonic_ms() + restore_wait_ms;
    while (count > 0) {
        const long long left = deadline - monotonic_ms();
        if (left < 0) return;
        pollfd writable{fd, POLLOUT, 0};
        const int ready = ::poll(&writable, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready != 1 || !(writable.revents & POLLOUT)) return;
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (written <= 0) return;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

void wake_reader() {
    lost_screen = 1;
    if (wake_write_fd >= 0) {
        char byte = 0;
        [[maybe_unused]] ssize_t ignored = ::write(wake_write_fd, &byte, 1);
    }
}

// Async-signal-safe: what the terminal holds for us, into our own keeping.
void keep_typed_keys() {
    for (;;) {
        int waiting = 0;
        if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting <= 0) return;
        std::size_t room = sizeof keys_kept_at_stop - keys_kept_length;
        if (room == 0) return;
        ssize_t got = ::read(STDIN_FILENO, keys_kept_at_stop + keys_kept_length,
                             std::min(room, static_cast<std::size_t>(waiting)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        keys_kept_length = keys_kept_length + static_cast<std::size_t>(got);
    }
}

// The mode first and at once (TCSANOW); the bytes only if they go out now.
// Keys typed for the program and not yet read never stay for the shell:
// with echo back on, the terminal would show keys still on their way (a
// secret typed ahead), and the shell would take them as a command. At a
// stop they are kept for the program's next read, as far as there is room;
// when the process is about to end they go with it.
void put_terminal_back(bool ending) {
    if (mode_changed && in_foreground()) {
        if (!ending) keep_typed_keys();
        tcflush(STDIN_FILENO, TCIFLUSH);
        tcsetattr(STDIN_FILENO, TCSANOW, &original_mode);
    }
    if (restore_length > 0) write_restore(restore_bytes, restore_length);
}

// The program goes on: our mode again, and the screen drawn afresh.
void take_terminal_again() {
    if (mode_changed && in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &current_mode);
    wake_reader();
}

bool is_handler_function(const struct sigaction& action) {
    if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void call_previous(int signal_number, siginfo_t* info, void* context) {
    const struct sigaction& previous = previous_actions[signal_number];
    if (previous.sa_flags & SA_SIGINFO)
        previous.sa_sigaction(signal_number, info, context);
    else
        previous.sa_handler(signal_number);
}

void install_own_handler(int signal_number);

// The signal's usual effect: its default action, unblocked and raised
// again. Returns only where that effect let the process go on (continued
// after a stop, or a stop the system drops for an orphaned process group).
void take_default_action(int signal_number) {
    if (is_reserved_signal(signal_number)) return end_by_reserved_signal(signal_number);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
    install_own_handler(signal_number);
}

// A signal that ends or stops the process: terminal back, then the handler
// the program had before ours, or the signal's own effect, so that the exit
// status is the signal's.
void on_leaving_signal(int signal_number, siginfo_t* info, void* context) {
    int saved_errno = errno;
    if (signal_number == SIGTTIN && stopping_for_input && in_foreground()) {
        errno = saved_errno;  // the terminal is ours again already
        return;
    }
    const bool program_handles = is_handler_function(previous_actions[signal_number]);
    const bool stops = signal_number == SIGTSTP || signal_number == SIGTTIN || signal_number == SIGTTOU;
    put_terminal_back(!program_handles && !stops);
    if (program_handles)
        call_previous(signal_number, info, context);
    else
        take_default_action(signal_number);
    take_terminal_again();  // still here: the program goes on
    errno = saved_errno;
}

// After `fg` our mode comes back first thing; after either signal the
// screen is drawn afresh.
void on_screen_signal(int signal_number, siginfo_t* info, void* context) {
    int saved_errno = errno;
    if (signal_number == SIGCONT) {
        output_in_background = -1;
        continued_count = continued_count + 1;
        if (mode_changed && in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &current_mode);
    }
    wake_reader();
    if (is_handler_function(previous_actions[signal_number])) call_previous(signal_number, info, context);
    errno = saved_errno;
}

bool is_screen_signal(int signal_number) {
    return std::find(std::begin(screen_signals), std::end(screen_signals), signal_number) != std::end(screen_signals);
}

void install_own_handler(int signal_number) {
    struct sigaction action {};
    // Restarted calls for the program; the alternate stack, if the program
    // has one, so that a stack overflow's SIGSEGV still restores; no other
    // handled signal in the middle of one.
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    action.sa_mask = handled_signal_set();
    action.sa_sigaction = is_screen_signal(signal_number) ? on_screen_signal : on_leaving_signal;
    sigaction(signal_number, &action, nullptr);
}

// Ours by the function's address: a handler of the program's may take
// SA_SIGINFO just as well.
bool is_own_handler(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) &&
           (action.sa_sigaction == on_leaving_signal || action.sa_sigaction == on_screen_signal);
}

// ---- Installing and removing the handlers ---------------------------------

void open_wake_pipe() {
    if (wake_read_fd >= 0) return;
    int ends[2];
    if (!make_wake_pipe(ends)) return;
    int read_end = above_standard_streams(ends[0]);
    int write_end = above_standard_streams(ends[1]);
    // F_DUPFD_CLOEXEC makes a fresh descriptor; the non-blocking flag
    // belongs to the shared file description and stays.
    if (read_end < 0 || write_end < 0) {
        if (read_end >= 0) ::close(read_end);
        if (write_end >= 0) ::close(write_end);
        return;
    }
    wake_read_fd = read_end;
    wake_write_fd = write_end;
}

void open_signal_output() {
    if (signal_output_fd >= 0 || ::isatty(STDOUT_FILENO) != 1) return;
    // O_NONBLOCK belongs to this new file description alone, and stays
    // with it when it is moved above the standard streams.
    signal_output_fd = open_terminal_of(STDOUT_FILENO, O_WRONLY | O_NONBLOCK);
}

// The C library's own signals take the action of one of ours already in
// place: any fatal signal that has it.
void install_reserved_handlers() {
    const SignalList& signals = reserved_signals();
    for (int model : fatal_signals) {
        struct sigaction current {};
        if (sigaction(model, nullptr, &current) != 0 || !is_own_handler(current)) continue;
        for (std::size_t i = 0; i < signals.count; ++i) take_reserved_signal(signals.numbers[i], model);
        return;
    }
}

void install_handlers() {
    reserved_signals();  // read here, never first inside a handler
    open_wake_pipe();
    open_signal_output();
    for_each_handled_signal([](int signal_number) {
        sigaction(signal_number, nullptr, &previous_actions[signal_number]);
        // A signal the process was told to ignore stays ignored.
        const struct sigaction& previous = previous_actions[signal_number];
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;
        install_own_handler(signal_number);
    });
    install_reserved_handlers();
    handlers_installed = true;
}

// A handler the program installed after ours stays where it is.
void remove_handlers() {
    for_each_handled_signal([](int signal_number) {
        struct sigaction current {};
        sigaction(signal_number, nullptr, &current);
        if (is_own_handler(current)) sigaction(signal_number, &previous_actions[signal_number], nullptr);
    });
    const SignalList& reserved = reserved_signals();
    for (std::size_t i = 0; i < reserved.count; ++i) let_go_of_reserved_signal(reserved.numbers[i]);
    handlers_installed = false;
}

// Blocks the handled signals while the statics they read change. Never held
// around a terminal call: a stop signal there must stop the process.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set = handled_signal_set();
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

bool terminal_is_changed() { return mode_changed || restore_length > 0; }

void update_handlers() {
    if (terminal_is_changed() && !handlers_installed) install_handlers();
    if (!terminal_is_changed() && handlers_installed) remove_handlers();
}

// The input's own descriptor when it is open for writing (a terminal
// usually is); otherwise that terminal opened by name, kept for the run.
// -1 when there is none.
int echo_descriptor() {
    static int descriptor = [] {
        int flags = fcntl(STDIN_FILENO, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) return int{STDIN_FILENO};
        return open_terminal_of(STDIN_FILENO, O_WRONLY);
    }();
    return descriptor;
}

// The input's terminal opened anew, non-blocking, for our reads alone: a
// stop may take the keys the wait for input saw before the read that was
// to take them, and that read must then come back empty, not wait. (The
// standard input's own file description is shared with the shell: its
// flags stay as they are.) -1 where the input is no terminal that can be
// opened by name; reopened when the standard input becomes another one.
int key_descriptor() {
    static int descriptor = -1;
    static dev_t device = 0;
    struct stat input {};
    if (fstat(STDIN_FILENO, &input) != 0 || !S_ISCHR(input.st_mode)) return -1;
    if (descriptor >= 0 && input.st_rdev == device) return descriptor;
    if (descriptor >= 0) ::close(descriptor);
    descriptor = open_terminal_of(STDIN_FILENO, O_RDONLY | O_NONBLOCK);
    device = input.st_rdev;
    return descriptor;
}

// The keys a stop kept, oldest first, as far as `capacity` allows.
std::size_t take_kept_keys(char* buffer, std::size_t capacity) {
    if (keys_kept_length == 0) return 0;
    SignalsHeld held;
    std::size_t length = keys_kept_length;
    std::size_t count = std::min(capacity, length);
    std::memcpy(buffer, keys_kept_at_stop, count);
    std::memmove(keys_kept_at_stop, keys_kept_at_stop + count, length - count);
    wipe(keys_kept_at_stop + (length - count), count);
    keys_kept_length = length - count;
    return count;
}

// Empties the wake pipe; true when a handler had written to it.
bool drain_wake_pipe() {
    bool woken = false;
    char bytes[64];
    while (::read(wake_read_fd, bytes, sizeof bytes) > 0) woken = true;
    return woken;
}

// ---- The device -------------------------------------------------------------

class PosixDevice final : public Device {
public:
    bool output_is_terminal() override { return output_is_terminal_; }
    bool input_is_terminal() override { return input_is_terminal_; }

    bool write_output(const char* bytes, std::size_t count) override {
        return write_waiting(STDOUT_FILENO, bytes, count);
    }

    // TERM unset, empty, dumb, or a terminal with no entry (or one without
    // cursor addressing): text alone.
    bool plain_terminal() override { return !terminal_capabilities().escapes; }

    bool erases_in_background_colour() override { return terminal_capabilities().erases_in_background; }

    // The entry is read once per run, on the first question.
    TerminalCapabilities terminal_capabilities() override {
        if (!capabilities_read_) {
            capabilities_ = read_terminal_capabilities(std::getenv("TERM"));
            capabilities_read_ = true;
        }
        return capabilities_;
    }

    bool output_is_input_terminal() override {
        struct stat input {
        }, output{};
        return input_is_terminal() && output_is_terminal() && fstat(STDIN_FILENO, &input) == 0 &&
               fstat(STDOUT_FILENO, &output) == 0 && input.st_rdev == output.st_rdev;
    }

    bool write_echo(const char* bytes, std::size_t count) override {
        int fd = echo_descriptor();
        if (fd < 0) {
            errno = ENOTTY;
            return false;
        }
        return write_waiting(fd, bytes, count);
    }

    // A wait cut short by a stop or a resize returns as if it had run out,
    // so that the screen is redrawn at once rather than at the next key.
    long read_input(char* buffer, std::size_t capacity, int timeout_ms) override {
        for (;;) {
            if (std::size_t kept = take_kept_keys(buffer, capacity); kept > 0) return static_cast<long>(kept);
            pollfd waiting[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_read_fd, POLLIN, 0}};
            int ready = ::poll(waiting, wake_read_fd >= 0 ? 2 : 1, timeout_ms);
            if (ready < 0) {
                if (errno != EINTR) return read_failed;
                if (wake_read_fd < 0 && lost_screen) return -1;
                continue;
            }
            if (ready == 0) return -1;
            // A closed input answers at once and for ever: waiting again
            // would spin.
            if (waiting[0].revents & POLLNVAL) {
                errno = EBADF;
                return read_failed;
            }
            // Keys already there come first: the caller looks for a lost
            // screen after each key, and the wake stays for the next wait.
            if (waiting[0].revents == 0) {
                if (wake_read_fd >= 0 && (waiting[1].revents & POLLIN) && drain_wake_pipe()) return -1;
                continue;
            }
            // Bytes there in the background are the shell's: a read would
            // stop us inside it and, continued, wait there in whatever mode
            // the terminal has. The caller stops us itself, and reads after.
            if (!in_foreground()) return -1;
            const int own = key_descriptor();
            ssize_t got = ::read(own >= 0 ? own : STDIN_FILENO, buffer, capacity);
            if (got >= 0) return got;
            // Non-blocking input (another program's doing), or a signal:
            // nothing is lost, wait again. Anything else (a directory, a
            // terminal hung up) is a failure, not the end of the input.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return read_failed;
        }
    }

    bool input_window_size(int& columns, int& rows) override {
        winsize size{};
        int fd = ::isatty(STDOUT_FILENO) == 1 && output_is_input_terminal() ? STDOUT_FILENO : STDIN_FILENO;
        if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
        columns = size.ws_col;
        rows = size.ws_row;
        return true;
    }

    bool input_in_foreground() override { return in_foreground(); }

    // As the terminal does to a background reader: SIGTTIN to the whole
    // process group, unless the program ignores or blocks it, when the
    // terminal would refuse the read instead.
    //
    // First a short grace: `bg` then `fg` typed at once gives the terminal
    // back without a signal, and a stop landing just after the shell looked
    // at the job would leave it stopped in the foreground (the shell sends
    // no SIGCONT to a job it believes runs). Nothing is read meanwhile.
    StopOutcome stop_for_input() override {
        constexpr int grace_ms = 100;
        constexpr int step_ms = 5;
        for (int waited = 0; waited < grace_ms; waited += step_ms) {
            if (in_foreground()) return StopOutcome::continued;
            ::usleep(step_ms * 1000);
        }
        struct sigaction action {};
        sigaction(SIGTTIN, nullptr, &action);
        sigset_t blocked;
        sigprocmask(SIG_BLOCK, nullptr, &blocked);
        const bool ignored = !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
        if (ignored || sigismember(&blocked, SIGTTIN) == 1) return StopOutcome::cannot_stop;
        const sig_atomic_t before = continued_count;
        stopping_for_input = 1;
        ::kill(0, SIGTTIN);
        stopping_for_input = 0;
        if (continued_count != before || in_foreground()) return StopOutcome::continued;
        return StopOutcome::cannot_stop;  // the system dropped the stop
    }

    bool get_mode(termios& mode) override { return tcgetattr(STDIN_FILENO, &mode) == 0; }

    void keep_found_mode(const termios& mode) override {
        SignalsHeld held;
        original_mode = mode;
    }

    void set_mode(const termios& mode) override {
        {
            SignalsHeld held;
            current_mode = mode;
            mode_changed = !same_mode(mode, original_mode);
            update_handlers();
        }
        // In the background the shell's mode stays; ours is taken at SIGCONT.
        if (in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }

    bool window_size(int& columns, int& rows) override {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
        columns = size.ws_col;
        rows = size.ws_row;
        return true;
    }

    // Asked again while the answer is "background": `fg` on a job that
    // still runs gives it the terminal without a signal.
    bool in_background() override {
        if (output_in_background != 0) {
            pid_t foreground = tcgetpgrp(STDOUT_FILENO);
            output_in_background = foreground >= 0 && foreground != getpgrp();
        }
        return output_in_background == 1;
    }

    void set_restore_bytes(std::string_view bytes) override {
        SignalsHeld held;
        restore_length = std::min(bytes.size(), sizeof restore_bytes);
        if (restore_length > 0) std::memcpy(restore_bytes, bytes.data(), restore_length);
        update_handlers();
    }

    bool take_lost_screen() override {
        if (!lost_screen) return false;
        lost_screen = 0;
        return true;
    }

private:
    // Asked once: what a standard descriptor is does not change under a
    // running program, and every line read asks again otherwise, at the
    // cost of a system call each time.
    const bool output_is_terminal_ = ::isatty(STDOUT_FILENO) == 1;
    const bool input_is_terminal_ = ::isatty(STDIN_FILENO) == 1;
    TerminalCapabilities capabilities_;
    bool capabilities_read_ = false;
};

}  // namespace

Device& posix_device() {
    static PosixDevice device;
    return device;
}

}  // namespace console::posix
