// SPDX-License-Identifier: MIT
// What the C interface needs of the screen-area copies besides the public
// calls: the size of the caller's array for an area.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// The cells of the area copy_screen_cells() and paste_screen_cells() would
// copy (window coordinates, as they take them); 0 for none.
std::size_t screen_area_cells(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

}  // namespace console
