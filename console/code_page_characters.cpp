// SPDX-License-Identifier: MIT
#include "console/code_page_characters.hpp"

#include <algorithm>
#include <iterator>

namespace console::code_pages {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// The marks the single-byte pages hold that join the character before them
// or take no column of their own: combining accents (Vietnamese), Hebrew
// points, Arabic vowel signs, Thai and Lao vowel and tone marks, the
// zero-width joiners and direction marks.
constexpr Range zero_width[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},
    {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC}, {0x0EC8, 0x0ECD}, {0x200B, 0x200F}, {0x20D0, 0x20FF},
};

bool is_zero_width(char32_t c) {
    return std::any_of(std::begin(zero_width), std::end(zero_width),
                       [c](Range range) { return c >= range.first && c <= range.last; });
}

// The console's own glyphs for the low bytes of a DOS page, as its font
// draws them: 0x01 to 0x1F, then 0x7F.
constexpr char32_t glyphs_below_32[32] = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // ↑ ↓ → ← ∟ ↔ ▲ ▼
};
constexpr char32_t glyph_of_127 = 0x2302;  // ⌂

// The pages of DOS, whose consoles draw those glyphs.
constexpr std::uint32_t dos_pages[] = {437, 737, 775, 850, 852, 855, 857, 858, 860, 861, 862, 863, 865, 866, 869};

// ---- UTF-8 --------------------------------------------------------------------------

// The bytes that may follow a lead byte as its second; every later one is
// 0x80-0xBF.
struct Lead {
    int length;  // bytes of the whole character; 0: not a lead byte
    unsigned char second_low;
    unsigned char second_high;
};

Lead lead_of(unsigned char byte) {
    if (byte < 0x80) return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    return {0, 0, 0};
}

// The next character of `text`, taken off it; no_character for an
// ill-formed part, which is taken off whole.
char32_t take_code_point(std::string_view& text) {
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const Lead lead = lead_of(byte(0));
    if (lead.length == 0) {
        text.remove_prefix(1);
        return no_character;
    }
    char32_t code_point = lead.length == 1 ? byte(0) : byte(0) & (0xFF >> (lead.length + 1));
    for (int at = 1; at < lead.length; ++at) {
        const unsigned char low = at == 1 ? lead.second_low : 0x80;
        const unsigned char high = at == 1 ? lead.second_high : 0xBF;
        if (static_cast<std::size_t>(at) >= text.size() || byte(at) < low || byte(at) > high) {
            text.remove_prefix(static_cast<std::size_t>(at));
            return no_character;
        }
        code_point = code_point << 6 | (byte(at) & 0x3F);
    }
    text.remove_prefix(static_cast<std::size_t>(lead.length));
    return code_point;
}

}  // namespace

// ---- UTF-8 a byte at a time ------------------------------------------------------

Utf8Reader::Taken Utf8Reader::start(unsigned char byte, Taken taken) {
    const Lead lead = lead_of(byte);
    if (lead.length == 1) {
        taken.characters[taken.count++] = byte;
    } else if (lead.length == 0) {
        taken.characters[taken.count++] = replacement_character;
    } else {
        length_ = lead.length;
        have_ = 1;
        code_point_ = byte & (0xFF >> (lead.length + 1));
        second_low_ = lead.second_low;
        second_high_ = lead.second_high;
    }
    return taken;
}

// A byte that cannot continue the character begun ends it as one ill-formed
// part and is read again as the start of the next.
Utf8Reader::Taken Utf8Reader::take(unsigned char byte) {
    Taken taken;
    if (length_ == 0) return start(byte, taken);
    const unsigned char low = have_ == 1 ? second_low_ : 0x80;
    const unsigned char high = have_ == 1 ? second_high_ : 0xBF;
    if (byte < low || byte > high) {
        length_ = 0;
        taken.characters[taken.count++] = replacement_character;
        return start(byte, taken);
    }
    code_point_ = code_point_ << 6 | (byte & 0x3F);
    if (++have_ == length_) {
        length_ = 0;
        taken.characters[taken.count++] = code_point_;
    }
    return taken;
}

Utf8Reader::Taken Utf8Reader::finish() {
    Taken taken;
    if (length_ > 0) taken.characters[taken.count++] = replacement_character;
    length_ = 0;
    return taken;
}

void append_utf8(char32_t code_point, std::string& out) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

char32_t counted_character(char32_t converted) {
    if (converted >= 0x80 && converted <= 0x9F) return no_character;
    if (converted >= 0xE000 && converted <= 0xF8FF) return no_character;
    return converted;
}

bool fits_a_console(const ByteCharacters& characters) {
    for (char32_t byte = 0; byte < 0x80; ++byte)
        if (characters[byte] != byte) return false;
    return std::none_of(characters.begin(), characters.end(), is_zero_width);
}

bool shows_low_glyphs(std::uint32_t page) {
    return std::find(std::begin(dos_pages), std::end(dos_pages), page) != std::end(dos_pages);
}

char32_t low_glyph(unsigned char byte) {
    if (byte == 0x7F) return glyph_of_127;
    if (byte == 0 || byte >= 0x20) return no_character;
    return glyphs_below_32[byte];
}

bool acts_when_written(unsigned char byte) {
    return byte == '\a' || byte == '\b' || byte == '\t' || byte == '\n' || byte == '\r';
}

// The page's own characters first; a glyph that is also one of them (the
// section sign in page 850) keeps the byte of the character.
CodePage make_code_page(std::uint32_t number, const ByteCharacters& characters) {
    CodePage page{number, characters, {}};
    for (int byte = 0; byte < 256; ++byte)
        if (characters[byte] != no_character) page.byte_of.emplace(characters[byte], static_cast<char>(byte));
    if (!shows_low_glyphs(number)) return page;
    for (int byte = 1; byte < 0x80; ++byte) {
        const auto low = static_cast<unsigned char>(byte);
        if (low_glyph(low) != no_character && !acts_when_written(low))
            page.byte_of.emplace(low_glyph(low), static_cast<char>(low));
    }
    return page;
}

namespace {

// Well-formed text as it is; each ill-formed part as the replacement
// character.
std::string well_formed(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        const std::string_view rest = text;
        const char32_t code_point = take_code_point(text);
        if (code_point == no_character)
            append_utf8(replacement_character, bytes);
        else
            bytes.append(rest.substr(0, rest.size() - text.size()));
    }
    return bytes;
}

}  // namespace

std::string from_utf8(std::string_view text, const CodePage& page) {
    if (page.number == utf8_page) return well_formed(text);
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        if (static_cast<unsigned char>(text.front()) < 0x80) {  // ASCII, the same in every page taken
            bytes += text.front();
            text.remove_prefix(1);
            continue;
        }
        const char32_t code_point = take_code_point(text);
        const auto found = page.byte_of.find(code_point);
        bytes += found == page.byte_of.end() ? '?' : found->second;
    }
    return bytes;
}

}  // namespace console::code_pages
