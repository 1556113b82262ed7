// SPDX-License-Identifier: MIT
// Preloaded into a program (LD_PRELOAD), notes the size of every write(2)
// it makes to its standard output and, when it ends, stores them in the file
// named by WRITE_SIZES_FILE as native 32-bit numbers. floor_writer replays
// them. The program's writes themselves go on unchanged.
//
// The sizes are kept in a plain growing array that is never freed, and
// stored from an ELF destructor, which runs after every atexit handler of
// the program: the writes made while it exits are noted too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

std::uint32_t* sizes = nullptr;
std::size_t count = 0;
std::size_t capacity = 0;

void note(std::size_t size) {
    if (count == capacity) {
        capacity = capacity == 0 ? 1 << 16 : capacity * 2;
        sizes = static_cast<std::uint32_t*>(std::realloc(sizes, capacity * sizeof *sizes));
        if (sizes == nullptr) std::abort();
    }
    sizes[count++] = static_cast<std::uint32_t>(size);
}

// Straight to the kernel, so that storing the sizes is not noted itself.
void store_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const long written = ::syscall(SYS_write, fd, bytes, length);
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

__attribute__((destructor)) void store_sizes() {
    const char* path = std::getenv("WRITE_SIZES_FILE");
    if (path == nullptr) return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    store_all(fd, reinterpret_cast<const char*>(sizes), count * sizeof *sizes);
    ::close(fd);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t length) {
    static const auto real_write = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    if (fd == STDOUT_FILENO) note(length);
    return real_write(fd, bytes, length);
}
