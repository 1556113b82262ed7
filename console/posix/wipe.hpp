// SPDX-License-Identifier: MIT
// Wiping memory that held typed text, so that a password once taken is not
// left behind in freed or reused memory for a core dump or a later read to
// find. The compiler may not drop these writes as dead stores.
#pragma once

#include "console/posix/system_support.hpp"

#include <cstddef>
#include <string>

namespace console::posix {

// Zeroes memory that held typed text (system_support.cpp); declared with the
// console calls too, for the library's operations.
void wipe(void* memory, std::size_t count);

// Empties the text and wipes its whole buffer: text once longer may have
// left bytes past its size.
inline void wipe(std::string& text) {
    text.resize(text.capacity());
    wipe(text.data(), text.size());
    text.clear();
}

// Gives the text room for `capacity` bytes in one block, so that what is
// appended afterwards never moves it. A std::string that grows copies its
// text to a larger block and frees the old one as it is; here the old block
// is wiped before it goes.
inline void reserve_wiped(std::string& text, std::size_t capacity) {
    if (capacity <= text.capacity()) return;
    std::string larger;
    larger.reserve(capacity);
    larger.assign(text);
    wipe(text);
    text.swap(larger);
}

}  // namespace console::posix
