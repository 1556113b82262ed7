// SPDX-License-Identifier: MIT
#include "console/posix/encoding.hpp"

#include "tests/support/chunks.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <stdexcept>
#include <string>
#include <vector>

namespace console::posix {
namespace {

std::string encode(const OutputEncoding& encoding, std::string_view text) {
    std::string out;
    encoding.convert(text, out);
    return out;
}

std::string decode(InputDecoding& decoding, const std::vector<std::string>& chunks) {
    std::string out;
    for (const std::string& chunk : chunks) decoding.convert(chunk, out);
    return out;
}

using test_support::byte_by_byte;

std::string test_name(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// ---- UTF-8 both ways --------------------------------------------------------

struct Character {
    unsigned char cp1252;
    std::string utf8;
};

// Every character code page 1252 has in 0x80-0x9F, the Portuguese capitals,
// and the ends of the upper half.
const Character utf8_characters[] = {
    {0x80, "\xe2\x82\xac"},  // euro sign
    {0x82, "\xe2\x80\x9a"},  // single low-9 quotation mark
    {0x83, "\xc6\x92"},      // latin small letter f with hook
    {0x84, "\xe2\x80\x9e"},  // double low-9 quotation mark
    {0x85, "\xe2\x80\xa6"},  // horizontal ellipsis
    {0x86, "\xe2\x80\xa0"},  // dagger
    {0x87, "\xe2\x80\xa1"},  // double dagger
    {0x88, "\xcb\x86"},      // modifier letter circumflex accent
    {0x89, "\xe2\x80\xb0"},  // per mille sign
    {0x8A, "\xc5\xa0"},      // latin capital letter s with caron
    {0x8B, "\xe2\x80\xb9"},  // single left-pointing angle quotation mark
    {0x8C, "\xc5\x92"},      // latin capital ligature oe
    {0x8E, "\xc5\xbd"},      // latin capital letter z with caron
    {0x91, "\xe2\x80\x98"},  // left single quotation mark
    {0x92, "\xe2\x80\x99"},  // right single quotation mark
    {0x93, "\xe2\x80\x9c"},  // left double quotation mark
    {0x94, "\xe2\x80\x9d"},  // right double quotation mark
    {0x95, "\xe2\x80\xa2"},  // bullet
    {0x96, "\xe2\x80\x93"},  // en dash
    {0x97, "\xe2\x80\x94"},  // em dash
    {0x98, "\xcb\x9c"},      // small tilde
    {0x99, "\xe2\x84\xa2"},  // trade mark sign
    {0x9A, "\xc5\xa1"},      // latin small letter s with caron
    {0x9B, "\xe2\x80\xba"},  // single right-pointing angle quotation mark
    {0x9C, "\xc5\x93"},      // latin small ligature oe
    {0x9E, "\xc5\xbe"},      // latin small letter z with caron
    {0x9F, "\xc5\xb8"},      // latin capital letter y with diaeresis
    {0xA0, "\xc2\xa0"},      // no-break space
    {0xC7, "\xc3\x87"},      // latin capital letter c with cedilla
    {0xC3, "\xc3\x83"},      // latin capital letter a with tilde
    {0xC1, "\xc3\x81"},      // latin capital letter a with acute
    {0xC9, "\xc3\x89"},      // latin capital letter e with acute
    {0xCA, "\xc3\x8a"},      // latin capital letter e with circumflex
    {0xCD, "\xc3\x8d"},      // latin capital letter i with acute
    {0xD3, "\xc3\x93"},      // latin capital letter o with acute
    {0xDA, "\xc3\x9a"},      // latin capital letter u with acute
    {0xFF, "\xc3\xbf"},      // latin small letter y with diaeresis
};

TEST(Encoding, Utf8CharactersBothWays) {
    OutputEncoding encoding("UTF-8");
    InputDecoding decoding("UTF-8");
    for (const Character& c : utf8_characters) {
        std::string byte(1, static_cast<char>(c.cp1252));
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.cp1252));
        EXPECT_EQ(encoding.glyph(c.cp1252), c.utf8);
        EXPECT_EQ(encode(encoding, byte), c.utf8);
        EXPECT_EQ(decode(decoding, {c.utf8}), byte);
        EXPECT_FALSE(decoding.pending());
    }
}

TEST(Encoding, Utf8TextBothWays) {
    // "AÇÃO: 5€ É ÚTIL\r\n" in code page 1252 and in UTF-8.
    const std::string cp1252 = "A\xc7\xc3O: 5\x80 \xc9 \xdaTIL\r\n";
    const std::string utf8 = "A\xc3\x87\xc3\x83O: 5\xe2\x82\xac \xc3\x89 \xc3\x9aTIL\r\n";
    OutputEncoding encoding("UTF-8");
    EXPECT_EQ(encode(encoding, cp1252), utf8);

    InputDecoding whole("UTF-8");
    EXPECT_EQ(decode(whole, {utf8}), cp1252);
    InputDecoding bytes("UTF-8");
    EXPECT_EQ(decode(bytes, byte_by_byte({utf8})), cp1252);
}

TEST(Encoding, LongUtf8TextBothWays) {
    // Long stretches without ASCII: euro signs of three bytes, shifted by
    // a two-byte letter or two, so that a character falls across whatever
    // boundary the decoding cuts the text at.
    OutputEncoding encoding("UTF-8");
    for (std::size_t lead = 0; lead < 3; ++lead) {
        std::string cp1252 = std::string(lead, '\xc7') + std::string(2000, '\x80');
        std::string utf8 = encode(encoding, cp1252);

        InputDecoding decoding("UTF-8");
        EXPECT_EQ(decode(decoding, {utf8}), cp1252) << "lead " << lead;
        EXPECT_FALSE(decoding.pending());
    }
}

// ---- Output -----------------------------------------------------------------

TEST(OutputEncoding, UndefinedBytesBecomeQuestionMarks) {
    for (const char* codeset : {"UTF-8", "CP1252"}) {
        OutputEncoding encoding(codeset);
        for (unsigned char c : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
            EXPECT_EQ(encoding.glyph(c), "?") << codeset << " byte " << int(c);
            EXPECT_EQ(encode(encoding, std::string(1, static_cast<char>(c))), "?") << codeset << " byte " << int(c);
        }
    }
}

struct OutputCase {
    const char* codeset;
    std::string cp1252;
    std::string expected;
};

// How gtest shows a case in its log: by its codeset, not as raw bytes.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.codeset; }

const OutputCase output_cases[] = {
    {"ISO-8859-1", "5\x80 \xc9", "5? \xc9"},  // no euro in Latin-1
    {"ISO-8859-1", "\x8a\x9f\xff", "??\xff"},
    {"ISO-8859-15", "5\x80 \xa4 \x9c", "5\xa4 ? \xbd"},  // euro and oe moved, currency sign gone
    {"CP1252", "\x80\x8a\x9f\xc7\xff\x01", "\x80\x8a\x9f\xc7\xff\x01"},
    {"UTF-8", "\xe4\xb8\xad", "\xc3\xa4\xc2\xb8\xc2\xad"},
    {"UTF-16LE", "A\xc7", std::string("A\0\xc7\0", 4)},
};

class OutputCases : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputCases, Converts) {
    OutputEncoding encoding(GetParam().codeset);
    EXPECT_EQ(encode(encoding, GetParam().cp1252), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codesets, OutputCases, testing::ValuesIn(output_cases),
                         [](const testing::TestParamInfo<OutputCase>& each) {
                             return test_name(each.param.codeset) + "_" + std::to_string(each.index);
                         });

TEST(OutputEncoding, TextIsItsGlyphsInOrder) {
    std::string every_byte;
    for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
    for (const char* codeset : {"UTF-8", "CP1252", "ISO-8859-15", "UTF-16LE"}) {
        OutputEncoding encoding(codeset);
        std::string glyphs;
        for (int c = 0; c < 256; ++c) glyphs += encoding.glyph(static_cast<unsigned char>(c));
        EXPECT_EQ(encode(encoding, every_byte + every_byte), glyphs + glyphs) << codeset;
    }
}

TEST(OutputEncoding, AppendsToWhatIsThere) {
    OutputEncoding encoding("UTF-8");
    std::string out = "kept ";
    encoding.convert("\xc9", out);
    EXPECT_EQ(out, "kept \xc3\x89");
}

// ---- Input ------------------------------------------------------------------

struct InputCase {
    const char* name;
    const char* codeset;
    std::vector<std::string> chunks;  // what each read brings
    std::string cp1252;
    bool pending = false;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name << " (" << c.codeset << ")"; }

const InputCase input_cases[] = {
    {"ascii", "UTF-8", {"plain text\r\n"}, "plain text\r\n"},
    {"lone continuation byte",
     "UTF-8",
     {"a\x80"
      "b"},
     "a\x80"
     "b"},
    {"overlong two bytes", "UTF-8", {"\xc0\xaf"}, "\xc0\xaf"},
    {"overlong three bytes", "UTF-8", {"\xe0\x80\xaf"}, "\xe0\x80\xaf"},
    {"surrogate", "UTF-8", {"\xed\xa0\x80"}, "\xed\xa0\x80"},
    {"truncated then completed", "UTF-8", {"x\xc3", "\x87y"}, "x\xc7y"},
    {"euro over three reads", "UTF-8", {"\xe2", "\x82", "\xac"}, "\x80"},
    {"truncated then broken",
     "UTF-8",
     {"\xc3", "A"},
     "\xc3"
     "A"},
    {"truncated at the end", "UTF-8", {"ab\xe2\x82"}, "ab", true},
    {"chinese character",
     "UTF-8",
     {"a\xe4\xb8\xad"
      "b"},
     "a?b"},
    {"outside the basic plane", "UTF-8", {"\xf0\x9f\x98\x80"}, "?"},
    {"c1 control", "UTF-8", {"\xc2\x81"}, "?"},
    {"latin1", "ISO-8859-1", {"\xc9\x80\xff"}, "\xc9?\xff"},
    {"latin9", "ISO-8859-15", {"\xa4\xbd\xa6"}, "\x80\x9c\x8a"},
    {"cp1252 undefined taken as is", "CP1252", {"\x80\x81\x9d\xff"}, "\x80\x81\x9d\xff"},
    {"shift states", "ISO-2022-JP", {"a\x1b$B\x30\x21\x1b(Bb"}, "a?b"},  // a, a kanji, b
    {"utf16 split", "UTF-16LE", {"A", std::string("\0\xc7", 2), std::string("\0", 1)}, "A\xc7"},
};

class InputCases : public testing::TestWithParam<InputCase> {};

TEST_P(InputCases, DecodesWhateverTheReads) {
    const InputCase& c = GetParam();
    InputDecoding in_chunks(c.codeset);
    EXPECT_EQ(decode(in_chunks, c.chunks), c.cp1252);
    EXPECT_EQ(in_chunks.pending(), c.pending);

    InputDecoding in_bytes(c.codeset);
    EXPECT_EQ(decode(in_bytes, byte_by_byte(c.chunks)), c.cp1252);
    EXPECT_EQ(in_bytes.pending(), c.pending);
}

INSTANTIATE_TEST_SUITE_P(Codesets, InputCases, testing::ValuesIn(input_cases),
                         [](const testing::TestParamInfo<InputCase>& each) { return test_name(each.param.name); });

TEST(InputDecoding, FinishTakesHeldBytesAsTheyAre) {
    InputDecoding decoding("UTF-8");
    std::string out;
    decoding.convert("ab\xe2\x82", out);
    decoding.finish(out);
    EXPECT_EQ(out, "ab\xe2\x82");
    EXPECT_FALSE(decoding.pending());

    // The next read starts afresh: no sequence is waiting for it.
    decoding.convert("\xac", out);
    EXPECT_EQ(out, "ab\xe2\x82\xac");
}

TEST(InputDecoding, FinishWithNothingHeldAddsNothing) {
    InputDecoding decoding("UTF-8");
    std::string out;
    decoding.convert("ok", out);
    decoding.finish(out);
    EXPECT_EQ(out, "ok");
}

TEST(InputDecoding, TypedLetterDoesNotWaitForACombiningMark) {
    // The Vietnamese code page combines a letter with an accent that follows.
    InputDecoding decoding("CP1258");
    std::string out;
    decoding.convert("a", out);
    EXPECT_EQ(out, "a");
    EXPECT_FALSE(decoding.pending());

    out.clear();
    decoding.convert("a\xec", out);  // a, combining acute: one read
    EXPECT_EQ(out, "\xe1");
}

// ---- Set-up -----------------------------------------------------------------

TEST(Encoding, UnknownCodesetIsRefused) {
    EXPECT_THROW(OutputEncoding("NO-SUCH-CODESET"), std::invalid_argument);
    EXPECT_THROW(InputDecoding("NO-SUCH-CODESET"), std::invalid_argument);
}

class LocaleCodeset : public testing::Test {
protected:
    void SetUp() override { saved_ = std::setlocale(LC_CTYPE, nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_F(LocaleCodeset, PlainAsciiLocalesCountAsUtf8) {
    for (const char* locale : {"C", "POSIX"}) {
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr) << locale;
        EXPECT_EQ(locale_codeset(), "UTF-8") << locale;
    }
}

}  // namespace
}  // namespace console::posix
