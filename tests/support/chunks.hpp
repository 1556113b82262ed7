// SPDX-License-Identifier: MIT
// Input as it may arrive: the same bytes split into reads anywhere.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// The same bytes, one read for each byte: a key or a character may be
// split anywhere.
inline std::vector<std::string> byte_by_byte(const std::vector<std::string>& chunks) {
    std::vector<std::string> bytes;
    for (const std::string& chunk : chunks)
        for (char c : chunk) bytes.emplace_back(1, c);
    return bytes;
}

}  // namespace test_support
