// SPDX-License-Identifier: MIT
#include "soak/reading_held.hpp"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <sys/syscall.h>

namespace soak {

namespace {

// The call the process waits in, as /proc shows it (its number first); -1
// when it runs or the file cannot be read.
long waiting_call(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    if (!(file >> number) || number.empty() || number[0] < '0' || number[0] > '9') return -1;
    return std::stol(number);
}

bool waiting_to_write(pid_t pid) {
    if (process_state(pid) != 'S') return false;
    long call = waiting_call(pid);
    return call == SYS_write || call == SYS_writev;
}

}  // namespace

bool hold_reading(Session& session, const Step& step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(step.value));
    if (waiting_to_write(session.program_pid)) session.outcome.tags_added |= tag_queue_full;
    return true;
}

}  // namespace soak
