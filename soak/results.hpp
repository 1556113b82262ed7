#pragma once

// What each session of a run comes to, how a worker hands it to the soak,
// and the end-of-run summary: how many sessions tried each fault and bad
// input, how many of those failed, and the report of each failing session.

#include <cstdint>
#include <string>
#include <vector>

#include "soak/script.hpp"
#include "soak/session.hpp"

namespace soak {

struct Result {
    std::uint64_t seed = 0;
    Target target = Target::registry;
    bool job_control = false;
    unsigned tags = 0;
    Script::Ending ending = Script::Ending::normal;
    bool failed = false;
    std::string report;  // for a failed session
};

Result result_of(const Script& script, const Outcome& outcome);

// One line a session, then a failed session's report.
std::string encode(const Result& result);
// Takes whole records off the front of `buffer`.
std::vector<Result> decode(std::string& buffer);

void print_summary(const std::vector<Result>& results, std::uint64_t run_seed, double seconds);

}  // namespace soak
