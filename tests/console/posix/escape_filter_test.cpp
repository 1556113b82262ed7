// SPDX-License-Identifier: MIT
#include "console/posix/escape_filter.hpp"
#include "console/posix/virtual_keys.hpp"

#include "tests/support/chunks.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace console::posix {
namespace {

// Feeds terminal input bytes to an EscapeFilter and checks which of them come out as text, which
// keys it reports, and whether an unfinished sequence is still held. Most expectations sit in
// tables, and those tables are fed both as given and one byte at a time, because where a read ends
// must not change the result. The filter appends to the caller's string and keeps its state from
// one feed to the next, so each case starts with a fresh filter. The later tests cover expire,
// which settles what is held when nothing more comes, and the length limit.
std::string test_support_visible(const std::string& bytes) {
    std::string shown;
    for (char c : bytes) shown += c == '\x1b' ? std::string("ESC") : std::string(1, c);
    return shown;
}

struct FilterCase {
    const char* name;
    std::vector<std::string> chunks;  // what each read brings
    std::string text;                 // what the program gets
    bool holding = false;             // something is held at the end
};

// How gtest shows a case in its log: by its name, not as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

// One filter and one output string serve all the chunks, so a sequence begun in one chunk can end
// in a later one. For "x ESC", "[", "1", "5~y" the filter holds back ESC [ 1 5 ~ over four feeds,
// and only "xy" is collected.
std::string feed_all(EscapeFilter& filter, const std::vector<std::string>& chunks) {
    std::string out;
    for (const std::string& chunk : chunks) filter.feed(chunk, out);
    return out;
}

using test_support::byte_by_byte;

// Text that ends a broken sequence must survive, while a byte that completes one must vanish. In
// ESC [ 1 CR x the CR cannot belong to the sequence, so CR and x both come out. In ESC [ 2 $ x the
// dollar after a digit is the end and x is text, but in ESC [ $ x the x is taken as the final byte
// and nothing comes out.
const FilterCase filter_cases[] = {
    {"plain text", {"hello"}, "hello"},
    {"text around an arrow", {"a\x1b[Ab"}, "ab"},
    {"arrow with modifiers", {"\x1b[1;5C"}, ""},
    {"home end insert f5", {"\x1b[H\x1b[F\x1b[2~\x1b[15~"}, ""},
    {"private parameters", {"\x1b[?1;2c"}, ""},
    {"intermediate byte", {"\x1b[2 q!"}, "!"},
    {"pasted text keeps its text", {"\x1b[200~hi\x1b[201~"}, "hi"},
    {"csi split across reads", {"x\x1b", "[", "1", "5~y"}, "xy"},
    {"ss3 function key", {"\x1bOPa"}, "a"},
    {"ss3 arrow split", {"\x1bO", "A", "b"}, "b"},
    {"linux console f1 to f5", {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}, ""},
    {"linux console key split", {"\x1b[", "[", "Ez"}, "z"},
    {"bracket ends a csi with parameters", {"\x1b[1[x"}, "x"},
    {"alt x is x", {"\x1bx"}, "x"},
    {"alt x split", {"\x1b", "x"}, "x"},
    {"alt enter is enter", {"\x1b\r"}, "\r"},
    {"alt and an arrow", {"\x1b\x1b[A"}, ""},
    {"text passes above 0x7f", {"\xc3\x87\xe2\x82\xac"}, "\xc3\x87\xe2\x82\xac"},
    {"control byte ends a csi", {"\x1b[1\rx"}, "\rx"},
    {"high byte ends a csi", {"\x1b[1\xc3\x87"}, "\xc3\x87"},
    {"escape ends a csi and starts a key", {"\x1b[1\x1b[Ba"}, "a"},
    {"control byte after ss3", {"\x1bO\r"}, "\r"},
    {"parameter after intermediate", {"\x1b[ 1q"}, "1q"},
    {"rxvt shift insert ends at its dollar", {"\x1b[2$x"}, "x"},
    {"rxvt shift f11 split", {"\x1b[2", "3$", "y"}, "y"},
    {"dollar after no digits waits for a final", {"\x1b[$x"}, ""},
    {"dollar after a semicolon waits for a final", {"\x1b[1;2$xz"}, "z"},
    {"rxvt ctrl and shift ctrl forms", {"\x1b[3^a\x1b[5@b"}, "ab"},
    {"held escape", {"ab\x1b"}, "ab", true},
    {"held csi", {"ab\x1b[1;"}, "ab", true},
    {"held ss3", {"\x1bO"}, "", true},
};

class EscapeFilterCases : public testing::TestWithParam<FilterCase> {};

TEST_P(EscapeFilterCases, GivesTheTextWhateverTheReads) {
    const FilterCase& c = GetParam();
    EscapeFilter in_chunks;
    EXPECT_EQ(feed_all(in_chunks, c.chunks), c.text);
    EXPECT_EQ(in_chunks.holding(), c.holding);

    // The second pass needs a filter of its own, since the first may still be holding bytes, as in
    // the "held" cases. It cuts every sequence at every possible place, and both the text and the
    // holding state must match the first pass.
    EscapeFilter in_bytes;
    EXPECT_EQ(feed_all(in_bytes, byte_by_byte(c.chunks)), c.text);
    EXPECT_EQ(in_bytes.holding(), c.holding);
}

INSTANTIATE_TEST_SUITE_P(Keys, EscapeFilterCases, testing::ValuesIn(filter_cases),
                         [](const testing::TestParamInfo<FilterCase>& each) {
                             // gtest accepts only letters, digits and underscores in a parameter's
                             // name, and the names must differ from one another. No index is added
                             // here, so two case names may not differ in punctuation or blanks
                             // alone.
                             std::string name = each.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Each key without a character is told by its virtual-key code where it
// came among the text, whatever the terminal's form and modifiers;
// sequences that are no key (private forms, pasted text's brackets) are
// only dropped.
TEST(EscapeFilter, TellsEachKeyWithoutACharacterWhereItCame) {
    struct Case {
        const char* bytes;
        // Pairs of offset and key code. The offset counts the text bytes already put out when the
        // key came, so keys with no text between them share an offset.
        std::vector<std::pair<std::size_t, std::uint16_t>> keys;
        const char* text;
    };
    // Function keys have consecutive codes, so f1 + 3 is F4 and f1 + 19 is F20.
    const std::uint16_t f1 = virtual_key_f1;
    // A key that also types a character is reported at the offset where that character goes. In
    // ESC [ Z q ESC O M ESC O j, Tab is told at 0, q takes place 0, Return is told at 1 with its
    // CR, and 0x6A at 2 with its star, leaving "q CR *".
    const Case cases[] = {
        {"ab\x1b[D", {{2, virtual_key_left}}, "ab"},
        {"\x1b[C\x1bOD\x1b[1;5D", {{0, virtual_key_right}, {0, virtual_key_left}, {0, virtual_key_left}}, ""},
        {"\x1b[H\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
         {{0, virtual_key_home},
          {0, virtual_key_end},
          {0, virtual_key_home},
          {0, virtual_key_end},
          {0, virtual_key_home},
          {0, virtual_key_end}},
         ""},
        {"x\x1b[3~y", {{1, virtual_key_delete}}, "xy"},
        {"\x1b[A\x1bOB\x1b[2~\x1b[5;2~\x1b[6~",
         {{0, virtual_key_up},
          {0, virtual_key_down},
          {0, virtual_key_insert},
          {0, virtual_key_page_up},
          {0, virtual_key_page_down}},
         ""},
        {"\x1bOP\x1b[1;2S\x1b[15~\x1b[24;5~\x1b[34~\x1b[[A\x1b[[E",
         {{0, f1}, {0, f1 + 3}, {0, f1 + 4}, {0, f1 + 11}, {0, f1 + 19}, {0, f1}, {0, f1 + 4}},
         ""},
        {"\x1b[200~p\x1b[201~\x1b[?1;2D\x1b[9~\x1b[2;3D", {}, "p"},
        // Shift+Tab; the keypad's Enter and * type their characters
        {"\x1b[Zq\x1bOM\x1bOj", {{0, virtual_key_tab}, {1, virtual_key_return}, {2, 0x6A}}, "q\r*"},
        {"\x1b\x1b[D", {{0, virtual_key_left}}, ""},
    };
    for (const Case& c : cases) {
        for (bool split : {false, true}) {
            EscapeFilter filter;
            std::string out;
            std::vector<KeyAt> keys;
            std::string bytes = c.bytes;
            if (split)
                for (char b : bytes) filter.feed(std::string_view(&b, 1), out, &keys);
            else
                filter.feed(bytes, out, &keys);
            EXPECT_EQ(out, c.text) << test_support_visible(bytes);
            // This must be fatal: the loop below indexes both lists by the same k, and would run
            // past the shorter one if the counts differed.
            ASSERT_EQ(keys.size(), c.keys.size()) << test_support_visible(bytes);
            for (std::size_t k = 0; k < keys.size(); ++k) {
                EXPECT_EQ(keys[k].offset, c.keys[k].first) << test_support_visible(bytes);
                EXPECT_EQ(keys[k].virtual_key, c.keys[k].second) << test_support_visible(bytes);
            }
        }
    }
}

TEST(EscapeFilter, ExpiredLoneEscapeIsTheEscapeKey) {
    EscapeFilter filter;
    std::string out;
    filter.feed("a\x1b", out);
    // A lone ESC could still start a sequence, so feed holds it back. Only expire decides that it
    // was the key itself and adds it to the text.
    filter.expire(out);
    EXPECT_EQ(out, "a\x1b");
    EXPECT_FALSE(filter.holding());

    filter.feed("b", out);
    EXPECT_EQ(out,
              "a\x1b"
              "b");
}

TEST(EscapeFilter, ExpiredIncompleteSequenceIsDropped) {
    // One example for each place a sequence can stop: after ESC [, among the parameters, after ESC
    // O, and after the second bracket of the Linux console's form.
    for (std::string held : {"\x1b[", "\x1b[1;5", "\x1bO", "\x1b[["}) {
        EscapeFilter filter;
        std::string out;
        filter.feed(held, out);
        filter.expire(out);
        EXPECT_EQ(out, "") << "held " << held.substr(1);
        EXPECT_FALSE(filter.holding());

        // What comes next is text, not the end of the old sequence.
        filter.feed("A", out);
        // "A" would complete each of the four held sequences, for instance ESC O A, and then
        // vanish as an arrow or function key. Seeing it in the text proves that expire forgot the
        // old state.
        EXPECT_EQ(out, "A") << "held " << held.substr(1);
    }
}

TEST(EscapeFilter, ExpireWithNothingHeldAddsNothing) {
    EscapeFilter filter;
    std::string out;
    filter.feed("ok", out);
    filter.expire(out);
    EXPECT_EQ(out, "ok");
}

TEST(EscapeFilter, RunawaySequenceIsDroppedAtTheLimit) {
    // ESC [ and parameter bytes up to the limit are still a key being sent.
    std::string sequence = "\x1b[" + std::string(longest_key_sequence - 2, '1');
    EscapeFilter filter;
    std::string out;
    filter.feed(sequence, out);
    EXPECT_TRUE(filter.holding());

    // One more byte and it is no key: it is dropped and text flows again.
    filter.feed("1", out);
    EXPECT_FALSE(filter.holding());
    filter.feed("23z", out);
    EXPECT_EQ(out, "23z");
}

TEST(EscapeFilter, LongestSequenceStillEndsAsAKey) {
    // ESC and [ are two bytes, the ones are limit - 3 and the tilde is one, so the sequence is
    // exactly as long as the limit. It must still be swallowed whole, leaving only z.
    std::string sequence = "\x1b[" + std::string(longest_key_sequence - 3, '1') + "~";
    EscapeFilter filter;
    std::string out;
    filter.feed(sequence + "z", out);
    EXPECT_EQ(out, "z");
}

}  // namespace
}  // namespace console::posix
