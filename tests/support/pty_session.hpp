// SPDX-License-Identifier: MIT
#pragma once

// A built program on a pseudo-terminal, driven as a person at a terminal would:
// type, wait for what it writes, look at the terminal's mode, send signals, resize.
//
// What the program writes arrives as the terminal delivers it: the line discipline
// turns "\n" into "\r\n" (unix_newlines undoes that), and while the program leaves
// echo on, what is typed comes back in the output too. Wait for a prompt before
// typing an answer to it: input typed earlier is echoed by the terminal's defaults,
// or thrown away if the program changes the mode with TCSAFLUSH.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

#include "tests/support/process.hpp"

namespace test_support {

class PtySession {
public:
    // Starts `program` (a path) with the pseudo-terminal as its controlling terminal
    // and as its standard input, output and error, in the window size given, in the
    // terminal's default mode (echo, canonical input, "\n" written as "\r\n").
    // Environment: as for run_piped, with TERM=xterm ahead of `environment`.
    // Throws std::system_error if the program cannot be started.
    PtySession(const std::string& program, std::vector<std::string> arguments = {},
               std::vector<std::string> environment = {}, int columns = 80, int rows = 25);
    // Kills the program's process group and reaps it if it is still running.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Writes `bytes` as typed keys, in one write ("\r" is Enter as a terminal sends
    // it; "\n" works too while the mode maps CR to NL). Fails the test if the program
    // has gone.
    void type(std::string_view bytes);

    // Reads until `pattern` (raw bytes, escape sequences included) appears after the
    // search point, which then moves to just past it, so successive waits follow the
    // program's output in order. False if the program closes the terminal or
    // `timeout_ms` passes first; the test decides whether that is a failure:
    //   ASSERT_TRUE(session.wait_for("Nome: ")) << visible(session.output());
    bool wait_for(std::string_view pattern, int timeout_ms = 10000);

    // Moves the search point to the end of what has been read so far.
    void mark();

    // Every byte read so far, from the start.
    const std::string& output() const;

    // The terminal's mode as the program last set it, also after it has ended.
    termios terminal_mode() const;
    // The mode the program found when it started, to compare with the one it leaves.
    termios mode_at_start() const;

    void send_signal(int signal);

    // Bytes the program wrote that this side has not read yet: while the test
    // reads nothing, the terminal's output queue fills up to its bound.
    std::size_t unread_output() const;

    // Reads all output while waiting (so the program never blocks on a full
    // terminal), then reaps it. Past `timeout_ms` the program is killed and the test
    // fails. Once ended, returns the same status again.
    ExitStatus wait_exit(int timeout_ms = 10000);

    // Sets the window size; the program receives SIGWINCH.
    void resize(int columns, int rows);

    pid_t pid() const;

    // Called with everything read so far after each read that brought new
    // bytes: a check that must hold at every moment, not only at the end.
    std::function<void(const std::string&)> on_output;

private:
    void read_available(int timeout_ms);
    void read_until_closed(int timeout_ms);

    std::string program_;
    pid_t pid_ = -1;
    int master_ = -1;
    std::string output_;
    std::size_t search_from_ = 0;
    bool closed_ = false;  // no process holds the terminal open any more
    std::optional<ExitStatus> status_;
    termios mode_at_start_{};
};

// `text` without its escape sequences: CSI (ESC [ ... final byte), string
// controls (ESC ] ... BEL or ESC \, likewise ESC P, ESC X, ESC ^, ESC _) and the
// short ones such as ESC ( B or ESC 7. An unfinished sequence at the end goes too.
std::string strip_escape_sequences(std::string_view text);

// The SGR sequences (ESC [ digits and separators m) in `text`, in order,
// e.g. {"\x1b[94m", "\x1b[0m"}.
std::vector<std::string> sgr_sequences(std::string_view text);

// `text` with every "\r\n" turned back into "\n"; a lone "\r" stays.
std::string unix_newlines(std::string_view text);

}  // namespace test_support
