// SPDX-License-Identifier: MIT
// How each program ends when its standard input is not there to be read:
// the end of an input ends a run well (status 0, nothing on the standard
// error); an input that cannot be read at all ends it as a failure, named
// in one line, at once rather than by waiting on it for ever.
#include "tests/support/process.hpp"

#include <algorithm>
#include <string>
#include <gtest/gtest.h>

namespace {

using test_support::exited_with;
using test_support::visible;

struct Program {
    const char* name;  // as it names itself on the standard error
    std::string path;
};

// The standard input the program is started with, set up by the shell.
struct Input {
    const char* name;
    const char* redirection;  // after `exec program`
    int status;
    const char* reason;  // as strerror gives it in the C locale; nullptr: no message
};

struct Case {
    Program program;
    Input input;
};
void PrintTo(const Case& each, std::ostream* out) { *out << each.program.name << " " << each.input.name; }

const Program programs[] = {{"registry", REGISTRY_PROGRAM}, {"console-demo", CONSOLE_DEMO_PROGRAM}};
const Input inputs[] = {
    {"closed", "<&-", 1, "Bad file descriptor"},
    {"a_directory", "< /", 1, "Is a directory"},
    {"dev_null", "< /dev/null", 0, nullptr},
    {"a_pipe_that_ends", "", 0, nullptr},  // the harness's own pipe, closed empty
};

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const Program& program : programs)
        for (const Input& input : inputs) cases.push_back({program, input});
    return cases;
}

class InputEnd : public testing::TestWithParam<Case> {};

// The guard of a few seconds is only there so that a program that would
// never end fails rather than hangs the run.
TEST_P(InputEnd, EndsWithTheStatusAndTheMessageItsInputCallsFor) {
    const Case& each = GetParam();
    const std::string command = std::string("exec \"$0\" ") + each.input.redirection;
    auto run = test_support::run_piped("/bin/sh", "", {"LANG=C"}, {"-c", command, each.program.path}, 5000);
    EXPECT_EQ(run.status, exited_with(each.input.status)) << visible(run.error_output);
    const std::string message = each.input.reason == nullptr
                                    ? ""
                                    : std::string(each.program.name) + ": standard input: " + each.input.reason + "\n";
    EXPECT_EQ(run.error_output, message);
}

INSTANTIATE_TEST_SUITE_P(EachWay, InputEnd, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<Case>& each) {
                             std::string name = std::string(each.param.program.name) + "_" + each.param.input.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
