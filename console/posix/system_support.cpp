// SPDX-License-Identifier: MIT
// Each call here takes what the build found on this system
// (system_features.hpp), and the portable path where it found nothing.
#define __STDC_WANT_LIB_EXT1__ 1  // memset_s, where the C library has it

#include "console/posix/system_support.hpp"
#include "console/posix/wipe.hpp"

#include "system_features.hpp"

#include <csignal>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>
#if CONSOLE_HAVE_RT_SIGACTION
#include <sys/syscall.h>
#endif
#if CONSOLE_HAVE_EXPLICIT_BZERO
#include <strings.h>  // where the BSDs declare it
#endif

namespace console::posix {

void wipe_memory(void* memory, std::size_t count) {
#if CONSOLE_HAVE_EXPLICIT_BZERO
    explicit_bzero(memory, count);
#elif CONSOLE_HAVE_MEMSET_S
    memset_s(memory, count, 0, count);
#else
    // A store through a volatile pointer is a side effect of its own, so
    // none of them is left out.
    volatile unsigned char* byte = static_cast<volatile unsigned char*>(memory);
    for (std::size_t i = 0; i < count; ++i) byte[i] = 0;
#endif
}

void wipe(void* memory, std::size_t count) {
    if (memory != nullptr && count > 0) wipe_memory(memory, count);
}

namespace {

#if !CONSOLE_HAVE_PIPE2
bool add_flags(int fd) {
    int descriptor_flags = fcntl(fd, F_GETFD);
    int status_flags = fcntl(fd, F_GETFL);
    return descriptor_flags >= 0 && status_flags >= 0 && fcntl(fd, F_SETFD, descriptor_flags | FD_CLOEXEC) == 0 &&
           fcntl(fd, F_SETFL, status_flags | O_NONBLOCK) == 0;
}
#endif

}  // namespace

bool make_wake_pipe(int (&ends)[2]) {
#if CONSOLE_HAVE_PIPE2
    return pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0;
#else
    if (pipe(ends) != 0) return false;
    if (add_flags(ends[0]) && add_flags(ends[1])) return true;
    ::close(ends[0]);
    ::close(ends[1]);
    return false;
#endif
}

SignalList system_fatal_signals() {
    SignalList list;
    auto add = [&list](int signal_number) {
        if (list.count < list.numbers.size()) list.numbers[list.count++] = signal_number;
    };
#if CONSOLE_HAVE_SIGPWR
    add(SIGPWR);
#endif
#if CONSOLE_HAVE_SIGSTKFLT
    add(SIGSTKFLT);
#endif
    // Linux's SIGIO is SIGPOLL under another name; a SIGIO of its own is
    // the BSDs', ignored by default, and left alone.
#if CONSOLE_HAVE_SIGPOLL && (!CONSOLE_HAVE_SIGIO || SIGPOLL == SIGIO)
    add(SIGPOLL);
#endif
#if CONSOLE_HAVE_SIGRTMIN
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) add(signal_number);
#endif
    (void)add;
    return list;
}

// ---- The C library's own signals ---------------------------------------------
//
// The kernel's record of an action is read and written whole, as bytes,
// and never looked into: a record copied from a signal that has our handler
// is one the kernel made itself, restorer included. A signal left at its
// default since the program started has a record of zeros (the kernel
// clears every field of a default action at exec), so zeros are both the
// test for "no one has it" and the default action to put back.
#if CONSOLE_HAVE_RT_SIGACTION && CONSOLE_HAVE_SIGRTMIN && defined(__linux__) &&                                  \
    (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__arm__) || defined(__riscv) || \
     defined(__powerpc__) || defined(__s390__))
#define CONSOLE_RESERVED_SIGNALS 1
#else
#define CONSOLE_RESERVED_SIGNALS 0
#endif

#if CONSOLE_RESERVED_SIGNALS
namespace {

// The kernel's first real-time signal; the C library's SIGRTMIN lies past
// those it keeps.
constexpr int kernel_first_real_time = 32;
// The kernel's signal set: 64 signals, in the words of the machine.
constexpr std::size_t kernel_set_bytes = 8;

struct KernelAction {
    alignas(16) unsigned char bytes[128] = {};
};

// The actions put in, read back as the kernel keeps them, by signal.
KernelAction taken_actions[8];
bool taken[8] = {};

bool kernel_action(int signal_number, const KernelAction* wanted, KernelAction* previous) {
    return syscall(SYS_rt_sigaction, signal_number, wanted, previous, kernel_set_bytes) == 0;
}

bool same_action(const KernelAction& a, const KernelAction& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

bool is_reserved(int signal_number) {
    return signal_number >= kernel_first_real_time && signal_number < SIGRTMIN &&
           signal_number - kernel_first_real_time < static_cast<int>(std::size(taken));
}

}  // namespace

SignalList reserved_fatal_signals() {
    SignalList list;
    for (int signal_number = kernel_first_real_time; is_reserved(signal_number); ++signal_number)
        list.numbers[list.count++] = signal_number;
    return list;
}

void take_reserved_signal(int signal_number, int model_signal) {
    if (!is_reserved(signal_number)) return;
    const KernelAction default_action{};
    KernelAction current;
    KernelAction model;
    if (!kernel_action(signal_number, nullptr, &current) || !same_action(current, default_action)) return;
    if (!kernel_action(model_signal, nullptr, &model) || !kernel_action(signal_number, &model, nullptr)) return;
    const std::size_t slot = static_cast<std::size_t>(signal_number - kernel_first_real_time);
    taken[slot] = kernel_action(signal_number, nullptr, &taken_actions[slot]);
}

void let_go_of_reserved_signal(int signal_number) {
    if (!is_reserved(signal_number)) return;
    const std::size_t slot = static_cast<std::size_t>(signal_number - kernel_first_real_time);
    KernelAction current;
    if (taken[slot] && kernel_action(signal_number, nullptr, &current) && same_action(current, taken_actions[slot])) {
        const KernelAction default_action{};
        kernel_action(signal_number, &default_action, nullptr);
    }
    taken[slot] = false;
}

void end_by_reserved_signal(int signal_number) {
    const KernelAction default_action{};
    kernel_action(signal_number, &default_action, nullptr);
    unsigned long words[kernel_set_bytes / sizeof(unsigned long)] = {};
    constexpr std::size_t bits = 8 * sizeof(unsigned long);
    const auto index = static_cast<std::size_t>(signal_number - 1);
    words[index / bits] |= 1UL << (index % bits);
    syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, words, nullptr, kernel_set_bytes);
    kill(getpid(), signal_number);
}
#else
SignalList reserved_fatal_signals() { return {}; }
void take_reserved_signal(int, int) {}
void let_go_of_reserved_signal(int) {}
void end_by_reserved_signal(int) {}
#endif

}  // namespace console::posix
