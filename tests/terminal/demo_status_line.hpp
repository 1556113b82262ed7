// SPDX-License-Identifier: MIT
// console-demo's status line as a terminal shows it, for the tests that
// press keys at the demo and read what it names.
#pragma once

#include "tests/support/emulated_terminal.hpp"
#include "tests/support/pty_session.hpp"

#include <string>

namespace test_support {

// The status line (the row above the last), its trailing blanks dropped,
// once it shows `wanted` or `tries` short waits have run out.
inline std::string demo_status_line(PtySession& session, EmulatedTerminal& terminal, const std::string& wanted,
                                    int tries = 100) {
    std::string line;
    for (int tried = 0; tried < tries; ++tried) {
        session.wait_for("\x01\x02\x03", 20);  // never written: reads what came
        terminal.catch_up(session.output());
        line = terminal.row_text(terminal.rows() - 2);
        line.erase(line.find_last_not_of(' ') + 1);
        if (line == wanted) break;
    }
    return line;
}

}  // namespace test_support
