// SPDX-License-Identifier: MIT
#include "soak/results.hpp"

#include <cstdio>
#include <csignal>
#include <cstring>
#include <sstream>

#include "soak/report_text.hpp"

namespace soak {

namespace {

// Carries what a session came to from its worker to the table at the end of the run. result_of
// condenses a script and its outcome into a Result, encode and decode take it through a byte
// stream, add folds it into a Summary, and print_summary writes that to standard output. A failed
// session alone carries a report, made by report_for while the script and the output are still at
// hand.
std::string report_for(const Script& script, const Outcome& outcome) {
    std::ostringstream out;
    out << "session " << hex(script.seed) << " (" << target_name(script.target) << "):\n";
    for (const std::string& text : outcome.problems) out << "  - " << text << "\n";
    out << "  script:\n" << describe(script);
    // The end of the output is what is kept: of 2000 bytes the first 500 are left out, and 1500 or
    // fewer stay whole.
    std::string tail =
        outcome.output.size() > 1500 ? outcome.output.substr(outcome.output.size() - 1500) : outcome.output;
    out << "  the last " << tail.size() << " bytes written:\n" << test_support::visible(tail) << "\n";
    out << "  replay: build/soak --replay " << hex(script.seed) << "\n";
    return out.str();
}

// The first 10 failed sessions keep their reports, the next 200 their seeds alone, and from the
// 211th on a failure only raises the count.
constexpr std::size_t reports_kept = 10;
constexpr std::size_t seeds_kept = 200;

void count(Tally& tally, const Result& result) {
    ++tally.sessions;
    if (!result.failed) return;
    // The test sees the count from before this failure, so the first one added sets the seed and
    // later ones leave it. first_failed means something only while failed is above 0, which is
    // what print_row checks.
    if (tally.failed++ == 0) tally.first_failed = result.seed;
}

void print_row(const char* group, const std::string& name, const Tally& tally) {
    std::printf("  %-10s %-40s %9d %7d  %s\n", group, name.c_str(), tally.sessions, tally.failed,
                tally.failed > 0 ? ("--replay " + hex(tally.first_failed)).c_str() : "");
}

}  // namespace

Result result_of(const Script& script, const Outcome& outcome) {
    Result result{.seed = script.seed,
                  .target = script.target,
                  .job_control = script.job_control,
                  .tags = (script.tags & ~outcome.tags_dropped) | outcome.tags_added,
                  .signal_sent = script.signal_sent,
                  .ending = script.ending,
                  .failed = !outcome.problems.empty(),
                  .report = {}};
    if (result.failed) result.report = report_for(script, outcome);
    return result;
}

// "seed target job tags signal ending failed length\n" report
std::string encode(const Result& result) {
    std::ostringstream out;
    // Enums go as integers and bools as 0 or 1, in the order decode reads them. The report's
    // length ends the line because a report holds newlines of its own, so no separator could mark
    // where it stops.
    out << result.seed << ' ' << static_cast<int>(result.target) << ' ' << result.job_control << ' ' << result.tags
        << ' ' << result.signal_sent << ' ' << static_cast<int>(result.ending) << ' ' << result.failed << ' '
        << result.report.size() << '\n'
        << result.report;
    return out.str();
}

// Bytes may arrive in pieces that cut a record anywhere. Complete records are erased from the
// buffer as they are taken and an unfinished one stays, so the caller appends to the same buffer
// and calls again.
std::vector<Result> decode(std::string& buffer) {
    std::vector<Result> results;
    for (;;) {
        std::string::size_type line_end = buffer.find('\n');
        if (line_end == std::string::npos) break;
        std::istringstream line(buffer.substr(0, line_end));
        Result result;
        int target = 0;
        int ending = 0;
        std::size_t length = 0;
        line >> result.seed >> target >> result.job_control >> result.tags >> result.signal_sent >> ending >>
            result.failed >> length;
        // With a header that announces 300 bytes and only 120 of them here, nothing is erased, not
        // even the header, and the next call parses it afresh. A length of 0 passes as soon as the
        // newline is in.
        if (buffer.size() < line_end + 1 + length) break;
        result.target = static_cast<Target>(target);
        result.ending = static_cast<Script::Ending>(ending);
        result.report = buffer.substr(line_end + 1, length);
        buffer.erase(0, line_end + 1 + length);
        results.push_back(std::move(result));
    }
    return results;
}

void add(Summary& summary, Result&& result) {
    ++summary.sessions;
    ++summary.by_target[result.target];
    summary.under_job_control += result.job_control;
    ++summary.by_ending[result.ending];
    // A session counts once under each tag it has, so the rows overlap and their sums can exceed
    // the number of sessions.
    for (const TagInfo& info : tag_infos)
        if (result.tags & info.tag) count(summary.by_tag[info.tag], result);
    if (result.signal_sent != 0) count(summary.by_signal[result.signal_sent], result);
    if (!result.failed) return;
    ++summary.failed;
    // The report is moved out of the result, so nothing after this may read it.
    if (summary.reports.size() < reports_kept) {
        summary.reports.push_back(std::move(result.report));
    } else if (summary.other_failed_seeds.size() < seeds_kept) {
        summary.other_failed_seeds.push_back(result.seed);
    }
}

void print_summary(const Summary& summary, std::uint64_t run_seed, double seconds) {
    // find, because operator[] cannot be used on a const map; a target or ending that no session
    // had comes out as 0.
    auto sessions_of = [](const auto& map, const auto& key) {
        auto found = map.find(key);
        return found == map.end() ? 0 : found->second;
    };
    std::printf(
        "\nsoak: %d sessions in %.0f s (registry %d, console-demo %d, soak-lender %d; %d as a job under job "
        "control), seed %s\n",
        summary.sessions, seconds, sessions_of(summary.by_target, Target::registry),
        sessions_of(summary.by_target, Target::demo), sessions_of(summary.by_target, Target::lender),
        summary.under_job_control, hex(run_seed).c_str());
    std::printf(
        "  ended: %d by their own end, %d at end of input, %d by a signal, %d at an input that cannot be read\n",
        sessions_of(summary.by_ending, Script::Ending::normal),
        sessions_of(summary.by_ending, Script::Ending::end_of_input),
        sessions_of(summary.by_ending, Script::Ending::signal),
        sessions_of(summary.by_ending, Script::Ending::input_failed));
    std::printf("\n  %-10s %-40s %9s %7s  %s\n", "tried", "", "sessions", "failed", "one to replay");
    const char* group = "sent";
    // The rows follow the fixed lists and not the maps, so a signal or tag that was never tried
    // still shows, with zeros.
    for (int signal_number : fatal_signals()) {
        auto found = summary.by_signal.find(signal_number);
        print_row(group, signal_name(signal_number), found == summary.by_signal.end() ? Tally{} : found->second);
        // The group's name stands in its first row only, as the empty groups in tag_infos arrange
        // for the tags.
        group = "";
    }
    for (const TagInfo& info : tag_infos) {
        auto found = summary.by_tag.find(info.tag);
        print_row(info.group, info.name, found == summary.by_tag.end() ? Tally{} : found->second);
    }
    std::printf("\n  failed sessions: %d of %d\n", summary.failed, summary.sessions);
    for (const std::string& report : summary.reports) std::printf("\n%s", report.c_str());
    if (!summary.other_failed_seeds.empty()) {
        std::printf("\n  and the seeds of the others:");
        for (std::uint64_t seed : summary.other_failed_seeds) std::printf(" %s", hex(seed).c_str());
        // With 215 failures this is 215 - 10 - 200 = 5. It cannot go below zero, as add counts a
        // failure before it stores a report or seed for it.
        std::size_t left =
            static_cast<std::size_t>(summary.failed) - summary.reports.size() - summary.other_failed_seeds.size();
        if (left > 0) std::printf(" (and %zu more)", left);
        std::printf("\n");
    }
    std::fflush(stdout);
}

}  // namespace soak
