// SPDX-License-Identifier: MIT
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

// The signals below SIGRTMIN that the C library keeps for its own threads
// (glibc's 32 and 33) and whose action it will not let a program set,
// though their default action ends the process as any real-time signal's
// does. Linux only, where the kernel's own call sets them; elsewhere none.
SignalList reserved_fatal_signals();
// Gives `signal_number`, one of those, the very action `model_signal`
// has (a handler of ours, put there with sigaction), copied from the
// kernel's record of it, so that nothing of that record's layout is
// assumed here. Only where the signal still has its default action: once
// the C library has taken one for itself, it keeps it.
void take_reserved_signal(int signal_number, int model_signal);
// Its default action again, if the action is still the one copied.
void let_go_of_reserved_signal(int signal_number);
// Async-signal-safe, from its handler: the default action, the signal
// unblocked and sent again, so that the process ends by it.
void end_by_reserved_signal(int signal_number);

}  // namespace console::posix
