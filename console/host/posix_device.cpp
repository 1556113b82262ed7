// The process's own terminal, through POSIX calls, and the promise that goes
// with changing it: whatever way the process leaves, the terminal gets back
// the mode it had and its own colours and cursor.
//
// While the terminal is changed (another input mode, or colours or a cursor
// shape that only we can undo), handlers for the signals that end or stop a
// process are installed; they put the terminal back, then let the signal
// take its usual effect. They are removed as soon as the terminal is as we
// found it again. Everything a handler touches is a plain static: it may only
// make async-signal-safe calls.
#include "console/host/device.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace console::host {
namespace {

// ---- What the signal handlers know ----------------------------------------

constexpr int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT};
constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT,
                                   SIGTSTP, SIGCONT, SIGWINCH};

termios original_mode;        // the mode we found, read once
bool have_original_mode = false;
termios current_mode;         // the mode we last set
bool mode_changed = false;
char restore_bytes[128];      // undoes our colours and cursor
std::size_t restore_length = 0;
bool handlers_installed = false;
struct sigaction previous_actions[NSIG];
volatile sig_atomic_t lost_screen = 0;

bool write_all(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Async-signal-safe: tcsetattr and write only.
void put_terminal_back() {
    if (restore_length > 0) write_all(STDOUT_FILENO, restore_bytes, restore_length);
    if (mode_changed) tcsetattr(STDIN_FILENO, TCSANOW, &original_mode);
}

void take_terminal_again() {
    if (mode_changed) tcsetattr(STDIN_FILENO, TCSANOW, &current_mode);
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

void unblock(int signal_number) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void install_own_handler(int signal_number);

// A signal that ends the process: terminal back, then the signal's own
// effect, so the exit status is the signal's.
void on_fatal_signal(int signal_number, siginfo_t* info, void* context) {
    int saved_errno = errno;
    put_terminal_back();
    if (is_handler_function(previous_actions[signal_number])) {
        call_previous(signal_number, info, context);
        take_terminal_again();  // the program chose to go on
        errno = saved_errno;
        return;
    }
    sigaction(signal_number, &previous_actions[signal_number], nullptr);
    unblock(signal_number);
    raise(signal_number);
    // Still here: the default action does not end the process after all.
    install_own_handler(signal_number);
    take_terminal_again();
    errno = saved_errno;
}

// Ctrl+Z: the shell gets the terminal as we found it; after `fg` we take it
// back and ask for a full redraw.
void on_stop_signal(int signal_number, siginfo_t* info, void* context) {
    int saved_errno = errno;
    put_terminal_back();
    if (is_handler_function(previous_actions[signal_number])) {
        call_previous(signal_number, info, context);
    } else {
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        sigemptyset(&default_action.sa_mask);
        sigaction(SIGTSTP, &default_action, nullptr);
        unblock(SIGTSTP);
        raise(SIGTSTP);
        install_own_handler(SIGTSTP);
    }
    take_terminal_again();
    lost_screen = 1;
    errno = saved_errno;
}

void on_screen_signal(int signal_number, siginfo_t* info, void* context) {
    lost_screen = 1;
    if (is_handler_function(previous_actions[signal_number])) call_previous(signal_number, info, context);
}

void install_own_handler(int signal_number) {
    struct sigaction action {};
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (signal_number == SIGTSTP)
        action.sa_sigaction = on_stop_signal;
    else if (signal_number == SIGCONT || signal_number == SIGWINCH)
        action.sa_sigaction = on_screen_signal;
    else
        action.sa_sigaction = on_fatal_signal;
    sigaction(signal_number, &action, nullptr);
}

// ---- Installing and removing the handlers ---------------------------------

bool terminal_is_changed() { return mode_changed || restore_length > 0; }

void install_handlers() {
    for (int signal_number : handled_signals) {
        sigaction(signal_number, nullptr, &previous_actions[signal_number]);
        // A signal the process was told to ignore stays ignored.
        if (!(previous_actions[signal_number].sa_flags & SA_SIGINFO) &&
            previous_actions[signal_number].sa_handler == SIG_IGN)
            continue;
        install_own_handler(signal_number);
    }
    handlers_installed = true;
}

void remove_handlers() {
    for (int signal_number : handled_signals) {
        struct sigaction current {};
        sigaction(signal_number, nullptr, &current);
        if (!(current.sa_flags & SA_SIGINFO)) continue;  // never ours
        sigaction(signal_number, &previous_actions[signal_number], nullptr);
    }
    handlers_installed = false;
}

// Blocks the handled signals while the statics they read change.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int signal_number : handled_signals) sigaddset(&set, signal_number);
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

void update_handlers() {
    if (terminal_is_changed() && !handlers_installed) install_handlers();
    if (!terminal_is_changed() && handlers_installed) remove_handlers();
}

bool same_mode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The input's own descriptor when it is open for writing (a terminal
// usually is); otherwise that terminal opened by name, above the standard
// descriptors, kept for the run. -1 when there is none.
int echo_descriptor() {
    static int descriptor = [] {
        int flags = fcntl(STDIN_FILENO, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) return int{STDIN_FILENO};
        const char* name = ttyname(STDIN_FILENO);
        if (name == nullptr) return -1;
        int opened = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (opened < 0 || opened > STDERR_FILENO) return opened;
        // Never in the place of a standard stream the program closed.
        int moved = fcntl(opened, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(opened);
        return moved;
    }();
    return descriptor;
}

// ---- The device -------------------------------------------------------------

class PosixDevice final : public Device {
public:
    bool output_is_terminal() override { return ::isatty(STDOUT_FILENO) == 1; }
    bool input_is_terminal() override { return ::isatty(STDIN_FILENO) == 1; }

    bool write_output(const char* bytes, std::size_t count) override {
        return write_all(STDOUT_FILENO, bytes, count);
    }

    bool output_is_input_terminal() override {
        struct stat input {}, output {};
        return input_is_terminal() && output_is_terminal() && fstat(STDIN_FILENO, &input) == 0 &&
               fstat(STDOUT_FILENO, &output) == 0 && input.st_rdev == output.st_rdev;
    }

    bool write_echo(const char* bytes, std::size_t count) override {
        int fd = echo_descriptor();
        if (fd < 0) return false;
        return write_all(fd, bytes, count);
    }



    // A wait cut short by a stop or a resize returns as if it had run out,
    // so that the screen is redrawn at once rather than at the next key.
    long read_input(char* buffer, std::size_t capacity, int timeout_ms) override {
        for (;;) {
            pollfd waiting{STDIN_FILENO, POLLIN, 0};
            int ready = ::poll(&waiting, 1, timeout_ms);
            if (ready < 0 && errno == EINTR) {
                if (lost_screen) return -1;
                continue;
            }
            if (ready == 0) return -1;
            ssize_t got = ::read(STDIN_FILENO, buffer, capacity);
            if (got >= 0) return got;
            if (errno == EINTR) continue;
            return 0;  // a broken input is an ended one
        }
    }

    bool get_mode(termios& mode) override { return tcgetattr(STDIN_FILENO, &mode) == 0; }

    void set_mode(const termios& mode) override {
        SignalsHeld held;
        if (!have_original_mode) {
            if (tcgetattr(STDIN_FILENO, &original_mode) != 0) return;
            have_original_mode = true;
        }
        current_mode = mode;
        mode_changed = !same_mode(mode, original_mode);
        update_handlers();
        tcsetattr(STDIN_FILENO, TCSANOW, &current_mode);
    }

    bool window_size(int& columns, int& rows) override {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
            return false;
        columns = size.ws_col;
        rows = size.ws_row;
        return true;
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
};

}  // namespace

Device& posix_device() {
    static PosixDevice device;
    return device;
}

}  // namespace console::host
