// SPDX-License-Identifier: MIT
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
    if (have_found_mode_) {
        editing_keys_ = editing_keys_of(found_mode_);
        device_.keep_found_mode(found_mode_);
    }
    told_ = found_mode_;
    line_feed_returns_ = have_found_mode_ && (found_mode_.c_oflag & OPOST) && (found_mode_.c_oflag & ONLCR);
    newline_ = line_feed_returns_ || !have_found_mode_ ? "\n" : "\r\n";
}

// The one writer of the state, and the one place that sets the terminal's
// mode: the row of the table for the state and `event`.
bool TerminalMode::step(Event event) {
    const TerminalTransition* row = find_transition(state_, event);
    if (row == nullptr) return false;
    state_ = row->to;
    switch (row->action) {
    case TerminalAction::none: break;
    case TerminalAction::set_ours:
        if (same_mode(mode_for(input_mode_), told_)) break;
        [[fallthrough]];
    case TerminalAction::set_ours_again:
        told_ = mode_for(input_mode_);
        device_.set_mode(told_);
        break;
    case TerminalAction::set_found:
        told_ = found_mode_;
        device_.set_mode(found_mode_);
        break;
    }
    return true;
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

// Given back, a read after all (from a destructor at exit) takes it again.
// Only where a row takes it is the terminal asked where the process is.
void TerminalMode::take() {
    if (!have_found_mode_ || find_transition(state_, Event::take_in_foreground) == nullptr) return;
    step(device_.input_in_foreground() ? Event::take_in_foreground : Event::take_in_background);
}

void TerminalMode::set_input_mode(std::uint32_t mode) {
    input_mode_ = mode;
    step(Event::input_mode_changed);
}

// Not owned, lent or given back, the terminal is read as it is.
TerminalMode::ReadPlace TerminalMode::before_read(bool waits) {
    if (!owns_input()) return ReadPlace::foreground;
    bool came_back = false;
    while (!device_.input_in_foreground()) {
        step(Event::read_in_background);
        if (!waits) return ReadPlace::background;
        step(Event::stop_for_read);
        const bool continued = device_.stop_for_input() == Device::StopOutcome::continued;
        step(continued ? Event::continued : Event::cannot_stop);
        if (!continued) return ReadPlace::ended;
        came_back = true;
    }
    if (step(Event::read_in_foreground) || (!mode_in_force() && step(Event::shell_mode_found))) came_back = true;
    return came_back ? ReadPlace::came_back : ReadPlace::foreground;
}

// Stopped, then continued in the background and brought to the foreground
// by `fg` without a signal, the process finds the shell's mode in force:
// the one sure sign is the mode itself. Only the flags that say who echoes
// and edits are compared, which every terminal reports as they were set.
bool TerminalMode::mode_in_force() {
    termios now{};
    if (!device_.get_mode(now)) return true;
    constexpr tcflag_t owned_flags = ICANON | ECHO | ECHONL | ISIG | IEXTEN;
    return (now.c_lflag & owned_flags) == (told_.c_lflag & owned_flags);
}

bool TerminalMode::lend() { return step(Event::lend); }

bool TerminalMode::take_back() { return step(Event::take_back); }

bool TerminalMode::give_back() { return step(Event::give_back); }

}  // namespace console::posix
