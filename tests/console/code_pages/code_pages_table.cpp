// SPDX-License-Identifier: MIT
#include "tests/console/code_pages/code_pages_table.hpp"

#include "tests/support/code_page_tables.hpp"
#include "tests/support/utf8.hpp"

#include <iomanip>
#include <sstream>

namespace code_page_examples {

const std::vector<Shown>& shown_table() {
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid. Rows without the last two strings leave them empty, meaning that Wine shows the same
    // characters. The rows of low bytes leave out 7, 8, 9, 10 and 13, which a console acts on
    // instead of drawing.
    static const std::vector<Shown> table = {
        {"437 double frame", 437, "\xC9\xCD\xBB\xBA\xC8\xBC", "╔═╗║╚╝"},
        {"437 single frame and joints", 437, "\xDA\xC4\xBF\xB3\xC0\xD9\xC3\xB4\xC2\xC1\xC5", "┌─┐│└┘├┤┬┴┼"},
        {"437 mixed joints and shades", 437, "\xD5\xB8\xD6\xB7\xCC\xB9\xCB\xCA\xCE\xB0\xB1\xB2\xDB\xDC\xDF",
         "╒╕╓╖╠╣╦╩╬░▒▓█▄▀"},
        {"437 accented letters", 437, "\x82\x85\x87\x80\x90\x83\x88\x93\xA0\xA1\xA2\xA3\xA4\x81", "éàçÇÉâêôáíóúñü"},
        {"437 Greek letters and signs", 437, "\xE0\xE1\xE3\xE6\xEA\xF1\xF8\xFB\xFD\x9C\x9E", "αßπµΩ±°√²£₧"},
        {"437 bytes 1 to 17 as glyphs", 437, "\x01\x02\x03\x04\x05\x06\x0B\x0C\x0E\x0F\x10\x11", "☺☻♥♦♣♠♂♀♫☼►◄",
         "\x01\x02\x03\x04\x05\x06\x0B\x0C\x0E\x0F\x10\x11",
         "Wine's console holds the control characters themselves, which a console's font draws as these glyphs"},
        {"437 bytes 18 to 31 and 127 as glyphs, escape among them", 437,
         "\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x7F", "↕‼¶§▬↨↑↓→←∟↔▲▼⌂",
         "\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x7F",
         "Wine's console holds the control characters themselves, which a console's font draws as these glyphs"},
        {"850 frame", 850, "\xC9\xCD\xBB\xBA\xC8\xBC\xDA\xC4\xBF\xB3\xC0\xD9", "╔═╗║╚╝┌─┐│└┘"},
        {"850 letters 437 lacks", 850, "\xC6\xC7\xE4\xE5\xB5\xB6\xB7\xD2\xE0\xE2\x9B\x9D\xD5", "ãÃõÕÁÂÀÊÓÔøØı"},
        {"850 signs", 850, "\xB8\xA9\xCF\xF5\xF4\x9E\xF3", "©®¤§¶×¾"},
        {"850 low bytes as glyphs", 850, "\x01\x10\x1B\x7F", "☺►←⌂", "\x01\x10\x1B\x7F",
         "Wine's console holds the control characters themselves, which a console's font draws as these glyphs"},
        {"1252 letters and signs", 1252, "\xE9\xE3\xF5\xC7\xC9\x80\x99\x8C\x9C\x85\xA7\xFF", "éãõÇÉ€™Œœ…§ÿ"},
        {"1252 the bytes of a 437 frame", 1252, "\xC9\xCD\xBB", "ÉÍ»"},
        {"1252 low bytes as pictures of the controls", 1252, "\x01\x10\x1B\x7F", "␁␐␛␡", "\x01\x10\x1B\x7F",
         "Wine's console holds the control characters themselves; the stand-in shows their pictures"},
        {"1252 unassigned bytes", 1252, "\x81\x8D\x8F\x90\x9D", "?????", "\u0081\u008D\u008F\u0090\u009D",
         "Wine's console holds the C1 controls the system maps these bytes to; the stand-in never sends a C1 "
         "control to a terminal and shows '?'"},
    };
    return table;
}

const std::vector<Converted>& from_utf8_table() {
    // A character the page lacks becomes one '?', however many bytes it takes in UTF-8. In
    // ill-formed text, a sequence cut short gives one '?' for all its bytes (F0 9F 98), while
    // bytes that cannot form a sequence give one each (ED A0 80 gives three). The literal "a\x80"
    // is kept apart from "b" because a hex escape takes in every hex digit that follows it, so
    // "\x80b" would be a single escape.
    static const std::vector<Converted> table = {
        {"a frame and a greeting", 437, "╔═╗ Olá", "\xC9\xCD\xBB Ol\xA0"},
        {"e acute in 437", 437, "é", "\x82"},
        {"e acute in 850", 850, "é", "\x82"},
        {"e acute in 1252", 1252, "é", "\xE9"},
        {"a tilde that 437 lacks", 437, "São Tomé", "S?o Tom\x82"},
        {"a tilde in 850", 850, "São", "S\xC6o"},
        {"a tilde in 1252", 1252, "São", "S\xE3o"},
        {"the euro in 437", 437, "5 €", "5 ?"},
        {"the euro in 850", 850, "5 €", "5 ?"},
        {"the euro in 1252", 1252, "5 €", "5 \x80"},
        {"a frame in 1252", 1252, "╔═╗", "???"},
        {"glyphs of low bytes in 437", 437, "☺►⌂←", "\x01\x10\x7F\x1B"},
        {"glyphs of the bytes a console acts on", 437, "•◘○◙♪", "?????"},
        {"glyphs of low bytes in 1252", 1252, "☺►", "??"},
        {"section and pilcrow in 437, low bytes", 437, "§¶", "\x15\x14"},
        {"section and pilcrow in 850, its own bytes", 850, "§¶", "\xF5\xF4"},
        {"section and pilcrow in 1252", 1252, "§¶", "\xA7\xB6"},
        {"controls and ASCII stay", 437, "a\tb\r\n\x1B[0m", "a\tb\r\n\x1B[0m"},
        {"a snowman is in no page", 850, "☃", "?"},
        {"four bytes of UTF-8, one character", 1252, "x😀y", "x?y"},
        {"a stray continuation byte", 1252,
         "a\x80"
         "b",
         "a?b"},
        {"a character cut at the end", 1252, "a\xC3", "a?"},
        {"a character cut before the next", 437,
         "\xE2\x94"
         "x",
         "?x"},
        {"an encoded surrogate", 1252, "\xED\xA0\x80", "???"},
        {"an overlong slash", 1252, "\xC0\xAF", "??"},
        {"past U+10FFFF", 1252, "\xF4\x90\x80\x80", "????"},
        {"a four-byte character cut short", 1252, "\xF0\x9F\x98", "?"},
        {"bytes that are never UTF-8", 1252, "\xFE\xFF", "??"},
    };
    return table;
}

namespace {

// Takes an unsigned number because a stream would print an unsigned char as a character. The width
// of 2 with zero fill keeps case names even: 10 gives "0A".
std::string hex(unsigned value) {
    std::ostringstream out;
    out << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << value;
    return out.str();
}

std::string utf8_of(char32_t code_point) {
    std::string text;
    test_support::append_utf8(text, code_point);
    return text;
}

// Bell, backspace, tab, line feed and carriage return: a console obeys these bytes, so writing one
// could not show its glyph, and every_character expects '?' for that glyph instead.
bool acts(unsigned byte) { return byte == 7 || byte == 8 || byte == 9 || byte == 10 || byte == 13; }

}  // namespace

// Works the tables backwards: each character is encoded in UTF-8 and paired with the byte that
// from_utf8 should give for it. For byte 0x82 of page 437 the text is é and the expected result
// "\x82". The vector is built anew on each call and belongs to the caller.
std::vector<Converted> every_character() {
    std::vector<Converted> cases;
    for (std::uint32_t page : {437u, 850u, 1252u}) {
        const bool dos = page != 1252;
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            const char32_t character = test_support::page_character(page, static_cast<unsigned char>(byte));
            // An unassigned byte stands for no character, so there is no text that could convert
            // to it.
            if (character == test_support::unassigned) continue;
            cases.push_back({std::to_string(page) + " byte " + hex(byte), page, utf8_of(character),
                             std::string(1, static_cast<char>(byte))});
        }
        for (unsigned byte = 1; byte <= 0x7F; ++byte) {
            // Printable ASCII is passed over, which leaves 1 to 31 and 127, the bytes that have
            // glyphs in the DOS pages.
            if (byte >= 0x20 && byte < 0x7F) continue;
            // The glyph of 127 has a constant of its own, so the array is indexed only from 1 to
            // 31.
            const char32_t glyph = byte == 0x7F ? test_support::dos_glyph_127 : test_support::dos_low_glyphs[byte];
            // In 437 and 850 a glyph goes back to its low byte unless the console acts on that
            // byte: glyph 1 gives "\x01", glyph 7 gives '?'. Page 1252 has no such glyphs, so '?'
            // is the rule there, apart from the characters set below.
            std::string bytes = dos && !acts(byte) ? std::string(1, static_cast<char>(byte)) : "?";
            // These lines must follow the general rule, as they replace its result. A character
            // the page holds in its upper half converts to that byte, not to the low one: § is the
            // glyph of 0x15 and stays "\x15" in 437, but gives "\xF5" in 850.
            if (page == 850 && glyph == 0x00A7) bytes = "\xF5";  // 850 holds § and ¶ itself
            if (page == 850 && glyph == 0x00B6) bytes = "\xF4";
            if (page == 1252 && glyph == 0x00A7) bytes = "\xA7";  // and so does 1252
            if (page == 1252 && glyph == 0x00B6) bytes = "\xB6";
            // The bullet is the glyph of byte 7, so 437 and 850 expect '?' for it, while 1252 has
            // a byte to give.
            if (page == 1252 && glyph == 0x2022) bytes = "\x95";  // 1252's own bullet
            cases.push_back({std::to_string(page) + " glyph of byte " + hex(byte), page, utf8_of(glyph), bytes});
        }
        // A Cyrillic letter, which none of the three pages holds, ends each page's cases.
        cases.push_back({std::to_string(page) + " a character outside it", page, "Ж", "?"});
    }
    return cases;
}

// Does no checking, so the text must be well formed: a sequence cut short at the end would be read
// past the view.
std::u32string code_points(std::string_view utf8) {
    std::u32string points;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // The first byte alone tells the length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shifted mask drops the length bits of the first byte, and each later byte adds six
        // bits. For é, C3 A9, the mask is 0x1F: C3 leaves 3, and 3 << 6 | 0x29 is 0xE9.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) point = point << 6 | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
        points += point;
        at += static_cast<std::size_t>(length);
    }
    return points;
}

}  // namespace code_page_examples
