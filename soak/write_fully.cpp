/*
 * Sends a whole byte string by dropping what each write took from the front, so a partial write
 * resumes at the first unsent byte.
 */
#include "soak/write_fully.hpp"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace soak {

bool write_fully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            pollfd writable{fd, POLLOUT, 0};
            // A wait ended early by a signal just leads to another write.
            poll(&writable, 1, -1);
        } else if (written == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace soak
