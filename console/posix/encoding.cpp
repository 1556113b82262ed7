// SPDX-License-Identifier: MIT
#include "console/posix/encoding.hpp"

#include "console/character_width.hpp"
#include "console/posix/wipe.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <langinfo.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace console::posix {
namespace {

constexpr std::size_t iconv_failed = static_cast<std::size_t>(-1);
constexpr std::size_t decode_window = 256;  // input bytes iconv is given at a time

// The names under which the C library and iconv report plain ASCII.
constexpr std::string_view ascii_names[] = {"ANSI_X3.4-1968", "ANSI_X3.4-1986",  "ASCII", "US-ASCII", "646",
                                            "ISO646-US",      "ISO_646.IRV:1991"};

// The iterator forms of the algorithms here, not std::ranges': libc++ 14
// (clang's, as on macOS) has few of those.
bool same_name(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool is_plain_ascii(std::string_view codeset) {
    return codeset.empty() || std::any_of(std::begin(ascii_names), std::end(ascii_names),
                                          [codeset](std::string_view name) { return same_name(codeset, name); });
}

IconvHandle open_iconv(const std::string& to, const std::string& from) {
    iconv_t handle = iconv_open(to.c_str(), from.c_str());
    if (handle == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)))
        throw std::invalid_argument("iconv cannot convert from " + from + " to " + to);
    return IconvHandle(handle, iconv_close);
}

void reset(iconv_t handle) { iconv(handle, nullptr, nullptr, nullptr, nullptr); }

// What some bytes become when converted on their own from the initial state.
struct Alone {
    bool taken = false;       // converted whole, without an error
    bool incomplete = false;  // the bytes begin a longer sequence
    std::string bytes;
};

// With `flushed`, the result includes what the converter keeps back to see
// what follows and the way back to the initial shift state.
Alone convert_alone(iconv_t handle, std::string_view in, bool flushed) {
    reset(handle);
    char* in_at = const_cast<char*>(in.data());
    std::size_t in_left = in.size();
    char buffer[32];
    char* out_at = buffer;
    std::size_t out_left = sizeof buffer;
    bool taken = iconv(handle, &in_at, &in_left, &out_at, &out_left) != iconv_failed && in_left == 0;
    const bool incomplete = !taken && errno == EINVAL;
    if (taken && flushed) taken = iconv(handle, nullptr, nullptr, &out_at, &out_left) != iconv_failed;
    Alone result{taken, incomplete, std::string(buffer, out_at)};
    reset(handle);
    return result;
}

Alone convert_alone(iconv_t handle, unsigned char c, bool flushed) {
    const char in = static_cast<char>(c);
    return convert_alone(handle, std::string_view(&in, 1), flushed);
}

std::string utf32le_of(char32_t code_point) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((code_point >> (8 * i)) & 0xFF);
    return bytes;
}

// One character as a glyph of its own, from an encoder that takes UTF-32LE;
// empty when the codeset lacks it.
std::string encode_alone(iconv_t encoder, char32_t code_point) {
    Alone glyph = convert_alone(encoder, utf32le_of(code_point), true);
    return glyph.taken ? glyph.bytes : std::string();
}

