// SPDX-License-Identifier: MIT
// The screen model's cells in reading order, one run of them, as a vector
// holds them; but a scroll of the whole run by whole rows slides the run
// along a store twice its size rather than copying it, and the run is
// copied back to the store's start only once it reaches the end. A line
// written at the bottom of a large buffer then costs its own row, not the
// buffer's.
#pragma once

#include "console/console_records.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace console::posix {

class SlidingCells {
public:
    using Cell = records::Cell;
    using value_type = Cell;
    using iterator = Cell*;
    using const_iterator = const Cell*;

    SlidingCells() = default;
    SlidingCells(std::vector<Cell> cells) : store_(std::move(cells)), size_(store_.size()) {}  // NOLINT: as a vector
    SlidingCells& operator=(std::vector<Cell> cells) {
        store_ = std::move(cells);
        start_ = 0;
        size_ = store_.size();
        return *this;
    }
    operator std::vector<Cell>() const { return {begin(), end()}; }  // NOLINT: read as the vector it stands for

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Cell* data() { return store_.data() + start_; }
    const Cell* data() const { return store_.data() + start_; }
    Cell* begin() { return data(); }
    Cell* end() { return data() + size_; }
    const Cell* begin() const { return data(); }
    const Cell* end() const { return data() + size_; }
    Cell& operator[](std::size_t index) { return data()[index]; }
    const Cell& operator[](std::size_t index) const { return data()[index]; }

    // The first `count` cells leave, and `count` cells of `fill` come in
    // after the last: `count` is a row's width for a scroll up by a row.
    void slide(std::size_t count, Cell fill);

    friend bool operator==(const SlidingCells& a, const SlidingCells& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::vector<Cell> store_;  // the run from start_, and room after it
    std::size_t start_ = 0;
    std::size_t size_ = 0;
};

}  // namespace console::posix
