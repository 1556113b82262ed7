// SPDX-License-Identifier: MIT
// Keys as the terminal's own entry spells them: the in-memory terminal with
// what the system's terminfo entry says, and the bytes that terminal sends
// for each key, written out by hand from its entry (infocmp -x).
#include "console/console.hpp"
#include "console/posix/terminal_capabilities.hpp"
#include "testing/memory_device.hpp"
#include "tests/support/console_in_place.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>

namespace {

using console::posix::MemoryDevice;

MemoryDevice terminal_of(const char* term) {
    MemoryDevice device;
    device.capabilities = console::posix::read_terminal_capabilities(term);
    return device;
}

// A console on the in-memory terminal, its record filled from `term`'s
// entry before the console starts, as the entry is read once per run.
struct EntryConsole {
    explicit EntryConsole(const char* term) : device(terminal_of(term)) {}
    MemoryDevice device;
    test_support::ConsoleInPlace in_place{device};
};

struct EntryKey {
    const char* term;
    const char* key;
    std::string typed;
    std::uint16_t virtual_key;
    std::uint8_t character;
    std::uint32_t control_keys;  // Shift 0x10, left Ctrl 0x08, left Alt 0x02
};

const EntryKey entry_keys[] = {
    // xterm's application-mode cursor keys and Home (kcuu1, khome), as its
    // entry has them, and its modified keys (kUP5, kEND6, kcbt)
    {"xterm", "kcuu1 Up", "\x1bOA", 0x26, 0, 0},
    {"xterm", "kcub1 Left", "\x1bOD", 0x25, 0, 0},
    {"xterm", "khome Home", "\x1bOH", 0x24, 0, 0},
    {"xterm", "kUP5 Ctrl+Up", "\x1b[1;5A", 0x26, 0, 0x08},
    {"xterm", "kEND6 Shift+Ctrl+End", "\x1b[1;6F", 0x23, 0, 0x18},
    {"xterm", "kcbt Shift+Tab", "\x1b[Z", 0x09, 0, 0x10},
    {"xterm", "no entry's key: Alt and Tab", "\x1b\t", 0x09, 9, 0x02},
    {"xterm", "F1 is CSI P here", "\x1b[P", 0x70, 0, 0},
    // VT220: nothing but what every table reads
    {"vt220", "kcuu1 Up", "\x1b[A", 0x26, 0, 0},
    {"vt220", "kf1 F1", "\x1bOP", 0x70, 0, 0},
    {"vt220", "kf6 F6", "\x1b[17~", 0x75, 0, 0},
    // the Linux console's Shift+Tab is ESC Tab (kcbt), not Alt and Tab
    {"linux", "kcbt Shift+Tab", "\x1b\t", 0x09, 0, 0x10},
    {"linux", "kf5 F5", "\x1b[[E", 0x74, 0, 0},
    {"linux", "khome Home", "\x1b[1~", 0x24, 0, 0},
    // rxvt: ESC O A is Shift+Ctrl+Up (kUP6), its Up being ESC [ A
    {"rxvt", "kUP6 Shift+Ctrl+Up", "\x1bOA", 0x26, 0, 0x18},
    {"rxvt", "kcuu1 Up", "\x1b[A", 0x26, 0, 0},
    {"rxvt", "kHOM Shift+Home", "\x1b[7$", 0x24, 0, 0x10},
    {"rxvt", "kf1 F1", "\x1b[11~", 0x70, 0, 0},
    {"rxvt-unicode", "kHOM5 Ctrl+Home", "\x1b[7^", 0x24, 0, 0x08},
    {"rxvt-unicode", "kEND6 Shift+Ctrl+End", "\x1b[8@", 0x23, 0, 0x18},
    // cons25: F1 to F12 are CSI M to CSI X, CSI P among them F4
    {"cons25", "kf1 F1", "\x1b[M", 0x70, 0, 0},
    {"cons25", "kf4 F4", "\x1b[P", 0x73, 0, 0},
    {"cons25", "kf12 F12", "\x1b[X", 0x7B, 0, 0},
    {"cons25", "kich1 Insert", "\x1b[L", 0x2D, 0, 0},
    {"cons25", "kpp Page Up", "\x1b[I", 0x21, 0, 0},
    {"cons25", "knp Page Down", "\x1b[G", 0x22, 0, 0},
    {"cons25", "kdch1 is DEL, a character: Backspace", "\x7f", 0x08, 8, 0},
    // sun: its keys end in z
    {"sun", "kf1 F1", "\x1b[224z", 0x70, 0, 0},
    {"sun", "kf12 F12", "\x1b[235z", 0x7B, 0, 0},
    {"sun", "khome Home", "\x1b[214z", 0x24, 0, 0},
    {"sun", "kich1 Insert", "\x1b[247z", 0x2D, 0, 0},
    {"sun", "kend End", "\x1b[220z", 0x23, 0, 0},
};

class EntryKeys : public testing::TestWithParam<EntryKey> {};

TEST_P(EntryKeys, ReadAsTheEntrySays) {
    const EntryKey& key = GetParam();
    EntryConsole console(key.term);
    console.device.input += key.typed;
    const console::KeyEvent event = console::read_key_event();
    EXPECT_EQ(event.virtual_key, key.virtual_key);
    EXPECT_EQ(event.character, key.character);
    EXPECT_EQ(event.control_keys, key.control_keys);
    EXPECT_EQ(console::read_key_event().virtual_key, 0) << "one key, then the end of the input";
}

void PrintTo(const EntryKey& key, std::ostream* out) { *out << key.term << " " << key.key; }

INSTANTIATE_TEST_SUITE_P(Entries, EntryKeys, testing::ValuesIn(entry_keys),
                         [](const testing::TestParamInfo<EntryKey>& each) {
                             std::string name;
                             for (char c : std::string(each.param.term) + " " + each.param.key)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::to_string(each.index);
                         });

// An entry's key between characters keeps its place, and an Esc before
// it is Alt.
TEST(EntryKeys, KeepTheirPlaceAmongCharacters) {
    EntryConsole console("sun");
    console.device.input += "a\x1b[225zb\x1b\x1b[224z";
    EXPECT_EQ(console::read_key_event().character, 'a');
    EXPECT_EQ(console::read_key_event().virtual_key, 0x71);
    EXPECT_EQ(console::read_key_event().character, 'b');
    const console::KeyEvent alt_f1 = console::read_key_event();
    EXPECT_EQ(alt_f1.virtual_key, 0x70);
    EXPECT_EQ(alt_f1.control_keys, 0x02u) << "an Esc before it: Alt";
    EXPECT_EQ(console::read_key_event().virtual_key, 0);
}

}  // namespace
