// SPDX-License-Identifier: MIT
#include "console/posix/write_waiting.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace console::posix {

// Calls write until nothing is left, moving the pointer on by what each call took; a count of zero
// succeeds without a call.
bool write_waiting(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t written = ::write(fd, bytes, count);
        if (written > 0) {
            bytes += written;
            count -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, -1) < 0 && errno != EINTR) return false;
            continue;  // an error or hang-up shows in the next write
        }
        // A write that returns 0 sets no errno, so the caller would otherwise read a stale one.
        if (written == 0) errno = EIO;
        return false;
    }
    return true;
}

}  // namespace console::posix
