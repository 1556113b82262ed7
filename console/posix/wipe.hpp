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
template <typename Character>
void wipe(std::basic_string<Character>& text) {
    text.resize(text.capacity());
    wipe(text.data(), text.size() * sizeof(Character));
    text.clear();
}

// Gives the text room for `capacity` characters in one block, so that what
// is appended afterwards never moves it. A std::string that grows copies
// its text to a larger block and frees the old one as it is; here the old
// block is wiped before it goes.
template <typename Character>
void reserve_wiped(std::basic_string<Character>& text, std::size_t capacity) {
    if (capacity <= text.capacity()) return;
    std::basic_string<Character> larger;
    larger.reserve(capacity);
    larger.assign(text);
    wipe(text);
    text.swap(larger);
}

}  // namespace console::posix
