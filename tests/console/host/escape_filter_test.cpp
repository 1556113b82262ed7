/*
 * Feeds byte chunks to an EscapeFilter and checks which text comes out and whether an unfinished
 * key sequence is still held. A table of cases runs twice, once with the chunks as written and
 * once with one byte a read, and both runs must give the same answer. The tests after the table
 * cover what needs more than feeding: expire, which settles held bytes once no more are coming,
 * and the length limit at which a sequence stops counting as a key.
 */
#include "console/host/escape_filter.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace console::host {
namespace {

struct FilterCase {
    const char* name;
    std::vector<std::string> chunks;  // what each read brings
    std::string text;                 // what the program gets
    bool holding = false;             // something is held at the end
};

// How gtest shows a case in its log: by its name, not as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

// The filter appends to one string across the reads, so the result is the joined text. The filter
// belongs to the caller, who can still ask it holding() afterwards.
std::string feed_all(EscapeFilter& filter, const std::vector<std::string>& chunks) {
    std::string out;
    for (const std::string& chunk : chunks) filter.feed(chunk, out);
    return out;
}

// The same bytes, one read for each byte: a key may be split anywhere.
std::vector<std::string> byte_by_byte(const std::vector<std::string>& chunks) {
    std::vector<std::string> bytes;
    for (const std::string& chunk : chunks)
        for (char c : chunk) bytes.emplace_back(1, c);
    return bytes;
}

// Take "a\x1b[Ab": 'a' passes, ESC [ A goes as one key, 'b' passes. A byte that cannot belong to a
// sequence drops what was held and is then taken afresh, so "\x1b[1\rx" gives "\rx". ESC before an
// ordinary character keeps both.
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
    {"alt x", {"\x1bx"}, "\x1bx"},
    {"alt x split", {"\x1b", "x"}, "\x1bx"},
    {"escape then an arrow", {"\x1b\x1b[A"}, "\x1b"},
    {"text passes above 0x7f", {"\xc3\x87\xe2\x82\xac"}, "\xc3\x87\xe2\x82\xac"},
    {"control byte ends a csi", {"\x1b[1\rx"}, "\rx"},
    {"high byte ends a csi", {"\x1b[1\xc3\x87"}, "\xc3\x87"},
    {"escape ends a csi and starts a key", {"\x1b[1\x1b[Ba"}, "a"},
    {"control byte after ss3", {"\x1bO\r"}, "\r"},
    {"parameter after intermediate", {"\x1b[ 1q"}, "1q"},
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

    // A new filter, since the first may still hold bytes that would join this run's.
    EscapeFilter in_bytes;
    EXPECT_EQ(feed_all(in_bytes, byte_by_byte(c.chunks)), c.text);
    EXPECT_EQ(in_bytes.holding(), c.holding);
}

INSTANTIATE_TEST_SUITE_P(Keys, EscapeFilterCases, testing::ValuesIn(filter_cases),
                         [](const testing::TestParamInfo<FilterCase>& each) {
                             // A gtest parameter name may hold only letters, digits and
                             // underscores, so "alt x split" becomes alt_x_split. The cast is
                             // needed because isalnum is undefined for negative char values.
                             std::string name = each.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(EscapeFilter, ExpiredLoneEscapeIsTheEscapeKey) {
    EscapeFilter filter;
    std::string out;
    filter.feed("a\x1b", out);
    filter.expire(out);
    EXPECT_EQ(out, "a\x1b");
    EXPECT_FALSE(filter.holding());

    filter.feed("b", out);
    // The literal is in two parts because a hex escape takes every hex digit that follows: "\x1bb"
    // would be read as one escape.
    EXPECT_EQ(out, "a\x1b" "b");
}

TEST(EscapeFilter, ExpiredIncompleteSequenceIsDropped) {
    // The last one is the start of a Linux console function key, where a second bracket straight
    // after ESC [ still leaves the key open.
    for (std::string held : {"\x1b[", "\x1b[1;5", "\x1bO", "\x1b[["}) {
        EscapeFilter filter;
        std::string out;
        filter.feed(held, out);
        filter.expire(out);
        EXPECT_EQ(out, "") << "held " << held.substr(1);
        EXPECT_FALSE(filter.holding());

        // What comes next is text, not the end of the old sequence.
        filter.feed("A", out);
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

// Two bytes for ESC [ and the limit less two of '1' make exactly the limit.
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
    // Two bytes, then the limit less three, then the '~' make exactly the limit: a key that ends
    // on the last byte allowed is still removed whole, and only the 'z' is left.
    std::string sequence = "\x1b[" + std::string(longest_key_sequence - 3, '1') + "~";
    EscapeFilter filter;
    std::string out;
    filter.feed(sequence + "z", out);
    EXPECT_EQ(out, "z");
}

}  // namespace
}  // namespace console::host
