// SPDX-License-Identifier: MIT
#include "console/character_width.hpp"

#include <utf8proc.h>

namespace console {

// utf8proc gives 0 for the controls as well, which a cell shows as their
// pictures; past U+10FFFF nothing is a character, and such a value (which
// the screen never holds) counts as one cell.
std::int32_t character_cells(char32_t code_point) {
    if (code_point < 0x7F) return 1;
    if (code_point > 0x10FFFF) return 1;
    const auto value = static_cast<utf8proc_int32_t>(code_point);
    const utf8proc_category_t category = utf8proc_category(value);
    if (category == UTF8PROC_CATEGORY_CC) return 1;
    return utf8proc_charwidth(value);
}

}  // namespace console
