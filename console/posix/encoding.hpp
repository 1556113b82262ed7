// Between the program's texts and the terminal's bytes.
//
// Inside the program every text is code page 1252, one byte a character. The
// terminal reads and writes in the codeset of the locale, most often UTF-8.
// Both directions go through iconv; the work is done once, when a converter
// is made, so that each text afterwards costs table lookups:
//
//   OutputEncoding  code page 1252 -> terminal: one byte string for each of
//                   the 256 bytes.
//   InputDecoding   terminal -> code page 1252: iconv decodes to code points,
//                   a map built from code page 1252 turns them back into
//                   bytes.
//
// Runs of bytes that stay what they are (ASCII in every ASCII-compatible
// codeset, nearly everything when the terminal is code page 1252 itself) are
// copied without a lookup.
//
// Nothing here fails on odd text: what cannot be shown becomes '?', and what
// was typed but cannot be decoded is taken byte for byte, so a user on a
// misconfigured terminal still sees and types something near to right.
#pragma once

#include <array>
#include <iconv.h>
#include <memory>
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

// Code page 1252 text to the terminal's codeset.
class OutputEncoding {
public:
    // Throws std::invalid_argument when iconv does not know `codeset`.
    explicit OutputEncoding(const std::string& codeset);
    OutputEncoding(const OutputEncoding&) = delete;
    OutputEncoding& operator=(const OutputEncoding&) = delete;

    // Appends the converted text to out. The bytes code page 1252 leaves
    // undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) and the characters the codeset
    // lacks become '?'.
    void convert(std::string_view text, std::string& out) const;

    // As convert, for a terminal: no byte of the text may command it. The
    // controls a console's output acts on (line feed, carriage return, tab,
    // backspace, bell) pass; every other control byte, ESC and DEL included,
    // becomes the glyph a cell holding it shows.
    void convert_for_terminal(std::string_view text, std::string& out) const;

    // The bytes one code page 1252 character becomes, for drawing cell by
    // cell. Each glyph stands on its own: a codeset with shift states is
    // back in its initial state at the end of every glyph.
    std::string_view glyph(unsigned char c) const { return glyphs_[c]; }

    // What a cell holding `c` shows: its glyph, or for a control byte a
    // picture of it where the codeset has those (UTF-8), otherwise '?'. A
    // cell holding 0 has never been written: a blank.
    std::string_view cell_glyph(unsigned char c) const { return cell_glyphs_[c]; }

private:
    std::array<std::string, 256> glyphs_;
    std::array<std::string, 256> cell_glyphs_;
    std::array<bool, 256> unchanged_{};               // glyphs_[c] is c itself
    std::array<bool, 256> unchanged_for_terminal_{};  // ... and c commands nothing
};

// Bytes typed at the terminal, in its codeset, to code page 1252.
class InputDecoding {
public:
    // Throws std::invalid_argument when iconv does not know `codeset`.
    explicit InputDecoding(const std::string& codeset);
    InputDecoding(const InputDecoding&) = delete;
    InputDecoding& operator=(const InputDecoding&) = delete;

    // Appends the code page 1252 bytes for `bytes` to out. A byte that is not
    // valid in the codeset is taken as the code page 1252 byte it is; a valid
    // character that code page 1252 lacks becomes '?'. An incomplete
    // multibyte sequence at the end is held back until the next call.
    //
    // Everything complete comes out at once, even where the codeset would
    // wait to see whether the next character combines with it (the
    // Vietnamese code page does): a typed key must not wait for the next
    // one, so a letter and an accent that come in separate calls stay
    // apart. A shift state carries from one call to the next.
    void convert(std::string_view bytes, std::string& out);

    // Bytes are held back.
    bool pending() const { return !held_.empty(); }

    // Appends the held-back bytes, each taken as the code page 1252 byte it
    // is: the input ended, or nothing more came to complete them.
    void finish(std::string& out);

private:
    std::string_view decode_some(std::string_view bytes, std::string& out);
    char byte_for(char32_t code_point) const;
    void append_code_points(const char* utf32, std::size_t size, std::string& out) const;
    void drain(std::string& out);

    IconvHandle decoder_;                           // codeset -> UTF-32LE
    std::unordered_map<char32_t, char> cp1252_of_;  // code point -> byte
    std::array<char, 0x100> cp1252_of_low_;         // the same for U+0000-U+00FF, '?' for none
    std::array<bool, 256> unchanged_;               // the byte decodes to itself
    bool keeps_back_;                               // the codeset combines characters
    std::string held_;                              // an incomplete sequence
};

}  // namespace console::posix
