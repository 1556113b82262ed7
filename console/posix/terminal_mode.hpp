// SPDX-License-Identifier: MIT
// Who owns the terminal's input, and in which mode: one state machine, the
// table `terminal_transitions` below, which TerminalMode::step alone
// follows. It is the only writer of the state and the only caller of the
// device's set_mode.
//
//   state               the terminal's mode              keys typed
//   ------------------  -------------------------------  --------------------------------
//   not_owned           as found                         the terminal's own line editing
//   foreground          ours: no echo, no line editing   wait unseen in the terminal's
//                                                        queue until a read takes them
//   background          the shell's; ours is kept by     the shell's; a read stops the
//                       the device for SIGCONT           process first, as the terminal
//                                                        would
//   stopped             the shell's                      the shell's (a read in the
//                                                        background stopped the process)
//   lent_before_owning  as found (console::TerminalLent  the other program's
//                       before the input was taken)
//   lent                as found (console::TerminalLent) the other program's
//   given_back          as found, for good (exit)        the shell's
//
// Lived by the signal handlers alone (posix_device.cpp), outside the
// table: a stop by Ctrl+Z, SIGTSTP, SIGTTIN or SIGTTOU (keys kept, mode and
// colours put back), the SIGCONT that ends it (our mode set again in the
// foreground), a resize, and every way out (typed keys thrown away, the
// mode put back). The state does not change for them; what the machine
// sees of them afterwards is a read finding the process in the background
// (`bg`), or in the foreground with the shell's mode in force (`fg` on a
// job continued by `bg`, which sends no SIGCONT), and the lost screen that
// the screen view takes.
#pragma once

#include "console/console_records.hpp"
#include "console/posix/device.hpp"
#include "console/posix/editing_keys.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

namespace console::posix {

// Input mode flags, as a console counts them. Mode 0 hands over each key at
// once, unechoed, with Ctrl+C as an ordinary character.
using records::echo_input;
using records::line_input;
using records::processed_input;
inline constexpr std::uint32_t default_input_mode = processed_input | line_input | echo_input;

enum class TerminalState { not_owned, foreground, background, stopped, lent_before_owning, lent, given_back };

// What the stand-in finds or does; each is the event of one or more rows.
enum class TerminalEvent {
    take_in_foreground,  // take_input, or the first read: our process group has the terminal
    take_in_background,  // the same, another group has it
    input_mode_changed,  // set_input_mode
    read_in_background,  // a read finds another process group in the terminal's foreground
    stop_for_read,       // that read would wait: the process stops itself (SIGTTIN)
    continued,           // ... and is continued
    cannot_stop,         // ... or cannot stop: the read ends as at the end of the input
    read_in_foreground,  // a read finds our process group in the foreground again
    shell_mode_found,    // in the foreground, the shell's mode in force (fg without SIGCONT)
    lend,                // the outermost console::TerminalLent begins
    take_back,           // ... and ends
    give_back,           // the end of the run
};

// What a transition does to the terminal's mode.
enum class TerminalAction {
    none,
    set_ours,        // ours for the current input mode, unless the device was told it already
    set_ours_again,  // ours, whatever the device was told (the terminal was someone else's)
    set_found,       // the mode found at start
};

struct TerminalTransition {
    TerminalState from;
    TerminalEvent event;
    TerminalState to;
    TerminalAction action;
};

// Every transition the stand-in makes; a (state, event) pair not here
// changes nothing.
inline constexpr TerminalTransition terminal_transitions[] = {
    // Taking the input; a read after all at exit takes it again.
    {TerminalState::not_owned, TerminalEvent::take_in_foreground, TerminalState::foreground,
     TerminalAction::set_ours_again},
    {TerminalState::not_owned, TerminalEvent::take_in_background, TerminalState::background,
     TerminalAction::set_ours_again},  // the device keeps it for SIGCONT
    {TerminalState::given_back, TerminalEvent::take_in_foreground, TerminalState::foreground,
     TerminalAction::set_ours_again},
    {TerminalState::given_back, TerminalEvent::take_in_background, TerminalState::background,
     TerminalAction::set_ours_again},
    // A new input mode reaches the terminal at once while the input is ours.
    {TerminalState::foreground, TerminalEvent::input_mode_changed, TerminalState::foreground, TerminalAction::set_ours},
    {TerminalState::background, TerminalEvent::input_mode_changed, TerminalState::background, TerminalAction::set_ours},
    // Reads: from the background the process stops itself, as the
    // terminal would stop it, and looks again once continued.
    {TerminalState::foreground, TerminalEvent::read_in_background, TerminalState::background, TerminalAction::none},
    {TerminalState::background, TerminalEvent::stop_for_read, TerminalState::stopped, TerminalAction::none},
    {TerminalState::stopped, TerminalEvent::continued, TerminalState::background, TerminalAction::none},
    {TerminalState::stopped, TerminalEvent::cannot_stop, TerminalState::background, TerminalAction::none},
    {TerminalState::background, TerminalEvent::read_in_foreground, TerminalState::foreground,
     TerminalAction::set_ours_again},
    {TerminalState::foreground, TerminalEvent::shell_mode_found, TerminalState::foreground,
     TerminalAction::set_ours_again},
    // Lending to another program, and taking the terminal back.
    {TerminalState::not_owned, TerminalEvent::lend, TerminalState::lent_before_owning, TerminalAction::none},
    {TerminalState::foreground, TerminalEvent::lend, TerminalState::lent, TerminalAction::set_found},
    {TerminalState::background, TerminalEvent::lend, TerminalState::lent, TerminalAction::set_found},
    {TerminalState::lent_before_owning, TerminalEvent::take_back, TerminalState::not_owned, TerminalAction::none},
    {TerminalState::lent, TerminalEvent::take_back, TerminalState::foreground, TerminalAction::set_ours_again},
    // The end of the run.
    {TerminalState::not_owned, TerminalEvent::give_back, TerminalState::given_back, TerminalAction::none},
    {TerminalState::foreground, TerminalEvent::give_back, TerminalState::given_back, TerminalAction::set_found},
    {TerminalState::background, TerminalEvent::give_back, TerminalState::given_back, TerminalAction::set_found},
    {TerminalState::lent_before_owning, TerminalEvent::give_back, TerminalState::given_back, TerminalAction::none},
    {TerminalState::lent, TerminalEvent::give_back, TerminalState::given_back, TerminalAction::none},
};

// The row for `from` and `event`; nullptr where there is none.
constexpr const TerminalTransition* find_transition(TerminalState from, TerminalEvent event) {
    auto row = std::find_if(std::begin(terminal_transitions), std::end(terminal_transitions),
                            [&](const TerminalTransition& each) { return each.from == from && each.event == event; });
    return row == std::end(terminal_transitions) ? nullptr : row;
}

class TerminalMode {
public:
    using State = TerminalState;
    using Event = TerminalEvent;

