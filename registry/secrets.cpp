#include "secrets.hpp"

#include <cstring>
#include <string.h>
#if defined(__OpenBSD__) || defined(__FreeBSD__)
#include <strings.h>
#endif

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace registry {

#if defined(__GLIBC__) || defined(__OpenBSD__) || defined(__FreeBSD__)
void wipe(void* bytes, std::size_t count) { explicit_bzero(bytes, count); }
#else
// Stores through a volatile pointer are side effects, so none is left out.
void wipe(void* bytes, std::size_t count) {
    volatile unsigned char* byte = static_cast<volatile unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) byte[i] = 0;
}
#endif

void keep_memory_private() {
#if defined(__linux__)
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

}  // namespace registry
