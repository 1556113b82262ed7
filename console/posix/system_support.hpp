// The few calls the stand-in makes that not every POSIX system has, each
// written once with the system's own call where the build found it
// (system_features.hpp) and a portable path beside it.
#pragma once

#include <array>
#include <cstddef>

namespace console::posix {

// Overwrites `count` bytes with zeros in a way the compiler may not drop as
// dead stores, though the memory is never read again.
void wipe_memory(void* memory, std::size_t count);

// Makes a pipe whose two ends are close-on-exec and non-blocking. False,
// with nothing left open, when it could not be made. Where the system has
// no pipe2 the flags are set just after the pipe is made, so a program
// that starts another from a second thread in that instant may pass the
// ends on to it.
bool make_wake_pipe(int (&ends)[2]);

// The signals beyond the ones every POSIX system has whose default action
// ends the process, those this system defines: Linux's SIGPWR and
// SIGSTKFLT, System V's SIGPOLL (not the BSDs' SIGIO, which is ignored by
// default there), and each real-time signal from SIGRTMIN to SIGRTMAX.
struct SignalList {
    std::array<int, 128> numbers{};
    std::size_t count = 0;
};
SignalList system_fatal_signals();

}  // namespace console::posix
