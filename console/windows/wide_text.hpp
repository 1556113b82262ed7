// SPDX-License-Identifier: MIT
// Text between the library's page and the console's UTF-16: the wide
// calls take and give UTF-16 units, the library's texts and keys are bytes
// of its page (UTF-8 in page 65001).
#pragma once

#include "console/windows/console_calls.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace console::windows {

inline bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

inline constexpr char32_t replacement_character = 0xFFFD;

// How many bytes at the end of `text` begin a character that bytes still
// to come may complete; 0 when the text ends with a whole character or an
// ill-formed part.
std::size_t unfinished_end(const char* text, std::size_t count);

// UTF-8 text as UTF-16, U+FFFD for each maximal ill-formed part.
std::wstring wide_of_utf8(const char* text, std::size_t count);

// The text of one write whole characters: the start of a character a
// write before left (`unfinished`) goes in front, and the start of one
// this write ends with is kept there for the next.
std::wstring whole_characters(UnfinishedCharacter& unfinished, const char* text, std::size_t count);

// The UTF-8 bytes of `character` (a code point, never a surrogate) in
// `bytes`, 1 to 4 of them.
std::size_t utf8_of(char32_t character, char* bytes);

// A character as a byte of the single-byte `page`, '?' where the page
// lacks it: never the nearest byte the system would pick instead.
char byte_in_page(std::uint32_t page, char16_t unit);

// A byte of the single-byte `page` as the UTF-16 unit the system reads
// it as.
char16_t unit_of_byte(std::uint32_t page, unsigned char byte);

}  // namespace console::windows
