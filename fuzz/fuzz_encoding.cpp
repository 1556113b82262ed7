// SPDX-License-Identifier: MIT
// Any bytes through the conversions at the terminal's boundary: OutputEncoding
// (code page 1252 to the terminal), InputDecoding (the terminal to code page
// 1252) and the EscapeFilter that drops the sequences of keys.
//
// The first four bytes seed the choice of the pieces the input arrives in
// (empty pieces included) and of the points where the filter is told that
// nothing more came in time; the rest is the text.
//
// Checked against tables and rules written out here, not taken from iconv:
//   OutputEncoding, UTF-8:  each byte becomes its character in UTF-8, the
//       five bytes code page 1252 leaves out '?'; so the output is valid UTF-8
//       and holds exactly the bytes below 0x20 the input held. Converting in
//       pieces gives the same; what was in `out` before stays.
//   OutputEncoding, ISO-8859-1 and CP1252: one byte a byte, '?' for what the
//       codeset lacks.
//   InputDecoding, UTF-8 (in pieces, then finish): a well-formed character
//       becomes its code page 1252 byte or '?', every other byte is taken as
//       it is; so never more bytes out than in, at any point. Decoding what
//       OutputEncoding made gives the text back ('?' for the five).
//   InputDecoding, ISO-8859-1 (in pieces): byte for byte, '?' for 0x80-0x9F;
//       nothing is ever held back.
//   InputDecoding, CP1252 (in pieces): byte for byte.
//   Pages 437 and 850, UTF-8 (checked against the pages' tables written out
//       in tests/support): OutputEncoding gives each byte's character, for a
//       terminal the console's glyph for the control bytes that do not act;
//       InputDecoding (in pieces) reads a typed character of the page as its
//       byte and one the page lacks as '?'; what either output gives, read
//       back by InputDecoding or taken by from_utf8, is the text again.
//   Page 65001 (UTF-8), InputDecoding (in pieces, then finish): from a UTF-8
//       terminal a well-formed character comes out as it is and every other
//       byte as U+FFFD's three bytes, so the result is always well formed
//       and never more than three bytes a byte taken; from ISO-8859-1 each
//       byte is its code point in UTF-8, nothing held back; well-formed text
//       decoded again is unchanged. Characters (decode) taken to the page
//       one by one give what convert gives, in 65001 and in 1252.
//   EscapeFilter (in pieces, expiring at chosen points): the same output as
//       a rule-by-rule reading of the grammar in escape_filter.hpp; the
//       output is the input with bytes left out, nothing added but the
//       characters of the keypad's keys (SS3 j is '*').
#include "console/posix/encoding.hpp"
#include "console/posix/escape_filter.hpp"
#include "fuzz/fuzz_support.hpp"
#include "tests/support/code_page_tables.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using console::posix::EscapeFilter;
using console::posix::InputDecoding;
using console::posix::OutputEncoding;
using fuzz_support::code_point_of;

// ---- Pieces --------------------------------------------------------------------

// A small generator, so that the pieces depend on the input alone.
struct Choices {
    std::uint32_t state;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// Lengths of the pieces, summing to `size`; short ones mostly, some empty.
std::vector<std::size_t> pieces(std::uint32_t seed, std::size_t size) {
    Choices choices{seed | 1};
    std::vector<std::size_t> lengths;
    std::size_t left = size;
    while (left > 0) {
        std::uint32_t pick = choices.next();
        std::size_t length = (pick & 3) == 0 ? 0 : (pick >> 2) % 9;
        if ((pick & 0xF0) == 0) length = (pick >> 8) % 400;  // now and then a long one
        length = std::min(length, left);
        lengths.push_back(length);
        left -= length;
    }
    lengths.push_back(0);
    return lengths;
}

template <typename Take>
void in_pieces(std::string_view text, const std::vector<std::size_t>& lengths, Take take) {
    for (std::size_t length : lengths) {
        take(text.substr(0, length));
        text.remove_prefix(length);
    }
}

std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes.substr(0, 64)) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    if (bytes.size() > 64) out += "...";
    return out;
}

// ---- Reference conversions ---------------------------------------------------------

