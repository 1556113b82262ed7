// SPDX-License-Identifier: MIT
// The one loop for ordinary writes, the library's and that of the programs
// that test, soak and measure it. The signal handlers have their own, which
// never waits (posix_device.cpp).
#pragma once

#include <cstddef>
#include <string_view>

namespace console::posix {

// Writes every byte, again after EINTR and after a short write. A
// descriptor whose file description was made non-blocking (by another
// program sharing a terminal, say) is waited for with poll while it is
// full, never taken for failed. False on any other error, with errno
// saying why (EIO for a write that took nothing).
bool write_waiting(int fd, const char* bytes, std::size_t count);

inline bool write_waiting(int fd, std::string_view bytes) { return write_waiting(fd, bytes.data(), bytes.size()); }

}  // namespace console::posix
