// SPDX-License-Identifier: MIT
// The code pages iconv knows by names of their own (ISO 8859, KOI8,
// US-ASCII, the Mac's): every byte shows, is typed and is reached by
// from_utf8 as Python's codecs say (tests/support/named_pages.hpp), read
// back from a terminal emulator.
#include "console/console.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/memory_console.hpp"
#include "tests/support/named_pages.hpp"
#include "tests/support/utf8.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

using test_support::named_pages;
using test_support::unassigned;

// Pages that hold marks a terminal draws over the cell before them (Arabic
// vowel signs, the Hebrew direction marks, Thai vowels), which a console
// cannot show one byte a cell, and the part of ISO 8859 that never was.
constexpr std::uint32_t refused[] = {28596, 28598, 28601, 28602};

// Where the C library's converter departs from Python's: glibc's MACINTOSH
// has the Greek capital delta at 0xC6 where the Mac's own table (and
// Python's, and Windows') has the increment sign.
struct Departure {
    std::uint32_t page;
    unsigned char byte;
    char32_t shows;
};
constexpr Departure departures[] = {{10000, 0xC6, 0x0394}};

bool is_refused(std::uint32_t page) {
    return std::find(std::begin(refused), std::end(refused), page) != std::end(refused);
}

// What a byte stands for in the page, as this library counts it: the C1
// controls and the private use area are no character of a console's.
char32_t counted(std::uint32_t page, unsigned char byte, char32_t python) {
    for (const Departure& departure : departures)
        if (departure.page == page && departure.byte == byte) return departure.shows;
    if (python == unassigned || (python >= 0x80 && python <= 0x9F) || (python >= 0xE000 && python <= 0xF8FF))
        return unassigned;
    return python;
}

TEST(PagesNamedOtherwise, AreTakenUnlessTheyHoldMarks) {
    for (const test_support::NamedPage& named : named_pages) {
        test_support::MemoryConsole console;
        EXPECT_EQ(console::set_code_page(named.page), !is_refused(named.page)) << named.page;
        EXPECT_EQ(console::code_page(), is_refused(named.page) ? 1252u : named.page);
    }
    test_support::MemoryConsole console;
    EXPECT_FALSE(console::set_code_page(28602)) << "ISO 8859 has no part 12";
}

TEST(PagesNamedOtherwise, ShowEveryByteAsPythonsCodecSays) {
    for (const test_support::NamedPage& named : named_pages) {
        if (is_refused(named.page)) continue;
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(named.page));
        std::vector<unsigned char> cells;
        for (int byte = 0x80; byte < 0x100; ++byte) cells.insert(cells.end(), {static_cast<unsigned char>(byte), 15});
        ASSERT_NE(console::paste_screen_area(1, 1, 32, 4, cells.data()), 0);
        console.stand_in.flush_output();
        test_support::EmulatedTerminal emulator(25, 80);
        const termios& mode = console.device.mode;
        emulator.line_feed_returns = (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
        emulator.catch_up(console.device.output);
        for (int k = 0; k < 128; ++k) {
            const auto byte = static_cast<unsigned char>(0x80 + k);
            const char32_t wanted = counted(named.page, byte, named.high[k]);
            const std::uint32_t shown = emulator.cell(k % 32, k / 32).chars[0];
            EXPECT_EQ(shown, static_cast<std::uint32_t>(wanted == unassigned ? U'?' : wanted))
                << named.codec << ", byte 0x" << std::hex << int{byte};
        }
    }
}

// Each character typed in UTF-8 reads as its byte, and from_utf8 gives it.
TEST(PagesNamedOtherwise, TakeEveryCharacterTypedOrConvertedToItsByte) {
    for (const test_support::NamedPage& named : named_pages) {
        if (is_refused(named.page)) continue;
        test_support::MemoryConsole console;
        ASSERT_TRUE(console::set_code_page(named.page));
        for (int k = 0; k < 128; ++k) {
            const auto byte = static_cast<unsigned char>(0x80 + k);
            const char32_t character = counted(named.page, byte, named.high[k]);
            if (character == unassigned) continue;
            std::string typed;
            test_support::append_utf8(typed, character);
            console.type(typed);
            EXPECT_EQ(console::read_key(), byte) << named.codec << ", byte 0x" << std::hex << int{byte};
            EXPECT_EQ(console::from_utf8(typed), std::string(1, static_cast<char>(byte)))
                << named.codec << ", byte 0x" << std::hex << int{byte};
        }
    }
}

}  // namespace
