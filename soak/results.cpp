#include "soak/results.hpp"

#include <cstdio>
#include <map>
#include <sstream>

#include "soak/report_text.hpp"

namespace soak {

namespace {

std::string report_for(const Script& script, const Outcome& outcome) {
    std::ostringstream out;
    out << "session " << hex(script.seed) << " (" << target_name(script.target) << "):\n";
    for (const std::string& text : outcome.problems) out << "  - " << text << "\n";
    out << "  script:\n" << describe(script);
    std::string tail = outcome.output.size() > 1500 ? outcome.output.substr(outcome.output.size() - 1500) : outcome.output;
    out << "  the last " << tail.size() << " bytes written:\n" << test_support::visible(tail) << "\n";
    out << "  replay: build/soak --replay " << hex(script.seed) << "\n";
    return out.str();
}

struct Tally {
    int sessions = 0;
    int failed = 0;
};

}  // namespace

Result result_of(const Script& script, const Outcome& outcome) {
    Result result{.seed = script.seed,
                  .target = script.target,
                  .job_control = script.job_control,
                  .tags = script.tags,
                  .ending = script.ending,
                  .failed = !outcome.problems.empty(),
                  .report = {}};
    if (result.failed) result.report = report_for(script, outcome);
    return result;
}

// "seed target job tags ending failed length\n" report
std::string encode(const Result& result) {
    std::ostringstream out;
    out << result.seed << ' ' << static_cast<int>(result.target) << ' ' << result.job_control << ' ' << result.tags
        << ' ' << static_cast<int>(result.ending) << ' ' << result.failed << ' ' << result.report.size() << '\n'
        << result.report;
    return out.str();
}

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
        line >> result.seed >> target >> result.job_control >> result.tags >> ending >> result.failed >> length;
        if (buffer.size() < line_end + 1 + length) break;
        result.target = static_cast<Target>(target);
        result.ending = static_cast<Script::Ending>(ending);
        result.report = buffer.substr(line_end + 1, length);
        buffer.erase(0, line_end + 1 + length);
        results.push_back(std::move(result));
    }
    return results;
}

void print_summary(const std::vector<Result>& results, std::uint64_t run_seed, double seconds) {
    std::map<Target, int> by_target;
    int under_job_control = 0;
    std::map<Script::Ending, int> by_ending;
    std::vector<const Result*> failures;
    std::map<unsigned, Tally> by_tag;
    for (const Result& result : results) {
        ++by_target[result.target];
        under_job_control += result.job_control;
        ++by_ending[result.ending];
        if (result.failed) failures.push_back(&result);
        for (const TagInfo& info : tag_infos) {
            if (!(result.tags & info.tag)) continue;
            ++by_tag[info.tag].sessions;
            by_tag[info.tag].failed += result.failed;
        }
    }
    std::printf("\nsoak: %zu sessions in %.0f s (registry %d, console-demo %d; %d as a job under job control), seed %s\n",
                results.size(), seconds, by_target[Target::registry], by_target[Target::demo], under_job_control,
                hex(run_seed).c_str());
    std::printf("  ended: %d by their own end, %d at end of input, %d by a signal\n",
                by_ending[Script::Ending::normal], by_ending[Script::Ending::end_of_input],
                by_ending[Script::Ending::signal]);
    std::printf("\n  %-10s %-38s %9s %7s\n", "tried", "", "sessions", "failed");
    for (const TagInfo& info : tag_infos) {
        std::printf("  %-10s %-38s %9d %7d\n", info.group, info.name, by_tag[info.tag].sessions,
                    by_tag[info.tag].failed);
    }
    std::printf("\n  failed sessions: %zu of %zu\n", failures.size(), results.size());
    constexpr std::size_t detailed = 10;
    for (std::size_t i = 0; i < failures.size() && i < detailed; ++i) std::printf("\n%s", failures[i]->report.c_str());
    if (failures.size() > detailed) {
        std::printf("\n  and the seeds of the others:");
        for (std::size_t i = detailed; i < failures.size(); ++i) std::printf(" %s", hex(failures[i]->seed).c_str());
        std::printf("\n");
    }
    std::fflush(stdout);
}

}  // namespace soak
