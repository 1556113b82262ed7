#pragma once

// The soak's one loop for ordinary writes: to the worker's pipe and, in the
// job-control parent, to a terminal another process may have made
// non-blocking.

#include <string_view>

namespace soak {

// Writes all of `bytes`, again after EINTR and, while the descriptor is
// non-blocking and full, once poll says it can take more. False on any
// other error.
bool write_fully(int fd, std::string_view bytes);

}  // namespace soak
