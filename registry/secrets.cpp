// SPDX-License-Identifier: MIT
#define __STDC_WANT_LIB_EXT1__ 1  // memset_s, where the C library has it

#include "secrets.hpp"

#include "system_features.hpp"

#include <string.h>
#if CONSOLE_HAVE_EXPLICIT_BZERO
#include <strings.h>  // where the BSDs declare it
#endif
#if CONSOLE_HAVE_PRCTL
#include <sys/prctl.h>
#elif !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace registry {

void wipe(void* bytes, std::size_t count) {
#if CONSOLE_HAVE_EXPLICIT_BZERO
    explicit_bzero(bytes, count);
#elif CONSOLE_HAVE_MEMSET_S
    memset_s(bytes, count, 0, count);
#else
    // Stores through a volatile pointer are side effects, so none is left out.
    volatile unsigned char* byte = static_cast<volatile unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) byte[i] = 0;
#endif
}

void keep_memory_private() {
#if CONSOLE_HAVE_PRCTL
    // No core file, and no ptrace or /proc/<pid>/mem by the same user.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#elif !defined(_WIN32)
    // No core file at least; the soft and the hard limit both, so that not
    // even a program the registry starts can raise it again.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
#endif
}

}  // namespace registry
