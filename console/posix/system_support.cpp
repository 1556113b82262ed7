// Each call here takes what the build found on this system
// (system_features.hpp), and the portable path where it found nothing.
#define __STDC_WANT_LIB_EXT1__ 1  // memset_s, where the C library has it

#include "console/posix/system_support.hpp"

#include "system_features.hpp"

#include <csignal>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>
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

}  // namespace console::posix
