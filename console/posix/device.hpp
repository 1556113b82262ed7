// SPDX-License-Identifier: MIT
// The system calls that the console stand-in makes, as one seam: the
// process's own terminal (posix_device.cpp), or a scripted terminal that
// tests drive and inspect (testing/memory_device.hpp).
#pragma once

#include "console/posix/terminal_capabilities.hpp"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <termios.h>

namespace console::posix {

// Two modes that set the terminal alike.
inline bool same_mode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class Device {
public:
    virtual ~Device() = default;

    virtual bool output_is_terminal() = 0;
    virtual bool input_is_terminal() = 0;

    // Writes every byte, retrying short writes and waiting while the output
    // cannot take more. False when the bytes could not all be written (a
    // full or closed output); errno then says why.
    virtual bool write_output(const char* bytes, std::size_t count) = 0;

    // The terminal takes no escape sequences (TERM unset, empty or "dumb",
    // or naming no terminfo entry): only text and the control bytes a
    // teletype knows reach it.
    virtual bool plain_terminal() = 0;

    // The terminal erases in the current background colour (see
    // erases_in_background_colour).
    virtual bool erases_in_background_colour() = 0;

    // Everything else the terminal can do, from its terminfo entry, read
    // once: a device that can tell no more is an xterm that erases as
    // erases_in_background_colour says.
    virtual TerminalCapabilities terminal_capabilities() {
        TerminalCapabilities can;
        can.erases_in_background = erases_in_background_colour();
        return can;
    }

    // The standard output is the very terminal the input comes from, so
    // the echo of typed text can go with the program's own output.
    virtual bool output_is_input_terminal() = 0;

    // Writes the echo of typed text to the terminal the input comes from,
    // when the standard output goes elsewhere (a file, a pipe): never into
    // the program's own output. As write_output otherwise.
    virtual bool write_echo(const char* bytes, std::size_t count) = 0;

    // Reads what the input has, waiting at most `timeout_ms` (-1: as long
    // as it takes). Returns the count read, 0 at the end of the input, -1
    // when the wait ran out first, and read_failed when the input cannot be
    // read (closed, a directory, a terminal hung up): errno then says why.
    static constexpr long read_failed = -2;
    virtual long read_input(char* buffer, std::size_t capacity, int timeout_ms) = 0;

    // The terminal's input mode. get_mode fails where the input is not a
    // terminal; set_mode keeps what was typed ahead.
    virtual bool get_mode(termios& mode) = 0;
    virtual void set_mode(const termios& mode) = 0;
    // The mode found at start, handed over once by the terminal's owner
    // (TerminalMode) before any set_mode: what the signal handlers put back.
    virtual void keep_found_mode(const termios& mode) = 0;

    // The program runs in the background of the output's terminal (bg, or
    // started with &): between its writes the terminal must look as the
    // shell expects, in its own colours.
    virtual bool in_background() = 0;

    // The terminal's size in cells; false when it cannot tell.
    virtual bool window_size(int& columns, int& rows) = 0;

    // The size of the terminal the input comes from, where the echo of
    // typed text is drawn: the output's own when that is the same terminal.
    virtual bool input_window_size(int& columns, int& rows) = 0;

    // Our process group is the foreground of the input's terminal, or that
    // terminal has no foreground to respect (not our controlling one).
    virtual bool input_in_foreground() = 0;

    // A read from the background: the process stops itself, as the
    // terminal would stop a program reading it, and returns once continued.
    // `cannot_stop` where no stop can happen (SIGTTIN ignored or blocked,
    // or an orphaned process group, whose stops the system drops).
    enum class StopOutcome { continued, cannot_stop };
    virtual StopOutcome stop_for_input() = 0;

    // The bytes that give the terminal back its own colours and cursor,
    // should the process be stopped or killed before it can say so itself.
    virtual void set_restore_bytes(std::string_view bytes) = 0;

    // True once after the process was continued (after a stop) or the
    // terminal changed its size: what it shows can no longer be trusted.
    virtual bool take_lost_screen() = 0;
};

// The process's own terminal: standard input and output.
Device& posix_device();

}  // namespace console::posix
