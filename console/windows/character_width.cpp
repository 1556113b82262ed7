// SPDX-License-Identifier: MIT
// The cells a character takes, on Windows: the ranges utf8proc gives, written
// out by write_character_widths.c, as the system has no such data of its
// own to ask.
#include "console/character_width.hpp"

#include <algorithm>
#include <iterator>

namespace console {

namespace {

struct Widths {
    char32_t first;
    char32_t last;
    std::int32_t cells;
};

constexpr Widths not_one_cell[] = {
#include "character_widths.inc"
};

}  // namespace

std::int32_t character_cells(char32_t code_point) {
    const auto after = std::upper_bound(std::begin(not_one_cell), std::end(not_one_cell), code_point,
                                        [](char32_t c, const Widths& range) { return c < range.first; });
    if (after == std::begin(not_one_cell)) return 1;
    const Widths& range = *std::prev(after);
    return code_point <= range.last ? range.cells : 1;
}

}  // namespace console
