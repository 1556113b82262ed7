// SPDX-License-Identifier: MIT
// Conversions between the library's page and the console's UTF-16, made
// with the system's own converters.
#include "console/windows/wide_text.hpp"

#include "console/windows/handles.hpp"

#include <algorithm>
#include <cstring>

namespace console::windows {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bytes a character that starts with `lead` has; 0 for a byte no
// character starts with (a continuation, C0, C1, F5 on).
std::size_t length_from(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether the second byte of a character may follow `lead`: the overlong
// forms, the surrogates and values past U+10FFFF are cut off there.
bool second_byte_fits(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return is_continuation(second);
    }
}

}  // namespace

std::size_t unfinished_end(const char* text, std::size_t count) {
    const std::size_t furthest = std::min<std::size_t>(count, 3);
    for (std::size_t back = 1; back <= furthest; ++back) {
        const auto lead = static_cast<unsigned char>(text[count - back]);
        if (is_continuation(lead)) continue;
        const std::size_t length = length_from(lead);
        if (length <= back) return 0;  // whole, or no start of a character
        if (back >= 2 && !second_byte_fits(lead, static_cast<unsigned char>(text[count - back + 1]))) return 0;
        for (std::size_t k = 2; k < back; ++k)
            if (!is_continuation(static_cast<unsigned char>(text[count - back + k]))) return 0;
        return back;
    }
    return 0;
}

std::wstring wide_of_utf8(const char* text, std::size_t count) {
    if (count == 0) return {};
    std::wstring wide(count, L'\0');  // never more units than bytes
    const int got =
        MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(count), wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(std::max(got, 0)));
    return wide;
}

std::wstring whole_characters(UnfinishedCharacter& unfinished, const char* text, std::size_t count) {
    std::string joined(unfinished.bytes, unfinished.size);
    joined.append(text, count);
    const std::size_t kept = unfinished_end(joined.data(), joined.size());
    std::memcpy(unfinished.bytes, joined.data() + joined.size() - kept, kept);
    unfinished.size = kept;
    return wide_of_utf8(joined.data(), joined.size() - kept);
}

std::size_t utf8_of(char32_t character, char* bytes) {
    if (character < 0x80) {
        bytes[0] = static_cast<char>(character);
        return 1;
    }
    if (character < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (character >> 6));
        bytes[1] = static_cast<char>(0x80 | (character & 0x3F));
        return 2;
    }
    if (character < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (character >> 12));
        bytes[1] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (character & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | (character >> 18));
    bytes[1] = static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (character & 0x3F));
    return 4;
}

char byte_in_page(std::uint32_t page, char16_t unit) {
    if (unit < 0x80) return static_cast<char>(unit);
    const auto wide = static_cast<wchar_t>(unit);
    char byte = '?';
    BOOL defaulted = FALSE;
    const int got = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, &wide, 1, &byte, 1, "?", &defaulted);
    return got == 1 && !defaulted ? byte : '?';
}

char16_t unit_of_byte(std::uint32_t page, unsigned char byte) {
    const char narrow = static_cast<char>(byte);
    wchar_t wide = 0;
    return MultiByteToWideChar(page, 0, &narrow, 1, &wide, 1) == 1 ? static_cast<char16_t>(wide) : u'?';
}

}  // namespace console::windows