// ISO-8859-1 holds U+0000-U+00FF at their own numbers: the bytes of code
// page 1252 whose character lies there stay, the others become '?'.
std::string expected_in_latin1(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        const bool undefined = c != 0 && code_point_of(c) == 0;
        out += !undefined && code_point_of(c) <= 0xFF ? static_cast<char>(c) : '?';
    }
    return out;
}

std::string expected_in_cp1252(std::string_view text) {
    std::string out;
    for (unsigned char c : text) out += c != 0 && code_point_of(c) == 0 ? '?' : static_cast<char>(c);
    return out;
}

// The length of the well-formed UTF-8 character at the start of `bytes`
// (RFC 3629: shortest form, no surrogates, at most U+10FFFF), 0 for none.
std::size_t utf8_character(std::string_view bytes, std::uint32_t& code_point) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    auto continuation = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return i < bytes.size() && at(i) >= low && at(i) <= high;
    };
    unsigned char lead = at(0);
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (!continuation(1, low, high)) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!continuation(i)) return 0;
    code_point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code_point = code_point << 6 | (at(i) & 0x3F);
    return length;
}

// What the console makes of typed UTF-8 once the input has ended.
std::string expected_from_utf8(std::string_view bytes) {
    std::string out;
    while (!bytes.empty()) {
        std::uint32_t code_point = 0;
        std::size_t length = utf8_character(bytes, code_point);
        if (length == 0) {
            out += bytes.front();
            bytes.remove_prefix(1);
            continue;
        }
        out += static_cast<char>(fuzz_support::cp1252_of(code_point));
        bytes.remove_prefix(length);
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        std::uint32_t code_point = 0;
        std::size_t length = utf8_character(bytes, code_point);
        if (length == 0) return false;
        bytes.remove_prefix(length);
    }
    return true;
}

// The escape filter's grammar read rule by rule from escape_filter.hpp. A
// parameter byte after an intermediate one cannot belong to a sequence
// either, so it too ends the sequence and is taken afresh.
// The keypad's character for the byte after ESC O, in its application
// mode (M Enter, j to y * + , - . / and 0 to 9); 0 for any other byte.
char keypad_character(unsigned char c) {
    if (c == 'M') return '\r';
    if (c < 'j' || c > 'y') return 0;
    return "*+,-./0123456789"[c - 'j'];
}

class ReferenceFilter {
public:
    void take(unsigned char c, std::string& out) {
        switch (state_) {
        case text:
            if (c == 0x1B) {
                state_ = escape;
                length_ = 1;
            } else {
                out += static_cast<char>(c);
            }
            return;
        case escape:
            if (c == '[' || c == 'O') {
                state_ = c == '[' ? parameters : one_more;
                ss3_ = c == 'O';
                length_ = 2;
                digits_only_ = true;
                return;
            }
            // ESC and a key is that key with Alt: the key alone. ESC ESC:
            // Alt and whatever the second ESC begins.
            if (c == 0x1B) return;
            state_ = text;
            return take(c, out);
        default: break;
        }
        const bool fits = c >= 0x20 && c <= 0x7E;
        const bool parameter = c >= 0x30 && c <= 0x3F;
        const bool intermediate = c >= 0x20 && c <= 0x2F;
        if (!fits || (state_ == intermediates && parameter)) {
            state_ = text;
            return take(c, out);
        }
        // rxvt's Shift and a numbered key: ESC [, digits, then '$' ends it.
        const bool rxvt_shifted = state_ == parameters && c == '$' && length_ >= 3 &&
                                  length_ <= console::posix::longest_key_sequence && digits_only_;
        if (!(c >= '0' && c <= '9')) digits_only_ = false;
        ++length_;
        if (rxvt_shifted) {
            state_ = text;
        } else if (state_ == one_more) {
            state_ = text;
            if (ss3_ && keypad_character(c) != 0) out += keypad_character(c);  // the keypad's key types it
        } else if (state_ == parameters && length_ == 3 && c == '[') {
            state_ = one_more;  // ESC [ [ and one byte: the Linux console's F1 to F5
        } else if (!parameter && !intermediate) {
            state_ = text;  // the final byte
        } else {
            if (intermediate) state_ = intermediates;
            if (length_ > console::posix::longest_key_sequence) state_ = text;
        }
    }
    void expire(std::string& out) {
        if (state_ == escape) out += '\x1b';
        state_ = text;
    }

private:
    enum State { text, escape, parameters, intermediates, one_more };
    State state_ = text;
    std::size_t length_ = 0;
    bool digits_only_ = true;  // the CSI's bytes so far are digits
    bool ss3_ = false;         // the sequence began ESC O
};

