// SPDX-License-Identifier: MIT
// A run of cells set to one cell, as fast as copying bytes: cell by cell,
// each cell's two fields are two stores, where copies of the bytes already
// set double the run at each step.
#pragma once

#include "console/console_records.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace console::posix {

inline void fill_cells(records::Cell* first, std::size_t count, records::Cell fill) {
    if (count == 0) return;
    first[0] = fill;
    for (std::size_t done = 1; done < count; done *= 2)
        std::memcpy(first + done, first, std::min(done, count - done) * sizeof(records::Cell));
}

}  // namespace console::posix
