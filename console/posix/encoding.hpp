// SPDX-License-Identifier: MIT
// Between the program's texts and the terminal's bytes.
//
// Inside the program every text is in the console's code page (1252 at
// start), one byte a character. The terminal reads and writes in the
// codeset of the locale, most often UTF-8. Both directions go through
// iconv; the work is done once, when a converter is made, so that each text
// afterwards costs table lookups:
//
//   page_characters  what each byte of a code page is, from iconv's "CP<n>".
//   OutputEncoding   code page -> terminal: one byte string for each of the
//                    256 bytes, made from those characters.
//   InputDecoding    terminal -> code page: iconv decodes to code points, a
//                    map built from the page's characters turns them back
//                    into bytes.
//
// Runs of bytes that stay what they are (ASCII in every ASCII-compatible
// codeset, nearly everything when the terminal's codeset is the page itself)
// are copied without a lookup.
//
// Nothing here fails on odd text: what cannot be shown becomes '?', and what
// was typed but cannot be decoded is taken byte for byte, so a user on a
// misconfigured terminal still sees and types something near to right.
#pragma once

#include "console/code_page_characters.hpp"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace console::posix {

// One iconv conversion, closed when dropped.
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, int (*)(iconv_t)>;

// The codeset of the current LC_CTYPE locale, as iconv names it. Plain ASCII
// (the C and POSIX locales report "ANSI_X3.4-1968" and the like) is counted as
// UTF-8: a terminal today is a UTF-8 terminal unless the locale says
// otherwise, and ASCII would make every accented letter a '?'.
std::string locale_codeset();

// What each byte of code page `page` is, from iconv's "CP<page>" (or the
// name iconv gives the page, see page_name); nothing when iconv does not
// know the page, when a byte of it begins a longer character (the East
// Asian pages), or when the page does not fit a console (see
// code_pages::fits_a_console). Bytes the page leaves unassigned are no
// character. Of UTF-8 (utf8_page) each byte alone: ASCII, and from 128 up
// no character, each being part of a longer one.
std::optional<code_pages::ByteCharacters> page_characters(std::uint32_t page);

// Text of a code page to the terminal's codeset.
class OutputEncoding {
public:
    // Throws std::invalid_argument when iconv does not know `codeset`, or
    // `page` is not one page_characters gives.
    explicit OutputEncoding(const std::string& codeset, std::uint32_t page = code_pages::first_page);
    // The same with the page's characters as page_characters gave them, so
    // that a change of page reads them once. Throws only for `codeset`.
    OutputEncoding(const std::string& codeset, std::uint32_t page, const code_pages::ByteCharacters& characters);
    OutputEncoding(const OutputEncoding&) = delete;
    OutputEncoding& operator=(const OutputEncoding&) = delete;
    OutputEncoding(OutputEncoding&&) = default;
    OutputEncoding& operator=(OutputEncoding&&) = default;

    // Appends the converted text to out. The bytes the page leaves
    // unassigned (in page 1252 0x81, 0x8D, 0x8F, 0x90, 0x9D) and the
    // characters the codeset lacks become '?'.
    void convert(std::string_view text, std::string& out) const;

    // As convert, for a terminal: no byte of the text may command it. The
    // controls a console's output acts on (line feed, carriage return, tab,
    // backspace, bell) pass; every other control byte, ESC and DEL included,
    // becomes the glyph a cell holding it shows.
    void convert_for_terminal(std::string_view text, std::string& out) const;

    // The bytes one character of the page becomes, for drawing cell by
    // cell. Each glyph stands on its own: a codeset with shift states is
    // back in its initial state at the end of every glyph.
    std::string_view glyph(unsigned char c) const { return glyphs_[c]; }

    // What a cell holding `c` shows: its glyph; for a control byte, in a
    // DOS page the console's own glyph for it (see code_pages::low_glyph),
    // in any other page, or where the codeset lacks that glyph, a picture
    // of the control where the codeset has those (UTF-8), otherwise '?'. A
    // cell holding 0 has never been written: a blank.
    std::string_view cell_glyph(unsigned char c) const { return cell_glyphs_[c]; }
    // Whether cells holding `a` and `b` show the same glyph: the drawing
    // asks it of nearly every cell it compares, so each byte's answer is
    // kept as the first byte that shows like it.
    bool same_cell_glyph(unsigned char a, unsigned char b) const {
        return cell_glyph_class_[a] == cell_glyph_class_[b];
    }
    // The one byte of the glyph a cell holding `c` shows, or '\0' where
    // that glyph is not a single byte: most are, and the drawing writes
    // those without looking at the glyph itself.
    char cell_byte(unsigned char c) const { return cell_bytes_[c]; }

