// SPDX-License-Identifier: MIT
// The cells a character takes on a screen of character cells, as a
// terminal and the console show it, from the Unicode data of a library kept
// up to date with the standard (utf8proc) rather than tables of our own.
#pragma once

#include <cstdint>

namespace console {

// 2 for a character of East Asian width W or F (中, 한, 😀); 0 for one that
// joins the character before it or takes no column (a combining mark, the
// zero-width joiner, a variation selector); 1 for every other one. A control
// character takes 1: a cell holding one shows its picture.
std::int32_t character_cells(char32_t code_point);

}  // namespace console
