// SPDX-License-Identifier: MIT
#pragma once

// Sessions whose program is started with a standard input that is not its
// terminal, its output and error still being the terminal: closed, a
// directory (neither can be read: the run ends as a failure, named in one
// line on the standard error), /dev/null or a pipe that ends at once (the
// end of the input: the run ends well). Either way at once, leaving the
// terminal's mode and colours as it found them.

#include <cstdint>
#include <string>
#include <vector>

#include "soak/script.hpp"
#include "soak/session.hpp"

namespace soak {

// The script of such a session, from its seed.
void make_input_script(std::uint64_t seed, Script& script);

// What the pseudo-terminal starts for `program`: a shell that gives it the
// standard input the script asks for, then becomes it (but for the pipe,
// whose end the shell keeps waiting for, as a shell does).
std::string input_shell();
std::vector<std::string> input_shell_arguments(StandardInput input, const std::string& program);

// The one line on the terminal a failed input calls for, the name and the
// reason as strerror gives it; none for an input that ends.
void check_input_message(Session& session);

}  // namespace soak