    // ---- Page 65001 ----------------------------------------------------------
    // There text is UTF-8, and convert and convert_for_terminal take it to
    // the terminal's codeset character by character (ill-formed parts as
    // the replacement character); a character whose bytes the text ends
    // before all came waits for the rest in the next text. cell_glyph gives
    // the glyph of the code points U+0000-U+00FF.
    bool utf8_page() const { return utf8_page_; }
    bool utf8_terminal() const { return utf8_terminal_; }
    // Appends what a cell holding `points` (a base, then its marks; unused
    // places 0) shows, `cells` wide: on a UTF-8 terminal the characters as
    // they are (a control as its picture); on another, each the codeset's,
    // or '?' in each of its cells where the codeset lacks one of them.
    void append_character_glyph(const char32_t* points, std::size_t count, std::int32_t cells, std::string& out) const;

private:
    void convert_utf8(std::string_view text, std::string& out, bool for_terminal) const;
    IconvHandle encoder_{nullptr, iconv_close};  // UTF-32LE -> the codeset, in page 65001 on a terminal not UTF-8
    bool utf8_page_ = false;
    bool utf8_terminal_ = false;
    mutable code_pages::Utf8Reader reader_;  // a character begun at the end of the last text
    std::array<std::string, 256> glyphs_;
    std::array<std::string, 256> cell_glyphs_;
    std::array<unsigned char, 256> cell_glyph_class_{};  // the first byte whose cell shows the same glyph
    std::array<char, 256> cell_bytes_{};
    std::array<bool, 256> unchanged_{};               // glyphs_[c] is c itself
    std::array<bool, 256> unchanged_for_terminal_{};  // ... and c commands nothing
};

using code_pages::append_utf8;
using code_pages::utf8_page;

// A byte typed that is no character of the terminal's codeset, as decode
// gives it: the byte, marked so that no code point is taken for it.
inline constexpr char32_t undecoded_byte = 0x40000000;
inline constexpr char32_t undecoded(unsigned char byte) { return undecoded_byte | byte; }
inline constexpr bool is_undecoded(char32_t c) { return (c & undecoded_byte) != 0; }

// Bytes typed at the terminal, in its codeset, to the characters they are
// and to the code page.
class InputDecoding {
public:
    // Throws std::invalid_argument when iconv does not know `codeset`, or
    // `page` is neither one page_characters gives nor utf8_page.
    explicit InputDecoding(const std::string& codeset, std::uint32_t page = code_pages::first_page);
    InputDecoding(const InputDecoding&) = delete;
    InputDecoding& operator=(const InputDecoding&) = delete;

    // Converts into `page` from now on (its number and characters, as
    // page_characters gave them; utf8_page needs none); what is held back
    // stays.
    void set_page(const code_pages::CodePage& page);
    bool utf8() const { return utf8_; }

    // Appends the page's bytes for `bytes` to out. A byte that is not valid
    // in the codeset is taken as the byte of the page it is (in page 65001,
    // where no byte alone is a character, as U+FFFD); a valid character that
    // the page lacks becomes '?'. Only the page's own characters are read as
    // its bytes: a glyph a DOS page shows for a control byte (an arrow, the
    // section sign in page 437) is '?' when typed, never a control key. An
    // incomplete multibyte sequence at the end is held back until the next
    // call.
    //
    // Everything complete comes out at once, even where the codeset would
    // wait to see whether the next character combines with it (the
    // Vietnamese code page does): a typed key must not wait for the next
    // one, so a letter and an accent that come in separate calls stay
    // apart. A shift state carries from one call to the next.
    void convert(std::string_view bytes, std::string& out);
    // The same as characters, whatever the page: each a code point, or
    // undecoded(byte) for a byte that is none.
    void decode(std::string_view bytes, std::u32string& out);

    // The page's bytes for one character as decode gave it.
    void append_in_page(char32_t character, std::string& out) const;

    // Bytes are held back.
    bool pending() const { return !held_.empty(); }

    // Appends the held-back bytes, each taken as the byte of the page it
    // is: the input ended, or nothing more came to complete them.
    void finish(std::string& out);
    void finish(std::u32string& out);

private:
    template <typename Text>
    void convert_into(std::string_view bytes, Text& out, const std::array<bool, 256>& unchanged);
    template <typename Text>
    std::string_view decode_some(std::string_view bytes, Text& out);
    template <typename Text>
    void drain(Text& out);
    void append_code_points(const char* utf32, std::size_t size, std::string& out) const;
    void append_code_points(const char* utf32, std::size_t size, std::u32string& out) const;
    void append_undecoded(unsigned char byte, std::string& out) const;
    void append_undecoded(unsigned char byte, std::u32string& out) const;
    char byte_for(char32_t code_point) const;
    void scrub();

    IconvHandle decoder_;                         // codeset -> UTF-32LE
    std::unordered_map<char32_t, char> page_of_;  // code point -> byte
    std::array<char, 0x100> page_of_low_;         // the same for U+0000-U+00FF, '?' for none
    std::array<bool, 256> itself_;                // the byte decodes to its own code point
    std::array<bool, 256> unchanged_;             // ... and that is the same byte of the page
    bool utf8_ = false;                           // the page is utf8_page
    bool keeps_back_;                             // the codeset combines characters
    std::string held_;                            // an incomplete sequence
};

}  // namespace console::posix
