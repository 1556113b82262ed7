// SPDX-License-Identifier: MIT
#include "soak/replay.hpp"

#include <iostream>

#include "soak/generators.hpp"
#include "soak/report_text.hpp"
#include "soak/session_runner.hpp"

namespace soak {

// Rebuilds the script from its seed and prints it, flushed, before running it, so the steps can be
// read even if the run never returns. The exit status, the bytes written, the tags tried and the
// problems follow, and any problem makes the return value 1.
int replay(std::uint64_t seed) {
    collect_harness_failures();
    Script script = make_script(seed);
    std::cout << "session " << hex(seed) << ":\n" << describe(script) << "running:" << std::endl;
    Outcome outcome = run_script(script, true);
    std::cout << "it ended: " << outcome.status << "\nwritten (" << outcome.output.size() << " bytes):\n"
              << test_support::visible(outcome.output) << "\n";
    std::cout << "tried:";
    // The same sum as in result_of, so a replay lists the tags that the summary counted for this
    // seed.
    Tags tags = (script.tags & ~outcome.tags_dropped) | outcome.tags_added;
    for (const TagInfo& info : tag_infos)
        if (tags & info.tag) std::cout << "\n  " << info.name;
    std::cout << "\n";
    if (outcome.problems.empty()) {
        std::cout << "no fault found\n";
        return 0;
    }
    for (const std::string& text : outcome.problems) std::cout << "FAULT: " << text << "\n";
    return 1;
}

}  // namespace soak
