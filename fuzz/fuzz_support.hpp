// SPDX-License-Identifier: MIT
// What the fuzz targets share: a failed check that libFuzzer records as a
// crash, an independent table of code page 1252, and a console in memory put
// in place of the process's own for the length of one input.
#pragma once

#include "console/console.hpp"
#include "console/posix/stand_in.hpp"
#include "tests/support/console_in_place.hpp"
#include "tests/support/utf8.hpp"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace fuzz_support {

// Aborting makes libFuzzer keep the input as a crash, with the message just
// above its report.
[[noreturn]] inline void fail(const char* file, int line, const char* condition, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

inline void fail(const char* file, int line, const char* condition, const char* format, ...) {
    std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n  ", file, line, condition);
    va_list values;
    va_start(values, format);
    std::vfprintf(stderr, format, values);
    va_end(values);
    std::fputc('\n', stderr);
    std::abort();
}

#define FUZZ_CHECK(condition, ...)                                                           \
    do {                                                                                     \
        if (!(condition)) ::fuzz_support::fail(__FILE__, __LINE__, #condition, __VA_ARGS__); \
    } while (false)

// The Unicode code point of a code page 1252 byte, written out here rather
// than asked of iconv, so the library's tables are checked against something
// they were not built from. 0 for the five bytes the code page leaves out.
inline std::uint32_t code_point_of(unsigned char byte) {
    static constexpr std::uint16_t from_0x80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? from_0x80[byte - 0x80] : byte;
}

// The code page 1252 byte of a code point; '?' when the code page lacks it.
inline unsigned char cp1252_of(std::uint32_t code_point) {
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point < 0x100)) return static_cast<unsigned char>(code_point);
    for (unsigned byte = 0x80; byte < 0xA0; ++byte)
        if (code_point_of(static_cast<unsigned char>(byte)) == code_point && code_point != 0)
            return static_cast<unsigned char>(byte);
    return '?';
}

using test_support::append_utf8;

// Code page 1252 text as a UTF-8 terminal is sent it: each byte its
// character, '?' for the five bytes the code page leaves out.
inline std::string utf8_of_cp1252(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        const std::uint32_t code_point = code_point_of(c);
        if (code_point == 0 && c != 0)
            out += '?';
        else
            append_utf8(out, code_point);
    }
    return out;
}

using test_support::ConsoleInPlace;

}  // namespace fuzz_support
