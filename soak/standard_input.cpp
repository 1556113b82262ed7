// SPDX-License-Identifier: MIT
#include "soak/standard_input.hpp"

#include <cerrno>
#include <cstring>

#include "soak/random.hpp"
#include "soak/report_text.hpp"

namespace soak {

namespace {

// Builds and judges sessions whose program reads something other than its terminal. A seed picks
// one of the inputs below, and read_error decides from that input both the ending and exit status
// the script expects and the message looked for afterwards. The shell command for the same input
// does the redirecting when the session starts. The check then reads the session's recorded
// output, so it needs a session that has already run.
constexpr StandardInput inputs[] = {StandardInput::closed, StandardInput::directory, StandardInput::dev_null,
                                    StandardInput::ended_pipe};

Tags tag_of(StandardInput input) {
    switch (input) {
    case StandardInput::closed: return tag_input_closed;
    case StandardInput::directory: return tag_input_directory;
    case StandardInput::dev_null: return tag_input_dev_null;
    case StandardInput::ended_pipe: return tag_input_ended_pipe;
    default: return 0;
    }
}

// The reason a read of the input fails, as the system words it; 0 for an
// input that only ends.
int read_error(StandardInput input) {
    if (input == StandardInput::closed) return EBADF;
    if (input == StandardInput::directory) return EISDIR;
    return 0;
}

// With sh -c, the first argument after the command becomes $0, which is how the program's path
// gets in. The quotes keep a path with spaces in one piece.
const char* redirection(StandardInput input) {
    switch (input) {
    case StandardInput::closed: return "exec \"$0\" <&-";
    case StandardInput::directory: return "exec \"$0\" < /";
    case StandardInput::dev_null: return "exec \"$0\" < /dev/null";
    // The colon command writes nothing and exits, so the program's first read meets the end of the
    // pipe.
    default: return ": | \"$0\"";
    }
}

// Counts without overlap: "aa" is found twice in "aaaa". The part must not be empty, or the search
// would never move on.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

bool on_screen(const std::string& output, const std::string& line) {
    test_support::EmulatedTerminal terminal(25, 80);
    terminal.catch_up(output);
    for (int row = 0; row < terminal.rows(); ++row)
        if (terminal.row_text(row).find(line) != std::string::npos) return true;
    return false;
}

}  // namespace

void make_input_script(std::uint64_t seed, Script& script) {
    // The order of the draws fixes what a seed means; a draw added or moved changes the scripts
    // that existing seeds give.
    Random rng(mix(seed));
    script.seed = seed;
    script.target = rng.chance(60) ? Target::registry : Target::demo;
    script.utf8_locale = rng.chance(80);
    script.input = inputs[rng.below(static_cast<int>(std::size(inputs)))];
    script.tags |= tag_of(script.input);
    int error = read_error(script.input);
    script.ending = error != 0 ? Script::Ending::input_failed : Script::Ending::end_of_input;
    // Keys at the terminal are nobody's to read: were the program to read
    // them instead of its input, a choice of 3 would end the registry well.
    if (rng.chance(40)) {
        Step keys;
        keys.kind = Step::Kind::type;
        keys.text = rng.chance(50) ? "3\r" : "q";
        script.steps.push_back(keys);
    }
    Step end;
    end.kind = Step::Kind::end;
    script.steps.push_back(end);
    script.expected = test_support::exited_with(error != 0 ? 1 : 0);
}

std::string input_shell() { return "/bin/sh"; }

std::vector<std::string> input_shell_arguments(StandardInput input, const std::string& program) {
    return {"-c", redirection(input), program};
}

void check_input_message(Session& session) {
    const Script& script = session.script;
    if (script.input == StandardInput::terminal) return;
    const std::string& output = session.pty->output();
    const std::string prefix = std::string(target_name(script.target)) + ": standard input: ";
    int error = read_error(script.input);
    if (error == 0) {
        if (output.find(": standard input: ") != std::string::npos)
            problem(session, "an input that ends was reported as a failure");
        return;
    }
    const std::string line = prefix + std::strerror(error);
    // The terminal's "\r\n" is part of the match, so a reason with more text after it does not
    // count.
    std::size_t count = occurrences(output, line + "\r\n");
    // The second count leaves out name and reason: one right line plus one with another reason
    // gives 1 and 2, and is reported.
    if (count != 1 || occurrences(output, ": standard input: ") != 1) {
        problem(session, "the line " + shown_bytes(line) + " shows " + std::to_string(count) +
                             " times, and any such line " + std::to_string(occurrences(output, ": standard input: ")) +
                             " times; once expected");
    } else if (!on_screen(output, line)) {
        // The output keeps every byte written, even a line that was later erased or overwritten,
        // so only a replay on the emulated screen shows what is left to read.
        problem(session, "the line " + shown_bytes(line) + " was written but is not on the emulated screen");
    }
}

}  // namespace soak