// The input with each keypad key's character after its sequence (SS3 j
// and '*'): what the filter gives is a part of this, whichever way it
// reads those bytes.
std::string with_keypad_characters(std::string_view bytes) {
    std::string whole;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        whole += bytes[i];
        const bool after_ss3 = i >= 2 && bytes[i - 2] == '\x1b' && bytes[i - 1] == 'O';
        if (after_ss3 && keypad_character(static_cast<unsigned char>(bytes[i])) != 0)
            whole += keypad_character(static_cast<unsigned char>(bytes[i]));
    }
    return whole;
}

bool is_subsequence(std::string_view part, std::string_view whole) {
    std::size_t at = 0;
    for (char c : whole)
        if (at < part.size() && part[at] == c) ++at;
    return at == part.size();
}

// ---- The checks ----------------------------------------------------------------------

const OutputEncoding& output_to(const char* codeset) {
    static const OutputEncoding utf8("UTF-8");
    static const OutputEncoding latin1("ISO-8859-1");
    static const OutputEncoding cp1252("CP1252");
    return std::strcmp(codeset, "UTF-8") == 0 ? utf8 : std::strcmp(codeset, "ISO-8859-1") == 0 ? latin1 : cp1252;
}

void check_output(std::string_view text, const std::vector<std::size_t>& lengths) {
    const std::string wanted = fuzz_support::utf8_of_cp1252(text);
    std::string out = "kept";
    output_to("UTF-8").convert(text, out);
    FUZZ_CHECK(out.compare(0, 4, "kept") == 0, "convert changed what was in its output");
    const std::string_view converted = std::string_view(out).substr(4);
    FUZZ_CHECK(converted == wanted, "UTF-8 output of %s\n  is %s\n  not %s", hex(text).c_str(), hex(converted).c_str(),
               hex(wanted).c_str());
    FUZZ_CHECK(is_valid_utf8(converted), "UTF-8 output is not UTF-8: %s", hex(converted).c_str());
    for (unsigned control = 0; control < 0x20; ++control) {
        auto count = [control](std::string_view s) {
            return std::count(s.begin(), s.end(), static_cast<char>(control));
        };
        FUZZ_CHECK(count(converted) == count(text), "control byte %02x: %zd in, %zd out", control,
                   static_cast<std::ptrdiff_t>(count(text)), static_cast<std::ptrdiff_t>(count(converted)));
    }
    std::string piecewise;
    in_pieces(text, lengths, [&](std::string_view piece) { output_to("UTF-8").convert(piece, piecewise); });
    FUZZ_CHECK(piecewise == wanted, "UTF-8 output in pieces differs: %s", hex(piecewise).c_str());

    std::string latin1;
    output_to("ISO-8859-1").convert(text, latin1);
    FUZZ_CHECK(latin1 == expected_in_latin1(text), "ISO-8859-1 output of %s is %s", hex(text).c_str(),
               hex(latin1).c_str());
    std::string cp1252;
    output_to("CP1252").convert(text, cp1252);
    FUZZ_CHECK(cp1252 == expected_in_cp1252(text), "CP1252 output of %s is %s", hex(text).c_str(), hex(cp1252).c_str());
}

std::string decode_in_pieces(const char* codeset, std::string_view bytes, const std::vector<std::size_t>& lengths,
                             bool may_hold, std::uint32_t page = 1252) {
    InputDecoding decoding(codeset, page);
    std::string out;
    std::size_t taken = 0;
    in_pieces(bytes, lengths, [&](std::string_view piece) {
        decoding.convert(piece, out);
        taken += piece.size();
        FUZZ_CHECK(out.size() <= taken, "%s: %zu bytes out of %zu in", codeset, out.size(), taken);
        FUZZ_CHECK(may_hold || !decoding.pending(), "%s held bytes back", codeset);
    });
    decoding.finish(out);
    FUZZ_CHECK(!decoding.pending(), "%s: bytes still held after finish", codeset);
    return out;
}

