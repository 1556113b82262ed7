// SPDX-License-Identifier: MIT
// A terminal in memory, for tests and measurements: it keeps everything
// written to it, serves scripted keystrokes, and honours the input mode as a
// terminal's line discipline does (whole lines or single bytes, echo or not).
#pragma once

#include "console/posix/device.hpp"

#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace console::posix {

class MemoryDevice final : public Device {
public:
    // A terminal with echo and line buffering on, as a shell leaves it.
    explicit MemoryDevice(bool is_terminal = true);
    // The input at a terminal or a file, the output at that terminal or a
    // file, as a program started with < or > has them.
    MemoryDevice(bool input_terminal, bool output_terminal);

    std::string output;    // every byte written to the output, terminal echo included
    std::string echo;      // what was written to the input's terminal besides the output
    std::string input;     // keystrokes not yet read, in the terminal's codeset
    termios mode{};        // the mode the program set last
    int mode_sets = 0;     // how many times it set one
    termios found_mode{};  // the mode handed over as found
    int found_modes_kept = 0;
    bool input_terminal;
    bool output_terminal;
    bool fail_writes = false;  // every write fails, as on a full device
    // Once `input` is read out, every read fails with this errno (0: the
    // input ends instead), as a closed or hung-up input does.
    int read_error = 0;
    int columns = 80;
    int rows = 25;
    std::string restore_bytes;
    bool lost_screen = false;
    bool background = false;
    bool plain = false;             // a terminal without escape sequences (TERM=dumb)
    bool background_erase = false;  // erases in the current background colour (terminfo's bce)
    // The rest of what the terminal can do (an xterm's unless a test fills
    // it from another entry); its bce is background_erase's.
    TerminalCapabilities capabilities;
    // Keys typed after each of a series of stops: once `input` is read out,
    // a wait is cut short by a stop and the next of these arrives.
    std::deque<std::string> typed_after_stops;
    int writes = 0;  // how many times the program wrote
    // The job's place on the input's terminal: a read in the background
    // stops the program, and the stop ends in the foreground unless it
    // cannot happen at all (SIGTTIN ignored, an orphaned process group).
    bool foreground = true;
    bool can_stop = true;
    int stops_for_input = 0;
    // Called while the program is stopped for a read (it then goes on in
    // the foreground, unless this puts it back in the background, as `bg`).
    std::function<void()> while_stopped;

    bool output_is_terminal() override { return output_terminal; }
    bool input_is_terminal() override { return input_terminal; }
    bool plain_terminal() override { return plain; }
    bool erases_in_background_colour() override { return background_erase; }
    TerminalCapabilities terminal_capabilities() override {
        TerminalCapabilities can = capabilities;
        can.erases_in_background = background_erase;
        return can;
    }
    bool output_is_input_terminal() override { return input_terminal && output_terminal; }
    bool write_output(const char* bytes, std::size_t count) override;
    bool write_echo(const char* bytes, std::size_t count) override;
    long read_input(char* buffer, std::size_t capacity, int timeout_ms) override;
    bool get_mode(termios& current) override;
    void set_mode(const termios& wanted) override;
    void keep_found_mode(const termios& found) override {
        found_mode = found;
        ++found_modes_kept;
    }
    bool window_size(int& width, int& height) override;
    // The input's terminal is as wide as the output's when both are one.
    bool input_window_size(int& width, int& height) override;
    bool input_in_foreground() override { return foreground; }
    StopOutcome stop_for_input() override;
    bool in_background() override { return background; }
    void set_restore_bytes(std::string_view bytes) override { restore_bytes = bytes; }
    bool take_lost_screen() override { return std::exchange(lost_screen, false); }
};

}  // namespace console::posix
