#include "console/posix/terminal_mode.hpp"

namespace console::posix {
namespace {

// The terminal's own editing characters; DEL arrives as Backspace (8).
EditingKeys editing_keys_of(const termios& mode) {
    auto key = [&mode](int index) {
        auto c = static_cast<std::uint8_t>(mode.c_cc[index]);
        return c == 0x7F ? std::uint8_t{8} : c;
    };
    return {key(VERASE), key(VKILL), key(VWERASE), key(VEOF)};
}

}  // namespace

TerminalMode::TerminalMode(Device& device) : device_(device) {
    have_found_mode_ = device_.get_mode(found_mode_);
    if (have_found_mode_) editing_keys_ = editing_keys_of(found_mode_);
    line_feed_returns_ = have_found_mode_ && (found_mode_.c_oflag & OPOST) && (found_mode_.c_oflag & ONLCR);
    newline_ = line_feed_returns_ || !have_found_mode_ ? "\n" : "\r\n";
}

// While the stand-in owns the input the terminal hands over each byte as it
// comes, unechoed and unchanged (Enter as 13): the stand-in edits and echoes
// lines itself. Signals from the keyboard, flow control and the output's own
// processing stay as found, except in mode 0, where every key is a key.
// A signal key flushes nothing (NOFLSH): keys typed before a Ctrl+Z are
// kept for us by the stop's handler, and drawing already sent still
// reaches the screen.
termios TerminalMode::mode_for(std::uint32_t mode) const {
    termios wanted = found_mode_;
    wanted.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    wanted.c_lflag |= NOFLSH;
    wanted.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP);
    wanted.c_cc[VMIN] = 1;
    wanted.c_cc[VTIME] = 0;
    if (!(mode & processed_input)) {
        wanted.c_lflag &= ~static_cast<tcflag_t>(ISIG);
        wanted.c_iflag &= ~static_cast<tcflag_t>(IXON);
    }
    return wanted;
}

// The device sets the mode only while we are in the foreground, and keeps it
// for the continue handler otherwise.
void TerminalMode::apply(bool again) {
    if (state_ != State::foreground && state_ != State::background) return;
    termios wanted = mode_for(input_mode_);
    if (!again && mode_set_ && same_mode(wanted, mode_applied_)) return;
    mode_set_ = true;
    mode_applied_ = wanted;
    device_.set_mode(wanted);
}

void TerminalMode::take() {
    // Given back, a read after all (from a destructor at exit) takes it again.
    if ((state_ != State::not_owned && state_ != State::given_back) || !have_found_mode_) return;
    state_ = device_.input_in_foreground() ? State::foreground : State::background;
    apply();
}

void TerminalMode::set_input_mode(std::uint32_t mode) {
    input_mode_ = mode;
    apply();
}

TerminalMode::ReadPlace TerminalMode::before_read(bool waits) {
    if (state_ != State::foreground && state_ != State::background) return ReadPlace::foreground;
    bool came_back = false;
    while (!device_.input_in_foreground()) {
        state_ = State::background;
        if (!waits) return ReadPlace::background;
        if (device_.stop_for_input() == Device::StopOutcome::cannot_stop) return ReadPlace::ended;
        came_back = true;
    }
    if (state_ == State::background || !mode_in_force()) {
        came_back = true;
        state_ = State::foreground;
        apply(true);
    }
    return came_back ? ReadPlace::came_back : ReadPlace::foreground;
}

// Stopped, then continued in the background and brought to the foreground
// by `fg` without a signal, the process finds the shell's mode in force:
// the one sure sign is the mode itself. Only the flags that say who echoes
// and edits are compared, which every terminal reports as they were set.
bool TerminalMode::mode_in_force() {
    if (!mode_set_) return true;
    termios now{};
    if (!device_.get_mode(now)) return true;
    constexpr tcflag_t owned_flags = ICANON | ECHO | ECHONL | ISIG | IEXTEN;
    return (now.c_lflag & owned_flags) == (mode_applied_.c_lflag & owned_flags);
}

void TerminalMode::lend() {
    if (state_ == State::lent || state_ == State::given_back) return;
    if (mode_set_) device_.set_mode(found_mode_);
    state_ = State::lent;
}

void TerminalMode::take_back() {
    if (state_ != State::lent) return;
    state_ = mode_set_ ? State::foreground : State::not_owned;
    if (mode_set_) apply(true);
}

void TerminalMode::give_back() {
    if (mode_set_) device_.set_mode(found_mode_);
    mode_set_ = false;
    state_ = State::given_back;
}

}  // namespace console::posix
