// SPDX-License-Identifier: MIT
#include "console/posix/cell_rows.hpp"

#include "console/posix/cell_fill.hpp"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <numeric>

namespace console::posix {

// Keeps a screen's cells in fixed places and the order of its rows in a separate table, so undoing
// a try needs the old table and the old cells of the places written. Writers get their row from
// row_to_write, which saves a place before its first change in a try. assign sizes everything and
// ends a try; try_out must come before take_back, set_aside or bring_back.
void CellRows::assign(std::int32_t columns, std::int32_t rows, Cell fill) {
    if (columns <= 0 || rows <= 0) columns = rows = 0;
    columns_ = columns;
    cells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), fill);
    order_.resize(static_cast<std::size_t>(rows));
    std::iota(order_.begin(), order_.end(), 0);
    trying_ = false;
}

// Saving goes by place, not row, since a shift during the try renumbers rows. A place is saved
// once, so kept_cells_ cannot overflow.
void CellRows::keep_before_writing(std::int32_t place) {
    const auto at = static_cast<std::size_t>(place);
    if (kept_[at]) return;
    kept_[at] = true;
    const Cell* first = cells_.data() + start_of_place(place);
    std::copy(first, first + columns_,
              kept_cells_.data() + start_of_place(static_cast<std::int32_t>(kept_places_.size())));
    kept_places_.push_back(place);
}

CellRows::Cell* CellRows::row_to_write(std::int32_t row) {
    if (trying_) keep_before_writing(order_[static_cast<std::size_t>(row)]);
    return cells_.data() + start_of(row);
}

void CellRows::shift(std::int32_t top, std::int32_t bottom, std::int32_t count, Cell fill) {
    const auto first = order_.begin() + top;
    const auto end = order_.begin() + bottom + 1;
    // With top 0, bottom 4 and count 2, rows 2..4 become 0..2 and the rows to fill are 3 and 4;
    // with count -2 they are 0 and 1.
    if (count > 0)
        std::rotate(first, first + count, end);
    else
        std::rotate(first, end + count, end);
    const std::int32_t in_top = count > 0 ? bottom + 1 - count : top;
    for (std::int32_t row = in_top; row < in_top + std::abs(count); ++row) {
        // The incoming row reuses the place of one scrolled out, whose old cells a try must save
        // before the fill.
        fill_cells(row_to_write(row), static_cast<std::size_t>(columns_), fill);
    }
}

void CellRows::try_out() {
    assert(!trying_);
    trying_ = true;
    order_before_ = order_;
    kept_.assign(order_.size(), false);
    kept_places_.clear();
    kept_cells_.resize(cells_.size());  // room for every row, made once
}

void CellRows::take_back() {
    order_ = order_before_;
    for (std::size_t k = 0; k < kept_places_.size(); ++k) {
        const Cell* from = kept_cells_.data() + start_of_place(static_cast<std::int32_t>(k));
        std::copy(from, from + columns_, cells_.data() + start_of_place(kept_places_[k]));
        // Clearing the mark lets the continuing try save this place again.
        kept_[static_cast<std::size_t>(kept_places_[k])] = false;
    }
    kept_places_.clear();
}

void CellRows::keep() { trying_ = false; }

void CellRows::set_aside() {
    aside_order_ = order_;
    aside_places_ = kept_places_;
    aside_cells_.resize(kept_places_.size() * static_cast<std::size_t>(columns_));
    for (std::size_t k = 0; k < kept_places_.size(); ++k) {
        const Cell* from = cells_.data() + start_of_place(kept_places_[k]);
        std::copy(from, from + columns_, aside_cells_.data() + start_of_place(static_cast<std::int32_t>(k)));
    }
    // Must come last: it overwrites the changed cells and empties kept_places_.
    take_back();
}

// Writes straight to the places without saving them, so a following take_back would not undo these
// cells.
void CellRows::bring_back() {
    order_ = aside_order_;
    for (std::size_t k = 0; k < aside_places_.size(); ++k) {
        const Cell* from = aside_cells_.data() + start_of_place(static_cast<std::int32_t>(k));
        std::copy(from, from + columns_, cells_.data() + start_of_place(aside_places_[k]));
    }
}

bool operator==(const CellRows& a, const CellRows& b) {
    // Columns are compared because 2 x 6 and 3 x 4 have equal sizes; differing tables can still
    // show equal cells.
    return a.columns_ == b.columns_ && a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const CellRows& a, const std::vector<CellRows::Cell>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace console::posix
