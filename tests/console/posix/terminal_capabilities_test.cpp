// SPDX-License-Identifier: MIT
#include "console/posix/terminal_capabilities.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace console::posix {
namespace {

// From the system's terminfo database, which every Debian system carries
// for these terminals.
TEST(ErasesInBackgroundColour, AsTheTerminfoEntrySaysAndNoWhenThereIsNone) {
    struct Case {
        const char* term;
        bool erases;
    };
    // Both answers occur among the real entries, so a constant result cannot pass. An unknown
    // name, an empty one and null must all come out as no.
    for (const Case& c :
         {Case{"xterm-256color", true}, Case{"linux", true}, Case{"vt100", false}, Case{"screen", false},
          Case{"no-such-terminal", false}, Case{"", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.term == nullptr ? "(unset)" : c.term);
        EXPECT_EQ(erases_in_background_colour(c.term), c.erases);
    }
}

// Every field from the real entries, written out by hand from infocmp.
TEST(ReadTerminalCapabilities, AsTheEntriesSay) {
    // Rows fill these fields by position. Ten bools follow the colour depth, so swapping two still
    // compiles but checks the wrong fields; change the fields, the column legend and every row
    // together.
    struct Case {
        const char* term;
        bool escapes;
        ColourDepth colours;
        bool bold, reverse, cursor_visibility, cursor_shape, erase_characters, scroll_by_count, insert_delete_lines,
            moves_to_column, moves_to_row, erases_in_background;
    };
    using enum ColourDepth;
    // vt100 and xterm-mono have escapes without colours and differ only in inserting and deleting
    // lines. dumb expects the same all-off answer as an unknown, empty or null name.
    const Case cases[] = {
        // term, escapes, colours; bold, rev, civis and cnorm, Ss and Se, ech, indn and rin, il and dl, hpa, vpa, bce
        {"vt100", true, none, true, true, false, false, false, false, false, false, false, false},
        {"linux", true, eight, true, true, true, false, true, false, true, true, true, true},
        {"screen", true, eight, true, true, true, false, false, true, true, true, true, false},
        {"xterm-mono", true, none, true, true, false, false, false, false, true, false, false, false},
        // xterm names 8 colours, but is an xterm (its XT flag), which shows 16.
        {"xterm", true, sixteen, true, true, true, true, true, true, true, true, true, true},
        {"xterm-256color", true, sixteen, true, true, true, true, true, true, true, true, true, true},
        {"dumb", false, none, false, false, false, false, false, false, false, false, false, false},
        {"no-such-terminal", false, none, false, false, false, false, false, false, false, false, false, false},
        {"", false, none, false, false, false, false, false, false, false, false, false, false},
        {nullptr, false, none, false, false, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term == nullptr ? "(unset)" : c.term);
        const TerminalCapabilities can = read_terminal_capabilities(c.term);
        // These checks do not stop at the first mismatch, so one run shows each wrong field of a
        // row.
        EXPECT_EQ(can.escapes, c.escapes);
        EXPECT_EQ(can.colours, c.colours);
        EXPECT_EQ(can.bold, c.bold);
        EXPECT_EQ(can.reverse, c.reverse);
        EXPECT_EQ(can.cursor_visibility, c.cursor_visibility);
        EXPECT_EQ(can.cursor_shape, c.cursor_shape);
        EXPECT_EQ(can.erase_characters, c.erase_characters);
        EXPECT_EQ(can.scroll_by_count, c.scroll_by_count);
        EXPECT_EQ(can.insert_delete_lines, c.insert_delete_lines);
        EXPECT_EQ(can.moves_to_column, c.moves_to_column);
        EXPECT_EQ(can.moves_to_row, c.moves_to_row);
        EXPECT_EQ(can.erases_in_background, c.erases_in_background);
    }
}

// The keys each entry names, in the order asked for, written out by hand
// from infocmp -x: the key, its bytes, the control keys (Shift 0x10, Alt
// 0x02, Ctrl 0x08).
struct Key {
    std::string bytes;
    std::uint16_t virtual_key;
    // Bits that add up: Shift with Ctrl is 0x10 + 0x08 = 0x18, Alt with Ctrl is 0x02 + 0x08 =
    // 0x0A.
    std::uint32_t control_keys;
    friend bool operator==(const Key&, const Key&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Key. The
// kcbt key prints as ESC [Z 0x9 0x10.
void PrintTo(const Key& key, std::ostream* out) {
    for (char c : key.bytes) *out << (c == '\x1b' ? std::string("ESC ") : std::string(1, c));
    *out << " 0x" << std::hex << key.virtual_key << " 0x" << key.control_keys << std::dec;
}

// Keeps the entry's own order, which lets the test below check keys by index.
std::vector<Key> keys_of(const char* term) {
    std::vector<Key> keys;
    const EntryKeys entry = read_terminal_capabilities(term).keys;
    // Only the first count slots are read; a count of 0 gives the empty list expected of dumb. The
    // bytes are copied into strings, so the result does not depend on the local entry.
    for (std::size_t k = 0; k < entry.count; ++k)
        keys.push_back({std::string(bytes_of(entry.keys[k])), entry.keys[k].virtual_key, entry.keys[k].control_keys});
    return keys;
}

TEST(ReadTerminalCapabilities, TheKeysAsTheEntriesSpellThem) {
    // Nineteen of the 23 keys asked for. A key the entry lacks leaves no gap, so later ones move
    // up: 0x2D stands at index 4, where xterm has khome.
    const std::vector<Key> vt220 = {
        {"\x1b[A", 0x26, 0},   {"\x1b[B", 0x28, 0},   {"\x1b[D", 0x25, 0},   {"\x1b[C", 0x27, 0},
        {"\x1b[2~", 0x2D, 0},  {"\x1b[3~", 0x2E, 0},  {"\x1b[5~", 0x21, 0},  {"\x1b[6~", 0x22, 0},
        {"\x1bOP", 0x70, 0},   {"\x1bOQ", 0x71, 0},   {"\x1bOR", 0x72, 0},   {"\x1bOS", 0x73, 0},
        {"\x1b[17~", 0x75, 0}, {"\x1b[18~", 0x76, 0}, {"\x1b[19~", 0x77, 0}, {"\x1b[20~", 0x78, 0},
        {"\x1b[21~", 0x79, 0}, {"\x1b[23~", 0x7A, 0}, {"\x1b[24~", 0x7B, 0},
    };
    EXPECT_EQ(keys_of("vt220"), vt220) << "no Home, End, F5 or Shift+Tab in its entry";

    const std::vector<Key> xterm = keys_of("xterm");
    // Stops the test if the size is off, as the checks below index as far as 58, the last of 59.
    ASSERT_EQ(xterm.size(), 23u + 36u) << "every key asked for, and six forms of six keys";
    EXPECT_EQ(xterm[0], (Key{"\x1bOA", 0x26, 0})) << "kcuu1, in the keypad's application mode";
    EXPECT_EQ(xterm[4], (Key{"\x1bOH", 0x24, 0})) << "khome";
    EXPECT_EQ(xterm[22], (Key{"\x1b[Z", 0x09, 0x10})) << "kcbt";
    // After the 23 plain keys come the modified ones, key by key, forms 2 to 7 of each. Form 6 of
    // the first key is at 23 + 4 = 27, form 7 of the sixth at 23 + 5 * 6 + 5 = 58.
    EXPECT_EQ(xterm[23], (Key{"\x1b[1;2A", 0x26, 0x10})) << "kUP";
    EXPECT_EQ(xterm[27], (Key{"\x1b[1;6A", 0x26, 0x18})) << "kUP6";
    EXPECT_EQ(xterm[58], (Key{"\x1b[1;7F", 0x23, 0x0A})) << "kEND7";

    const std::vector<Key> cons25 = keys_of("cons25");
    // One short of 23. Delete would stand just before kpp, so without it kpp moves from index 8 to
    // 7.
    ASSERT_EQ(cons25.size(), 22u) << "its Delete is a DEL, no sequence";
    EXPECT_EQ(cons25[7], (Key{"\x1b[I", 0x21, 0})) << "kpp";

    EXPECT_TRUE(keys_of("dumb").empty());
    EXPECT_TRUE(keys_of("no-such-terminal").empty());
}

}  // namespace
}  // namespace console::posix
