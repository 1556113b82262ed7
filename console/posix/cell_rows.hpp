// SPDX-License-Identifier: MIT
// The cells a terminal shows, row by row, each row reached through a table
// of rows: a scroll moves entries of the table, not the cells, so that a
// line scrolled into a large terminal costs about what it costs into a
// small one.
//
// A drawing may be tried and taken back (see try_out): the table is kept
// as it was, and each row the try writes to, the first time it does.
// Taking it back puts those rows back, which costs the rows written, not
// the screen.
#pragma once

#include "console/console_records.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace console::posix {

class CellRows {
public:
    using Cell = records::Cell;

    CellRows() = default;

    // `columns` x `rows` cells, all `fill`; no rows when either is not positive.
    void assign(std::int32_t columns, std::int32_t rows, Cell fill);
    // `count` cells in one row, as a run of cells of no particular screen.
    void assign(std::size_t count, Cell fill) { assign(count > 0 ? static_cast<std::int32_t>(count) : 0, 1, fill); }
    void clear() { assign(0, 0, Cell{}); }
    bool empty() const { return cells_.empty(); }
    std::size_t size() const { return cells_.size(); }
    std::int32_t columns() const { return columns_; }
    std::int32_t rows() const { return static_cast<std::int32_t>(order_.size()); }

    const Cell* row(std::int32_t row) const { return cells_.data() + start_of(row); }
    // The row, to be written to (kept first while a try is under way).
    Cell* row_to_write(std::int32_t row);

    // Rows top..bottom moved up by `count` (down where negative), as a
    // terminal scrolls them; the rows that come in are `fill`. The region
    // is within the rows and |count| no larger than it.
    void shift(std::int32_t top, std::int32_t bottom, std::int32_t count, Cell fill);

    // ---- Trying a drawing out -------------------------------------------------
    // From now on every change can be taken back; `keep` ends the try with
    // the changes, `take_back` undoes them and goes on trying from the
    // state before them. Tries do not nest.
    void try_out();
    void take_back();
    void keep();
    // Takes the changes back as take_back does, but sets them aside first:
    // bring_back, once a later try is taken back, puts them in place again,
    // so that the first of two tries may be kept without being made again.
    void set_aside();
    void bring_back();

    // ---- In reading order, as one run of columns x rows cells ----------------
    const Cell& operator[](std::size_t index) const {
        const auto columns = static_cast<std::size_t>(columns_);
        return row(static_cast<std::int32_t>(index / columns))[index % columns];
    }

    Cell& operator[](std::size_t index) {
        const auto columns = static_cast<std::size_t>(columns_);
        return row_to_write(static_cast<std::int32_t>(index / columns))[index % columns];
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Cell;
        using difference_type = std::ptrdiff_t;
        using pointer = const Cell*;
        using reference = const Cell&;

        const_iterator() = default;
        const_iterator(const CellRows* rows, std::size_t index) : rows_(rows), index_(index) {}
        reference operator*() const { return (*rows_)[index_]; }
        pointer operator->() const { return &(*rows_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

    private:
        const CellRows* rows_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const CellRows& a, const CellRows& b);
    friend bool operator==(const CellRows& a, const std::vector<Cell>& b);

private:
    std::size_t start_of_place(std::int32_t place) const {
        return static_cast<std::size_t>(place) * static_cast<std::size_t>(columns_);
    }
    std::size_t start_of(std::int32_t row) const { return start_of_place(order_[static_cast<std::size_t>(row)]); }
    void keep_before_writing(std::int32_t place);

    std::int32_t columns_ = 0;
    std::vector<Cell> cells_;          // the rows, each where the table says
    std::vector<std::int32_t> order_;  // the place in cells_ of each row, top first
    bool trying_ = false;
    std::vector<std::int32_t> order_before_;  // the table when the try began
    std::vector<bool> kept_;                  // the places whose cells the try keeps
    std::vector<std::int32_t> kept_places_;
    std::vector<Cell> kept_cells_;           // their cells before the try, a row a place, in that order
    std::vector<std::int32_t> aside_order_;  // the table as a try set aside left it
    std::vector<std::int32_t> aside_places_;
    std::vector<Cell> aside_cells_;  // the cells it left there, a row a place
};

}  // namespace console::posix
