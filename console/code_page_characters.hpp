// SPDX-License-Identifier: MIT
// The characters of a code page, and UTF-8 text taken to its bytes. Written
// once for both platforms, so that from_utf8 gives the same bytes on either:
// each platform only reads what every byte of a page is from its own
// converter (iconv on POSIX, the system's code page tables on Windows), and
// everything after that is here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace console::code_pages {

// The page every program starts in, and the one the registry keeps.
inline constexpr std::uint32_t first_page = 1252;

inline constexpr char32_t no_character = 0xFFFFFFFF;

// UTF-8, the page of every character, of one to four bytes each.
inline constexpr std::uint32_t utf8_page = 65001;

// What ill-formed UTF-8 shows.
inline constexpr char32_t replacement_character = 0xFFFD;

// The character each byte stands for; no_character where the page has none.
using ByteCharacters = std::array<char32_t, 256>;

// What a converter said one byte is, as this library counts it: a C1
// control (U+0080-U+009F), which some converters give for the bytes a page
// leaves unassigned and which a terminal may take as a command, or a
// character of the private use area, counts as none.
char32_t counted_character(char32_t converted);

// A page whose bytes the console can show one a cell: bytes 0 to 127 are
// ASCII (the library's own texts, digits and line ends are), and no byte is
// a mark that joins the character before it or takes no column (a terminal
// would draw it in the neighbouring cell).
bool fits_a_console(const ByteCharacters& characters);

// The DOS pages, whose console shows a glyph of its own for each byte
// below 32 and for 127.
bool shows_low_glyphs(std::uint32_t page);

// That glyph for bytes 1 to 31 and 127; no_character for any other byte.
// 0 shows as a blank, as a cell never written does.
char32_t low_glyph(unsigned char byte);

// The bytes a console acts on when they are written (bell, backspace, tab,
// line feed, carriage return) rather than showing them.
bool acts_when_written(unsigned char byte);

// UTF-8 read a byte at a time, so that a character split across two
// writes is still one character. Each ill-formed part (a stray or missing
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF)
// gives one replacement character: the longest start of a character that
// could still have been well formed, or else one byte, as the Unicode
// standard advises decoders and as from_utf8 counts them.
class Utf8Reader {
public:
    // What one byte gives: up to two characters (the replacement of a part
    // the byte broke off, then the byte's own when it completes one), in
    // order; none while a character is still incomplete.
    struct Taken {
        char32_t characters[2];
        int count = 0;
    };
    Taken take(unsigned char byte);
    // Bytes of a character begun and not yet complete.
    bool pending() const { return length_ > 0; }
    // The replacement of what is pending, if anything, and a fresh start.
    Taken finish();

private:
    Taken start(unsigned char byte, Taken taken);
    int length_ = 0;  // bytes of the character begun; 0: none begun
    int have_ = 0;    // bytes of it read so far
    char32_t code_point_ = 0;
    unsigned char second_low_ = 0;
    unsigned char second_high_ = 0;
};

// Appends the UTF-8 bytes of `code_point` (below 0x110000).
void append_utf8(char32_t code_point, std::string& out);

// One page, ready to take text to.
struct CodePage {
    std::uint32_t number = first_page;
    ByteCharacters characters{};
    std::unordered_map<char32_t, char> byte_of;  // every character the page holds, to its byte
};

// Every byte a character (or none) in `page`: ready for from_utf8.
CodePage make_code_page(std::uint32_t number, const ByteCharacters& characters);

// UTF-8 text as bytes of `page`: each character to the byte that holds it,
// '?' for one the page lacks. In a DOS page a glyph of a low byte (a smiling
// face, an arrow) gives that byte, unless the byte is one a console acts on.
// Each ill-formed part of the text (a stray or missing continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF) gives one '?': the
// longest start of a character that could still have been well formed, or
// else one byte, as the Unicode standard advises decoders. In page 65001
// well-formed text comes back unchanged, and each ill-formed part gives the
// replacement character's bytes (EF BF BD), as the screen shows it.
std::string from_utf8(std::string_view text, const CodePage& page);

}  // namespace console::code_pages
