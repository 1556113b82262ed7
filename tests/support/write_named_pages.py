#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes tests/support/named_pages.hpp: bytes 0x80 to 0xFF of the code pages
# iconv knows under names of their own (the ISO 8859 parts, KOI8, US-ASCII,
# the Mac's), from Python's codecs, a converter of its own beside the C
# library's that the stand-in uses.
#     python3 tests/support/write_named_pages.py | clang-format --assume-filename=x.hpp \
#         > tests/support/named_pages.hpp
import codecs

PAGES = [(28590 + n, "iso8859_%d" % n) for n in range(1, 16) if n != 12] + [
    (20866, "koi8_r"),
    (21866, "koi8_u"),
    (20127, "ascii"),
    (10000, "mac_roman"),
    (10029, "mac_latin2"),
    (858, "cp858"),
]


def character(codec, byte):
    try:
        return "0x%04X" % ord(bytes([byte]).decode(codec))
    except UnicodeDecodeError:
        return "unassigned"


print("// SPDX-License-Identifier: MIT")
print("// Written by tests/support/write_named_pages.py from Python's codecs; do not edit.")
print("// Bytes 0x80 to 0xFF of code pages the stand-in reads from iconv under")
print("// names other than CP<n>, as a converter of another make gives them.")
print("#pragma once")
print("")
print('#include "tests/support/code_page_tables.hpp"')
print("")
print("#include <cstdint>")
print("")
print("namespace test_support {")
print("")
print("struct NamedPage {")
print("    std::uint32_t page;")
print("    const char* codec;  // Python's name for it")
print("    char32_t high[128];")
print("};")
print("")
print("inline constexpr NamedPage named_pages[] = {")
for page, codec in PAGES:
    print("    {%d, \"%s\", {" % (page, codec))
    for row in range(16):
        print("        " + ", ".join(character(codec, 0x80 + row * 8 + k) for k in range(8)) + ",")
    print("    }},")
print("};")
print("")
print("}  // namespace test_support")
