// SPDX-License-Identifier: MIT
#pragma once

// What each session of a run comes to, how a worker hands it to the soak,
// and the end-of-run summary: how many sessions tried each fault and bad
// input, how many of those failed and a seed to replay one of them, and the
// reports of the first failing sessions. The summary keeps counts, not
// sessions, so the soak's memory stays bounded however long it runs.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "soak/script.hpp"
#include "soak/session.hpp"

namespace soak {

struct Result {
    std::uint64_t seed = 0;
    Target target = Target::registry;
    bool job_control = false;
    Tags tags = 0;
    int signal_sent = 0;
    Script::Ending ending = Script::Ending::normal;
    bool failed = false;
    std::string report;  // for a failed session
};

Result result_of(const Script& script, const Outcome& outcome);

// One line a session, then a failed session's report.
std::string encode(const Result& result);
// Takes whole records off the front of `buffer`.
std::vector<Result> decode(std::string& buffer);

struct Tally {
    int sessions = 0;
    int failed = 0;
    std::uint64_t first_failed = 0;  // a seed to replay, once one failed
};

struct Summary {
    int sessions = 0;
    int failed = 0;
    std::map<Target, int> by_target;
    int under_job_control = 0;
    std::map<Script::Ending, int> by_ending;
    std::map<Tags, Tally> by_tag;
    std::map<int, Tally> by_signal;
    std::vector<std::string> reports;               // of the first failing sessions
    std::vector<std::uint64_t> other_failed_seeds;  // the first few of the rest
};

void add(Summary& summary, Result&& result);
void print_summary(const Summary& summary, std::uint64_t run_seed, double seconds);

}  // namespace soak