char32_t code_point_at(const char* utf32le) {
    auto byte = [utf32le](int i) { return static_cast<char32_t>(static_cast<unsigned char>(utf32le[i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// The code point one byte decodes to on its own, without a flush: nothing
// when the byte is invalid, begins a longer sequence, shifts, or is kept back
// to see what follows.
std::optional<char32_t> decode_alone(iconv_t decoder, unsigned char c) {
    Alone decoded = convert_alone(decoder, c, false);
    if (!decoded.taken || decoded.bytes.size() != 4) return std::nullopt;
    return code_point_at(decoded.bytes.data());
}

// Whether the decoder keeps a character back, until it is flushed, to see
// whether the next one combines with it.
bool combines_characters(iconv_t decoder) {
    for (int c = 0; c < 256; ++c) {
        auto byte = static_cast<unsigned char>(c);
        Alone bare = convert_alone(decoder, byte, false);
        if (bare.taken && bare.bytes.empty() && !convert_alone(decoder, byte, true).bytes.empty()) return true;
    }
    return false;
}

// The pages iconv knows under names of their own rather than "CP<n>": the
// parts of ISO 8859 (28590 + the part; there is no part 12), the two KOI8,
// US-ASCII and the Mac's Roman and Central European pages. Each name is
// one glibc and GNU libiconv both give.
std::string page_name(std::uint32_t page) {
    if (page >= 28591 && page <= 28605) return "ISO-8859-" + std::to_string(page - 28590);
    switch (page) {
    case 20127: return "US-ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 10000: return "MACINTOSH";
    case 10029: return "MAC-CENTRALEUROPE";
    default: return "CP" + std::to_string(page);
    }
}

code_pages::ByteCharacters characters_of(std::uint32_t page) {
    std::optional<code_pages::ByteCharacters> characters = page_characters(page);
    if (!characters) throw std::invalid_argument("no code page " + std::to_string(page) + " for a console");
    return *characters;
}

// Every character of the page by its code point.
std::unordered_map<char32_t, char> bytes_by_code_point(const code_pages::ByteCharacters& characters) {
    std::unordered_map<char32_t, char> bytes;
    for (int c = 0; c < 256; ++c)
        if (characters[c] != code_pages::no_character) bytes.emplace(characters[c], static_cast<char>(c));
    return bytes;
}

// The bytes of the code points U+0000-U+00FF as a table, '?' where the page
// has none.
std::array<char, 0x100> low_code_points(const std::unordered_map<char32_t, char>& bytes) {
    std::array<char, 0x100> low;
    low.fill('?');
    for (auto [code_point, byte] : bytes)
        if (code_point < 0x100) low[code_point] = byte;
    return low;
}

// The bytes copied past the decoder because each decodes to itself. A byte is
// copied without iconv only when all of ASCII decodes to itself one byte at a
// time: a codeset where some ASCII byte does not may use it to shift (ESC in
// ISO-2022, '+' in UTF-7), after which the other bytes mean something else,
// so such a codeset goes wholly through iconv.
std::array<bool, 256> bytes_decoding_to_themselves(iconv_t decoder, const std::unordered_map<char32_t, char>& bytes) {
    std::array<bool, 256> unchanged{};
    for (int c = 0; c < 256; ++c) {
        auto byte = static_cast<unsigned char>(c);
        auto code_point = decode_alone(decoder, byte);
        auto found = code_point ? bytes.find(*code_point) : bytes.end();
        unchanged[byte] = found != bytes.end() && found->second == static_cast<char>(byte);
    }
    if (!std::all_of(unchanged.begin(), unchanged.begin() + 0x80, std::identity{})) unchanged.fill(false);
    return unchanged;
}

// The length of the run of bytes at the start of `text` that stay what they
// are.
std::size_t unchanged_run(const std::array<bool, 256>& unchanged, std::string_view text) {
    auto stays = [&unchanged](char c) { return unchanged[static_cast<unsigned char>(c)]; };
    return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), stays) - text.begin());
}

// What the bytes of UTF-8 are alone: ASCII, and no character from 128 up,
// where every byte is part of a longer one.
code_pages::ByteCharacters utf8_bytes() {
    code_pages::ByteCharacters characters;
    for (int c = 0; c < 256; ++c)
        characters[static_cast<std::size_t>(c)] = c < 0x80 ? static_cast<char32_t>(c) : code_pages::no_character;
    return characters;
}

}  // namespace

std::string locale_codeset() {
    std::string codeset = nl_langinfo(CODESET);
    return is_plain_ascii(codeset) ? "UTF-8" : codeset;
}

// Each byte alone, flushed, so that a converter that waits to see whether a
// mark follows gives its character all the same.
std::optional<code_pages::ByteCharacters> page_characters(std::uint32_t page) {
    if (page == utf8_page) return utf8_bytes();
    iconv_t handle = iconv_open("UTF-32LE", page_name(page).c_str());
    if (handle == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) return std::nullopt;
    IconvHandle decoder(handle, iconv_close);
    code_pages::ByteCharacters characters;
    for (int c = 0; c < 256; ++c) {
        Alone decoded = convert_alone(decoder.get(), static_cast<unsigned char>(c), true);
        if (decoded.incomplete) return std::nullopt;  // several bytes a character
        bool one = decoded.taken && decoded.bytes.size() == 4;
        characters[c] =
            one ? code_pages::counted_character(code_point_at(decoded.bytes.data())) : code_pages::no_character;
    }
    if (!code_pages::fits_a_console(characters)) return std::nullopt;
    return characters;
}

// ---- Output -----------------------------------------------------------------

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The controls a console's processed output acts on, moving its cursor or
// ringing: they pass to the terminal, which acts on them the same way.
bool acts_on_cursor(unsigned char c) { return c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\a'; }

// U+2401..U+241F stand for the bytes 0x01..0x1F and U+2421 for 0x7F; in UTF-8
// they are E2 90 followed by one byte. A control byte sent as it is would
// move the terminal's cursor or start a sequence; where the codeset has no
// pictures it shows as '?'. 0 is a blank: a cell never written.
std::string control_picture(unsigned char c, bool utf8) {
    if (c == 0) return " ";
    if (!utf8) return "?";
    if (c == 0x7F) return "\xE2\x90\xA1";
    return std::string{'\xE2', '\x90', static_cast<char>(0x80 + c)};
}

// What a cell holding a control byte shows: in a DOS page the console's
// own glyph, where the codeset has it; otherwise its picture.
std::string control_glyph(iconv_t encoder, std::uint32_t page, unsigned char c, bool utf8) {
    if (c != 0 && code_pages::shows_low_glyphs(page)) {
        std::string glyph = encode_alone(encoder, code_pages::low_glyph(c));
        if (!glyph.empty()) return glyph;
    }
    return control_picture(c, utf8);
}

}  // namespace

OutputEncoding::OutputEncoding(const std::string& codeset, std::uint32_t page)
    : OutputEncoding(codeset, page, characters_of(page)) {}

// In page 65001 the table holds the glyphs of U+0000-U+00FF, the C1
// controls as '?' (a terminal may act on them).
OutputEncoding::OutputEncoding(const std::string& codeset, std::uint32_t page,
                               const code_pages::ByteCharacters& page_characters_given) {
    IconvHandle encoder = open_iconv(codeset, "UTF-32LE");
    utf8_page_ = page == code_pages::utf8_page;
    code_pages::ByteCharacters characters = page_characters_given;
    if (utf8_page_)
        for (char32_t c = 0; c < 256; ++c) characters[c] = c >= 0x80 && c < 0xA0 ? code_pages::no_character : c;
    for (int c = 0; c < 256; ++c) {
        auto byte = static_cast<unsigned char>(c);
        std::string glyph =
            characters[byte] == code_pages::no_character ? "" : encode_alone(encoder.get(), characters[byte]);
        glyphs_[byte] = glyph.empty() ? "?" : std::move(glyph);
        unchanged_[byte] = glyphs_[byte] == std::string(1, static_cast<char>(byte));
    }
    const bool utf8 = encode_alone(encoder.get(), U'\u00E9') == "\xC3\xA9";  // the terminal reads UTF-8
    for (int c = 0; c < 256; ++c) {
        auto byte = static_cast<unsigned char>(c);
        cell_glyphs_[byte] = is_control(byte) ? control_glyph(encoder.get(), page, byte, utf8) : glyphs_[byte];
        unchanged_for_terminal_[byte] = unchanged_[byte] && !is_control(byte);
    }
    std::unordered_map<std::string, unsigned char> first_showing;
    for (int c = 0; c < 256; ++c) {
        auto byte = static_cast<unsigned char>(c);
        cell_glyph_class_[byte] = first_showing.try_emplace(cell_glyphs_[byte], byte).first->second;
        const std::string& glyph = cell_glyphs_[byte];
        cell_bytes_[byte] = glyph.size() == 1 ? glyph[0] : '\0';
    }
    utf8_terminal_ = utf8;
    if (utf8_page_) {
        // Only ASCII stays what it is; every other byte is part of a character.
        for (int c = 0x80; c < 256; ++c) unchanged_[c] = unchanged_for_terminal_[c] = false;
        if (!utf8) encoder_ = std::move(encoder);
    }
}

void OutputEncoding::append_character_glyph(const char32_t* points, std::size_t count, std::int32_t cells,
                                            std::string& out) const {
    if (count == 0) return;
    if (points[0] < 0x100 && count == 1) {
        out += cell_glyphs_[points[0]];
        return;
    }
    if (utf8_terminal_) {
        for (std::size_t k = 0; k < count; ++k) code_pages::append_utf8(points[k], out);
        return;
    }
    std::string glyph;
    for (std::size_t k = 0; k < count; ++k) {
        std::string one = points[k] < 0x100 ? cell_glyphs_[points[k]] : encode_alone(encoder_.get(), points[k]);
        if (one.empty() || (one == "?" && points[k] != U'?')) {
            out.append(static_cast<std::size_t>(std::max(cells, 1)), '?');
            return;
        }
        glyph += one;
    }
    out += glyph;
}

// Character by character; a control is acted on or shown as its picture
// as in any other page. The reader keeps a character begun at the end.
void OutputEncoding::convert_utf8(std::string_view text, std::string& out, bool for_terminal) const {
    auto append = [&](char32_t c) {
        if (c < 0x80) {
            const auto byte = static_cast<unsigned char>(c);
            out += for_terminal && !acts_on_cursor(byte) ? cell_glyph(byte) : glyph(byte);
        } else {
            append_character_glyph(&c, 1, character_cells(c), out);
        }
    };
    for (char byte : text) {
        const code_pages::Utf8Reader::Taken taken = reader_.take(static_cast<unsigned char>(byte));
        for (int k = 0; k < taken.count; ++k) append(taken.characters[k]);
    }
}

namespace {

template <typename GlyphOf>
void convert_runs(const std::array<bool, 256>& unchanged, std::string_view text, std::string& out, GlyphOf glyph_of) {
    while (!text.empty()) {
        std::size_t run = unchanged_run(unchanged, text);
        out.append(text.substr(0, run));
        text.remove_prefix(run);
        if (text.empty()) break;
        out.append(glyph_of(static_cast<unsigned char>(text.front())));
        text.remove_prefix(1);
    }
}

}  // namespace

void OutputEncoding::convert(std::string_view text, std::string& out) const {
    if (utf8_page_) {
        convert_utf8(text, out, false);
        return;
    }
    convert_runs(unchanged_, text, out, [this](unsigned char c) { return glyph(c); });
}

void OutputEncoding::convert_for_terminal(std::string_view text, std::string& out) const {
    if (utf8_page_) {
        convert_utf8(text, out, true);
        return;
    }
    convert_runs(unchanged_for_terminal_, text, out,
                 [this](unsigned char c) { return acts_on_cursor(c) ? glyph(c) : cell_glyph(c); });
}

// ---- Input ------------------------------------------------------------------

namespace {

// The bytes that decode, alone, to the code point of their own value. As
// for the page's bytes, ASCII counts only where all of it does.
std::array<bool, 256> bytes_decoding_as_code_points(iconv_t decoder) {
    std::array<bool, 256> itself{};
    for (int c = 0; c < 256; ++c) {
        auto code_point = decode_alone(decoder, static_cast<unsigned char>(c));
        itself[static_cast<std::size_t>(c)] = code_point && *code_point == static_cast<char32_t>(c);
    }
    if (!std::all_of(itself.begin(), itself.begin() + 0x80, std::identity{})) itself.fill(false);
    return itself;
}

// What a run of bytes that stay what they are appends.
void append_run(std::string_view run, std::string& out) { out.append(run); }
void append_run(std::string_view run, std::u32string& out) {
    for (char c : run) out += static_cast<char32_t>(static_cast<unsigned char>(c));
}

}  // namespace

InputDecoding::InputDecoding(const std::string& codeset, std::uint32_t page)
    : decoder_(open_iconv("UTF-32LE", codeset)),
      itself_(bytes_decoding_as_code_points(decoder_.get())),
      keeps_back_(combines_characters(decoder_.get())) {
    if (page == utf8_page)
        set_page(code_pages::CodePage{utf8_page, {}, {}});
    else
        set_page(code_pages::make_code_page(page, characters_of(page)));
}

// In page 65001 a byte stays as it is where it is ASCII and decodes as itself.
void InputDecoding::set_page(const code_pages::CodePage& page) {
    utf8_ = page.number == utf8_page;
    if (utf8_) {
        page_of_.clear();
        page_of_low_.fill('?');
        unchanged_ = itself_;
        std::fill(unchanged_.begin() + 0x80, unchanged_.end(), false);
        return;
    }
    std::unordered_map<char32_t, char> bytes = bytes_by_code_point(page.characters);
    page_of_low_ = low_code_points(bytes);
    unchanged_ = bytes_decoding_to_themselves(decoder_.get(), bytes);
    page_of_ = std::move(bytes);
}

// Most text is Latin, so most code points are found without hashing.
char InputDecoding::byte_for(char32_t code_point) const {
    if (code_point < 0x100) return page_of_low_[code_point];
    auto found = page_of_.find(code_point);
    return found == page_of_.end() ? '?' : found->second;
}

void InputDecoding::append_in_page(char32_t character, std::string& out) const {
    if (is_undecoded(character))
        append_undecoded(static_cast<unsigned char>(character & 0xFF), out);
    else if (utf8_)
        append_utf8(character, out);
    else
        out += byte_for(character);
}

void InputDecoding::append_code_points(const char* utf32le, std::size_t size, std::string& out) const {
    for (std::size_t at = 0; at + 4 <= size; at += 4) append_in_page(code_point_at(utf32le + at), out);
}

void InputDecoding::append_code_points(const char* utf32le, std::size_t size, std::u32string& out) const {
    for (std::size_t at = 0; at + 4 <= size; at += 4) out += code_point_at(utf32le + at);
}

void InputDecoding::append_undecoded(unsigned char byte, std::string& out) const {
    if (utf8_)
        append_utf8(code_pages::replacement_character, out);
    else
        out += static_cast<char>(byte);
}

void InputDecoding::append_undecoded(unsigned char byte, std::u32string& out) const { out += undecoded(byte); }

// Decodes from the start of `bytes` until iconv stops, and returns what is
// left to do. An invalid byte is taken as it is; an incomplete sequence at the
// end is held back. iconv is given a window of the bytes at a time: it may
// take time in proportion to all it is given each time it stops for a full
// output buffer.
template <typename Text>
std::string_view InputDecoding::decode_some(std::string_view bytes, Text& out) {
    std::string_view window = bytes.substr(0, decode_window);
    char* in_at = const_cast<char*>(window.data());
    std::size_t in_left = window.size();
    char buffer[4 * decode_window + 16];
    char* out_at = buffer;
    std::size_t out_left = sizeof buffer;
    bool failed = iconv(decoder_.get(), &in_at, &in_left, &out_at, &out_left) == iconv_failed;
    int error = errno;
    append_code_points(buffer, static_cast<std::size_t>(out_at - buffer), out);
    wipe(buffer, static_cast<std::size_t>(out_at - buffer));
    std::string_view rest = bytes.substr(window.size() - in_left);
    if (!failed || error == E2BIG || rest.empty()) return rest;
    bool cut_by_window = window.size() < bytes.size();
    if (error == EINVAL && !cut_by_window) {
        held_ = rest;
        return {};
    }
    if (error == EINVAL && rest.size() < bytes.size()) return rest;
    append_undecoded(static_cast<unsigned char>(rest.front()), out);
    return rest.substr(1);
}

// Takes out what the decoder keeps back to see whether the next character
// combines with it. That also returns it to its initial state, so a decoder
// with shift states, which keeps nothing back, is left alone.
template <typename Text>
void InputDecoding::drain(Text& out) {
    if (!keeps_back_) return;
    char buffer[64];
    char* out_at = buffer;
    std::size_t out_left = sizeof buffer;
    iconv(decoder_.get(), nullptr, nullptr, &out_at, &out_left);
    append_code_points(buffer, static_cast<std::size_t>(out_at - buffer), out);
    wipe(buffer, static_cast<std::size_t>(out_at - buffer));
}

// The converter may keep what it decoded in buffers of its own (glibc's
// does, between the steps of a conversion) and writes them from their start
// each time: a window of NULs decoded after the text writes over all it can
// have kept. Only where ASCII, NUL included, decodes as itself, so that a
// NUL is a character on its own that shifts nothing.
void InputDecoding::scrub() {
    if (!itself_[0]) return;
    const char nuls[decode_window] = {};
    char* in_at = const_cast<char*>(nuls);
    std::size_t in_left = sizeof nuls;
    char buffer[4 * decode_window + 16];
    char* out_at = buffer;
    std::size_t out_left = sizeof buffer;
    iconv(decoder_.get(), &in_at, &in_left, &out_at, &out_left);
    if (keeps_back_) iconv(decoder_.get(), nullptr, nullptr, &out_at, &out_left);
}

// Typed text passes here, a password too: every copy made on the way is
// wiped, and `out` gets its room at once. Each byte gives at most one
// character: one byte of a single-byte page, in page 65001 at most three
// bytes (U+FFFD for a byte that is none; a character of two bytes or more
// in any codeset takes no more bytes in UTF-8 than that).
template <typename Text>
void InputDecoding::convert_into(std::string_view bytes, Text& out, const std::array<bool, 256>& unchanged) {
    constexpr std::size_t drained_room = 16;  // what drain's buffer holds
    const std::size_t most = std::is_same_v<Text, std::string> && utf8_ ? 3 : 1;
    reserve_wiped(out, out.size() + most * (held_.size() + bytes.size() + drained_room));
    std::string joined;
    if (!held_.empty()) {
        joined.reserve(held_.size() + bytes.size());
        joined = held_;
        wipe(held_);
        joined += bytes;
        bytes = joined;
    }
    bool decoded = false;
    while (!bytes.empty()) {
        std::size_t run = unchanged_run(unchanged, bytes);
        append_run(bytes.substr(0, run), out);
        bytes.remove_prefix(run);
        if (bytes.empty()) break;
        bytes = decode_some(bytes, out);
        decoded = true;
    }
    drain(out);
    if (decoded) scrub();
    wipe(joined);
}

void InputDecoding::convert(std::string_view bytes, std::string& out) { convert_into(bytes, out, unchanged_); }

void InputDecoding::decode(std::string_view bytes, std::u32string& out) { convert_into(bytes, out, itself_); }

void InputDecoding::finish(std::string& out) {
    reserve_wiped(out, out.size() + 3 * held_.size());
    for (char c : held_) append_undecoded(static_cast<unsigned char>(c), out);
    wipe(held_);
    reset(decoder_.get());
}

void InputDecoding::finish(std::u32string& out) {
    reserve_wiped(out, out.size() + held_.size());
    for (char c : held_) append_undecoded(static_cast<unsigned char>(c), out);
    wipe(held_);
    reset(decoder_.get());
}

}  // namespace console::posix