// The same in page 65001, where a byte may give up to three.
std::string decode_in_pieces_in_65001(const char* codeset, std::string_view bytes,
                                      const std::vector<std::size_t>& lengths) {
    InputDecoding decoding(codeset, 65001);
    std::string out;
    in_pieces(bytes, lengths, [&](std::string_view piece) { decoding.convert(piece, out); });
    decoding.finish(out);
    FUZZ_CHECK(!decoding.pending(), "%s: bytes still held after finish in page 65001", codeset);
    return out;
}

void check_input(std::string_view bytes, const std::vector<std::size_t>& lengths, std::uint32_t seed) {
    const std::string from_utf8 = decode_in_pieces("UTF-8", bytes, lengths, true);
    const std::string wanted = expected_from_utf8(bytes);
    FUZZ_CHECK(from_utf8 == wanted, "UTF-8 input %s\n  decoded as %s\n  not as %s", hex(bytes).c_str(),
               hex(from_utf8).c_str(), hex(wanted).c_str());

    const std::string from_latin1 = decode_in_pieces("ISO-8859-1", bytes, lengths, false);
    std::string latin1_wanted;
    for (unsigned char c : bytes) latin1_wanted += c >= 0x80 && c < 0xA0 ? '?' : static_cast<char>(c);
    FUZZ_CHECK(from_latin1 == latin1_wanted, "ISO-8859-1 input %s decoded as %s", hex(bytes).c_str(),
               hex(from_latin1).c_str());

    const std::string from_cp1252 = decode_in_pieces("CP1252", bytes, lengths, false);
    FUZZ_CHECK(from_cp1252 == bytes, "CP1252 input %s decoded as %s", hex(bytes).c_str(), hex(from_cp1252).c_str());

    // There and back: what the console writes, read back, is the text.
    const std::string written = fuzz_support::utf8_of_cp1252(bytes);
    const std::string read_back = decode_in_pieces("UTF-8", written, pieces(~seed, written.size()), true);
    FUZZ_CHECK(read_back == expected_in_cp1252(bytes), "%s written and read back is %s", hex(bytes).c_str(),
               hex(read_back).c_str());
}

// ---- Page 65001 ----------------------------------------------------------------------

