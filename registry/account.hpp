// SPDX-License-Identifier: MIT
// The accounts of one run, kept in memory only.
#pragma once

#include <cstdint>
#include <cstring>

namespace registry {

// Each field holds a NUL-terminated text of at most 255 characters, bytes
// of code page 1252, exactly as typed.
inline constexpr std::size_t field_size = 256;
inline constexpr std::int32_t table_capacity = 200;

struct Account {
    char login[field_size];
    char password[field_size];
    char security_code[field_size];
};

// Slots 0 to count - 1 hold the accounts in the order they were created;
// the slots after them are never read. Accounts are never removed.
struct AccountTable {
    Account slots[table_capacity];
    std::int32_t count;
    std::int32_t capacity;
};

// Byte for byte: letter case and blanks count.
inline bool same_text(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace registry
