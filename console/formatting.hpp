// SPDX-License-Identifier: MIT
// print_formatted with its values in a va_list: the one formatting of the
// C++ and C interfaces (console_vprint_formatted takes a va_list).
#pragma once

#include <cstdarg>
#include <cstdint>

namespace console {

// Formats into a buffer of 1024 bytes, writes it with put_string and gives
// the count the formatting gave.
std::int32_t print_formatted_list(const char* format, std::va_list values);

}  // namespace console