    // Reads the terminal's mode, as found, and hands it to the device once.
    explicit TerminalMode(Device& device);

    State state() const { return state_; }
    // The input is ours: in the foreground, or in the background.
    bool owns_input() const { return state_ == State::foreground || state_ == State::background; }
    bool lent() const { return state_ == State::lent || state_ == State::lent_before_owning; }
    // The input is a terminal whose mode could be read.
    bool has_found_mode() const { return have_found_mode_; }
    std::uint32_t input_mode() const { return input_mode_; }
    void set_input_mode(std::uint32_t mode);
    // The terminal's own erase, kill, word-erase and end-of-file keys.
    const EditingKeys& editing_keys() const { return editing_keys_; }
    // What starts a new row of echo: "\n" where the terminal's output adds
    // the carriage return itself, "\r\n" where it does not.
    const std::string& newline() const { return newline_; }
    bool line_feed_returns() const { return line_feed_returns_; }

    // From here to the end of the run the stand-in owns the input.
    void take();

    // Before a read of the terminal. `foreground`: it may read. `came_back`:
    // it may read, but the terminal was someone else's since the last read
    // (what it shows is lost). In the background a read that would wait
    // stops the process first; one that would not is told `background`
    // (nothing to read there); `ended`: the process cannot stop, so the
    // read ends as at the end of the input.
    enum class ReadPlace { foreground, came_back, background, ended };
    ReadPlace before_read(bool waits);

    // Each false, and nothing done, where the state has no such row.
    bool lend();
    bool take_back();
    // The mode as found, for good.
    bool give_back();

private:
    bool step(Event event);
    termios mode_for(std::uint32_t mode) const;
    bool mode_in_force();

    Device& device_;
    State state_ = State::not_owned;
    termios found_mode_{};
    bool have_found_mode_ = false;
    termios told_{};  // the mode the device was last told (as found until then)
    std::uint32_t input_mode_ = default_input_mode;
    EditingKeys editing_keys_;
    std::string newline_;
    bool line_feed_returns_ = false;
};

}  // namespace console::posix