constexpr std::uint32_t utf8_page = 65001;
const char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Typed UTF-8 in page 65001 once the input has ended.
std::string expected_utf8_in_65001(std::string_view bytes) {
    std::string out;
    while (!bytes.empty()) {
        std::uint32_t code_point = 0;
        const std::size_t length = utf8_character(bytes, code_point);
        out += length == 0 ? std::string_view(replacement) : bytes.substr(0, length);
        bytes.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return out;
}

// The characters decode gives for `bytes` (in pieces, then finish), each
// taken to the page as a key is.
std::string decoded_characters_in_page(const char* codeset, std::string_view bytes,
                                       const std::vector<std::size_t>& lengths, std::uint32_t page) {
    InputDecoding decoding(codeset, page);
    std::u32string characters;
    in_pieces(bytes, lengths, [&](std::string_view piece) { decoding.decode(piece, characters); });
    decoding.finish(characters);
    std::string out;
    for (char32_t c : characters) decoding.append_in_page(c, out);
    return out;
}

void check_utf8_page(std::string_view bytes, const std::vector<std::size_t>& lengths, std::uint32_t seed) {
    InputDecoding decoding("UTF-8", utf8_page);
    std::string out;
    std::size_t taken = 0;
    in_pieces(bytes, lengths, [&](std::string_view piece) {
        decoding.convert(piece, out);
        taken += piece.size();
        FUZZ_CHECK(out.size() <= 3 * taken, "page 65001: %zu bytes out of %zu in", out.size(), taken);
        FUZZ_CHECK(is_valid_utf8(out), "page 65001: decoded %s as ill-formed %s", hex(bytes).c_str(), hex(out).c_str());
    });
    decoding.finish(out);
    const std::string wanted = expected_utf8_in_65001(bytes);
    FUZZ_CHECK(out == wanted, "page 65001: UTF-8 input %s\n  decoded as %s\n  not as %s", hex(bytes).c_str(),
               hex(out).c_str(), hex(wanted).c_str());
    const std::string again = decode_in_pieces_in_65001("UTF-8", wanted, pieces(~seed, wanted.size()));
    FUZZ_CHECK(again == wanted, "page 65001: well-formed %s decoded again as %s", hex(wanted).c_str(),
               hex(again).c_str());

    const std::string from_latin1 = decode_in_pieces_in_65001("ISO-8859-1", bytes, lengths);
    std::string latin1_wanted;
    for (unsigned char c : bytes) test_support::append_utf8(latin1_wanted, c);
    FUZZ_CHECK(from_latin1 == latin1_wanted, "page 65001: ISO-8859-1 input %s decoded as %s", hex(bytes).c_str(),
               hex(from_latin1).c_str());

    for (std::uint32_t page : {utf8_page, 1252u}) {
        const std::string characters = decoded_characters_in_page("UTF-8", bytes, lengths, page);
        const std::string converted = page == utf8_page ? out : decode_in_pieces("UTF-8", bytes, lengths, true);
        FUZZ_CHECK(characters == converted, "page %u: the characters of %s give %s, convert %s", page,
                   hex(bytes).c_str(), hex(characters).c_str(), hex(converted).c_str());
    }
}

// ---- Pages 437 and 850 ---------------------------------------------------------------

constexpr std::uint32_t dos_pages[] = {437, 850};

const OutputEncoding& utf8_output_in(std::uint32_t page) {
    static const OutputEncoding page_437("UTF-8", 437);
    static const OutputEncoding page_850("UTF-8", 850);
    return page == 437 ? page_437 : page_850;
}

// The page as the hand-written table has it, for from_utf8.
const console::code_pages::CodePage& dos_code_page(std::uint32_t page) {
    auto make = [](std::uint32_t number) {
        console::code_pages::ByteCharacters characters{};
        for (unsigned byte = 0; byte < 0x100; ++byte)
            characters[byte] = test_support::page_character(number, static_cast<unsigned char>(byte));
        return console::code_pages::make_code_page(number, characters);
    };
    static const console::code_pages::CodePage page_437 = make(437);
    static const console::code_pages::CodePage page_850 = make(850);
    return page == 437 ? page_437 : page_850;
}

bool acts(unsigned char c) { return c == '\a' || c == '\b' || c == '\t' || c == '\n' || c == '\r'; }

// What a DOS page's text becomes in UTF-8: each byte its character; for a
// terminal, a control byte that does not act shows as what its cell shows.
std::string utf8_of_page(std::uint32_t page, std::string_view text, bool for_terminal) {
    std::string out;
    for (unsigned char c : text) {
        const bool shown_as_cell = for_terminal && (c < 0x20 || c == 0x7F) && !acts(c);
        test_support::append_utf8(
            out, shown_as_cell ? test_support::cell_shows(page, c) : test_support::page_character(page, c));
    }
    return out;
}

// The byte of `page` that holds `code_point`; '?' for none. Every byte of
// pages 437 and 850 is assigned.
char page_byte_of(std::uint32_t page, std::uint32_t code_point) {
    if (code_point < 0x80) return static_cast<char>(code_point);
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
        if (test_support::page_character(page, static_cast<unsigned char>(byte)) == code_point)
            return static_cast<char>(byte);
    return '?';
}

// Typed UTF-8 in a DOS page once the input has ended: a well-formed
// character to its byte or '?', every other byte as it is.
std::string expected_typed_in_page(std::uint32_t page, std::string_view bytes) {
    std::string out;
    while (!bytes.empty()) {
        std::uint32_t code_point = 0;
        std::size_t length = utf8_character(bytes, code_point);
        out += length == 0 ? bytes.front() : page_byte_of(page, code_point);
        bytes.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return out;
}

void check_dos_pages(std::string_view text, const std::vector<std::size_t>& lengths, std::uint32_t seed) {
    for (std::uint32_t page : dos_pages) {
        const OutputEncoding& output = utf8_output_in(page);
        const std::string wanted = utf8_of_page(page, text, false);
        std::string out;
        in_pieces(text, lengths, [&](std::string_view piece) { output.convert(piece, out); });
        FUZZ_CHECK(out == wanted, "page %u: UTF-8 output of %s\n  is %s\n  not %s", page, hex(text).c_str(),
                   hex(out).c_str(), hex(wanted).c_str());
        std::string on_terminal;
        output.convert_for_terminal(text, on_terminal);
        const std::string wanted_on_terminal = utf8_of_page(page, text, true);
        FUZZ_CHECK(on_terminal == wanted_on_terminal, "page %u: terminal output of %s\n  is %s\n  not %s", page,
                   hex(text).c_str(), hex(on_terminal).c_str(), hex(wanted_on_terminal).c_str());

        const std::string typed = decode_in_pieces("UTF-8", text, lengths, true, page);
        const std::string typed_wanted = expected_typed_in_page(page, text);
        FUZZ_CHECK(typed == typed_wanted, "page %u: UTF-8 input %s\n  decoded as %s\n  not as %s", page,
                   hex(text).c_str(), hex(typed).c_str(), hex(typed_wanted).c_str());

        // There and back: every byte of these pages is a character.
        const std::string read_back = decode_in_pieces("UTF-8", wanted, pieces(~seed, wanted.size()), true, page);
        FUZZ_CHECK(read_back == text, "page %u: %s written and read back is %s", page, hex(text).c_str(),
                   hex(read_back).c_str());
        const console::code_pages::CodePage& code_page = dos_code_page(page);
        FUZZ_CHECK(console::code_pages::from_utf8(wanted, code_page) == text, "page %u: from_utf8 of %s", page,
                   hex(wanted).c_str());
        // What a terminal shows, taken back: a control byte's glyph gives the
        // byte, unless the page holds that glyph as a character of its own
        // (page 850's pilcrow and section sign); the cell of a 0 shows a blank.
        std::string shown_wanted;
        for (unsigned char c : text) {
            const bool glyph = (c < 0x20 || c == 0x7F) && !acts(c);
            const char own = glyph ? page_byte_of(page, test_support::cell_shows(page, c)) : '?';
            shown_wanted += c == 0 ? ' ' : own != '?' ? own : static_cast<char>(c);
        }
        const std::string shown = console::code_pages::from_utf8(on_terminal, code_page);
        FUZZ_CHECK(shown == shown_wanted, "page %u: from_utf8 of what %s shows is %s", page, hex(text).c_str(),
                   hex(shown).c_str());
    }
}

void check_escape_filter(std::string_view bytes, const std::vector<std::size_t>& lengths, std::uint32_t seed) {
    EscapeFilter filter;
    ReferenceFilter reference;
    std::string out;
    std::string wanted;
    Choices expiries{seed ^ 0x9E3779B9u};
    in_pieces(bytes, lengths, [&](std::string_view piece) {
        filter.feed(piece, out);
        for (unsigned char c : piece) reference.take(c, wanted);
        if ((expiries.next() & 7) == 0) {
            filter.expire(out);
            reference.expire(wanted);
            FUZZ_CHECK(!filter.holding(), "still holding after expire");
        }
    });
    filter.expire(out);
    reference.expire(wanted);
    FUZZ_CHECK(out == wanted, "escape filter on %s\n  gave %s\n  not %s", hex(bytes).c_str(), hex(out).c_str(),
               hex(wanted).c_str());
    FUZZ_CHECK(is_subsequence(out, with_keypad_characters(bytes)), "escape filter added bytes: %s", hex(out).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::uint32_t seed = 0;
    std::memcpy(&seed, data, 4);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::vector<std::size_t> lengths = pieces(seed, bytes.size());

    static const bool glyphs_checked = [] {
        for (unsigned c = 0; c < 256; ++c) {
            const std::string wanted = fuzz_support::utf8_of_cp1252(std::string(1, static_cast<char>(c)));
            FUZZ_CHECK(output_to("UTF-8").glyph(static_cast<unsigned char>(c)) == wanted, "glyph of %02x", c);
        }
        return true;
    }();
    (void)glyphs_checked;

    check_output(bytes, lengths);
    check_input(bytes, lengths, seed);
    check_dos_pages(bytes, lengths, seed);
    check_utf8_page(bytes, lengths, seed);
    check_escape_filter(bytes, lengths, seed);
    return 0;
}
