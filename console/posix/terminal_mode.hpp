// Who owns the terminal's input, and in which mode: one state machine.
//
//   state        the terminal's mode              keys typed
//   -----------  -------------------------------  ---------------------------------
//   not_owned    as found                         the terminal's own line editing
//   foreground   ours: no echo, no line editing   wait unseen in the terminal's queue
//                                                 until a read takes them
//   background   the shell's (never set from       the shell's; a read stops the
//                there)                           process first, as the terminal would
//   stopped      put back as found by the stop's  the shell's; those typed for us
//                handler (posix_device.cpp)        before the stop are kept for us
//   lent         as found (console::TerminalLent) the other program's
//   given_back   as found, for good (exit)        the shell's
//
//   event                                  from                to
//   -------------------------------------  ------------------  -----------------------------
//   take_input, or the first read          not_owned           foreground, or background
//   Ctrl+Z, SIGTSTP, SIGTTIN, SIGTTOU      foreground          stopped (handler: keys kept,
//                                                              mode and colours put back)
//   SIGCONT (fg, bg)                       stopped             foreground (handler sets our
//                                                              mode) or background
//   a read, found in the foreground        background          foreground (our mode set again:
//   without a signal (`fg` on a running                        `fg` sends no SIGCONT to a job
//   job), or with the shell's mode in                          that runs)
//   force
//   a read in the background               background          stopped (SIGTTIN to ourselves);
//                                                              where no stop can happen, the
//                                                              read ends as at end of input
//   SIGWINCH                               any                 the same (the screen is lost)
//   lend / take back                       foreground          lent / foreground
//   every way out (exit, a fatal signal:   any                 given_back (the handler: typed
//   handler in posix_device.cpp)                               keys thrown away, mode put back)
//   a read after all (at exit)             given_back          as take_input
//
// The stopped state is lived by the signal handlers alone; this part sees
// the process only before and after it.
#pragma once

#include "console/posix/device.hpp"
#include "console/posix/line_editor.hpp"

#include <cstdint>
#include <string>

namespace console::posix {

// Input mode flags, as a console counts them. Mode 0 hands over each key at
// once, unechoed, with Ctrl+C as an ordinary character.
using records::echo_input;
using records::line_input;
using records::processed_input;
inline constexpr std::uint32_t default_input_mode = processed_input | line_input | echo_input;

class TerminalMode {
public:
    enum class State { not_owned, foreground, background, lent, given_back };

    explicit TerminalMode(Device& device);

    State state() const { return state_; }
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

    void lend();
    void take_back();
    // The mode as found, for good.
    void give_back();

private:
    termios mode_for(std::uint32_t mode) const;
    void apply(bool again = false);
    bool mode_in_force();

    Device& device_;
    State state_ = State::not_owned;
    termios found_mode_{};
    bool have_found_mode_ = false;
    bool mode_set_ = false;  // the terminal's mode was ever changed
    termios mode_applied_{};
    std::uint32_t input_mode_ = default_input_mode;
    EditingKeys editing_keys_;
    std::string newline_;
    bool line_feed_returns_ = false;
};

}  // namespace console::posix
