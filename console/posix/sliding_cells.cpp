// SPDX-License-Identifier: MIT
#include "console/posix/sliding_cells.hpp"

#include "console/posix/cell_fill.hpp"

namespace console::posix {

// The store holds the run twice over, so the run is copied back to its
// start once for every size() cells it slid: each cell that came in is
// copied about once more, whatever the size.
void SlidingCells::slide(std::size_t count, Cell fill) {
    count = std::min(count, size_);
    if (start_ + size_ + count <= store_.size()) {
        start_ += count;
    } else {
        if (store_.size() < 2 * size_ + count) store_.resize(2 * size_ + count);
        std::copy(begin() + static_cast<std::ptrdiff_t>(count), end(), store_.begin());
        start_ = 0;
    }
    fill_cells(end() - static_cast<std::ptrdiff_t>(count), count, fill);
}

}  // namespace console::posix
