// SPDX-License-Identifier: MIT
// Keys, echoed and hidden entries, screen-area copies and the sample text,
// over a console in memory with scripted typing. Enter is typed as "\r".
#include "console/console.hpp"
#include "console/posix/terminal_mode.hpp"
#include "tests/support/memory_console.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using console::posix::Cell;
using console::posix::default_input_mode;
using console::posix::KeyRecord;
using console::posix::Rect;

// The result of read_key and read_key_echo once no input is left. Characters read as 0 or more,
// those above 127 too (e acute is 0xE9, 233), so no key can be mistaken for it.
constexpr int end_of_input = -1;

// Returns a copy, so a snapshot taken before a call keeps the old cells while the screen goes on
// changing.
std::vector<Cell> cells_of(const console::posix::ScreenBuffer& screen) { return screen.cells; }

// ---- Keys -------------------------------------------------------------------------

TEST(ReadKey, TakesOneKeyAtATimeAndPutsTheInputModeBack) {
    // The variable bears the namespace's name. Before "::" C++ looks up only namespaces, types and
    // templates, so console::read_key still means the library's function while console.type means
    // this object.
    test_support::MemoryConsole console;
    // Five bytes make four keys: the two bytes C3 A9 are one UTF-8 character and read as the
    // single key 0xE9. Byte 3, Ctrl+C, comes through as a key like the others.
    console.type("a\x03\xC3\xA9\r");
    const int expected[] = {'a', 3, 0xE9, 13, end_of_input};
    for (int key : expected) {
        EXPECT_EQ(console::read_key(), key);
        // Checked after each key, the end of input included, so a single read that leaves the mode
        // changed cannot be covered up by a later one that restores it.
        EXPECT_EQ(console.stand_in.input_mode(), default_input_mode);
    }
    EXPECT_EQ(console::cursor_column(), 1) << "nothing is echoed";
}

TEST(ReadKeyEcho, EchoesEveryKeyEnterIncludedAsOneColumn) {
    struct Case {
        const char* typed;
        int key;
        const char* shown;  // at the cursor's cell afterwards
    };
    // Enter's echo leaves a blank cell and moves the cursor one column on. It starts no new line,
    // which is why both cases expect the same column and row afterwards.
    const Case cases[] = {{"x", 'x', "x"}, {"\r", 13, " "}};
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        console.type(c.typed);
        console::move_cursor(5, 2);
        EXPECT_EQ(console::read_key_echo(), c.key) << c.key;
        EXPECT_EQ(console::cursor_column(), 6) << c.key;
        EXPECT_EQ(console::cursor_row(), 2) << c.key;
        // The library's positions count from 1 and the model's cells from 0, so the key echoed at
        // column 5, row 2 is in cell {4, 1}.
        EXPECT_EQ(cell_at(console.stand_in.screen(), {4, 1}).character, static_cast<std::uint8_t>(c.shown[0])) << c.key;
        EXPECT_EQ(console.stand_in.input_mode(), default_input_mode) << c.key;
    }
}

// The pause ends on any key, one without a character too, and takes only
// that key.
TEST(WaitForAnyKey, TakesOnePressOfAnyKey) {
    test_support::MemoryConsole console;
    // Three presses in seven bytes: the Up arrow, x and F1. The pause has to take an arrow's whole
    // sequence; if it took the Esc alone, the next read_key would give '[' where 'x' is expected.
    console.type("\x1b[Ax\x1bOP");
    EXPECT_TRUE(console::wait_for_any_key());
    EXPECT_EQ(console.stand_in.input_mode(), default_input_mode);
    EXPECT_EQ(console::read_key(), 'x');
    EXPECT_TRUE(console::wait_for_any_key());
    EXPECT_FALSE(console::wait_for_any_key()) << "at the end of the input";
    EXPECT_EQ(console::cursor_column(), 1) << "nothing is echoed";
}

TEST(KeyWaiting, CountsOnlyKeyPressesAndTakesNothing) {
    // Only the character is set here: the rows below count this record as a press, so they rely on
    // a new KeyRecord being a key event with the key down. The other records each change what
    // matters from there.
    KeyRecord press;
    press.character = 'k';
    KeyRecord release = press;
    release.key_down = false;
    KeyRecord other_event = press;
    other_event.event_type = 2;
    KeyRecord shift_alone;
    shift_alone.virtual_key = 16;

    struct Case {
        const char* name;
        std::vector<KeyRecord> records;
        // A yes or no, 0 or 1, and not the number of presses.
        int waiting;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"a release", {release}, 0},
        {"another kind of event", {other_event, release}, 0},
        {"a press behind a release", {release, release, press}, 1},
        {"a key that gives no character, Shift alone", {shift_alone}, 1},
        {"Shift alone behind a release", {release, shift_alone}, 1},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        // For the row without records either result of write_records will do; for the others a
        // failed write would make the checks below meaningless.
        ASSERT_TRUE(console.stand_in.write_records(c.records.data(), c.records.size()) || c.records.empty());
        EXPECT_EQ(console::key_waiting(), c.waiting) << c.name;
        EXPECT_EQ(console::key_waiting(), c.waiting) << c.name << ", asked again";
        // Asking must not tidy up either: the releases and other events it looked past are still
        // queued.
        EXPECT_EQ(console.stand_in.waiting_records(), c.records.size()) << c.name;
    }
}

// What a key typed at a terminal reads as: the bytes each kind of terminal
// sends for it, and the console's virtual-key code, character and control
// keys for that key, written out from the console's tables. A key
// pressed with Shift is 0x10, left Ctrl 0x08, left Alt 0x02.
struct TypedKey {
    const char* terminal;
    // A std::string and not a char pointer, because Ctrl+@ types a zero byte, which would end a C
    // string before its first character.
    std::string typed;
    std::uint16_t virtual_key;
    // 0 for a key that types nothing, such as an arrow, but also for Ctrl+@, whose character
    // really is 0.
    std::uint8_t character;
    // The sum of the keys held: Shift with Ctrl is 0x10 + 0x08 = 0x18, and with Alt as well 0x1A.
    std::uint32_t control_keys;
};

// Some rows type the same bytes under different names and must then expect the same key:
// "\x1b[23~" is xterm's F11 and rxvt's Shift+F1, and both read as 0x7A. A hex escape takes in
// every hex digit after it, so an Esc before a digit or a letter from a to f needs the second
// character escaped too, as in "\x1b\x35".
const TypedKey typed_keys[] = {
    // xterm, its cursor keys in normal and in application mode
    {"xterm Up", "\x1b[A", 0x26, 0, 0},
    {"xterm Down", "\x1b[B", 0x28, 0, 0},
    {"xterm Right", "\x1b[C", 0x27, 0, 0},
    {"xterm Left", "\x1b[D", 0x25, 0, 0},
    {"xterm Up, application mode", "\x1bOA", 0x26, 0, 0},
    {"xterm Home", "\x1b[H", 0x24, 0, 0},
    {"xterm End", "\x1b[F", 0x23, 0, 0},
    {"xterm Home, application mode", "\x1bOH", 0x24, 0, 0},
    {"xterm Insert", "\x1b[2~", 0x2D, 0, 0},
    {"xterm Delete", "\x1b[3~", 0x2E, 0, 0},
    {"xterm Page Up", "\x1b[5~", 0x21, 0, 0},
    {"xterm Page Down", "\x1b[6~", 0x22, 0, 0},
    {"xterm F1", "\x1bOP", 0x70, 0, 0},
    {"xterm F2", "\x1bOQ", 0x71, 0, 0},
    {"xterm F3", "\x1bOR", 0x72, 0, 0},
    {"xterm F4", "\x1bOS", 0x73, 0, 0},
    {"xterm F5", "\x1b[15~", 0x74, 0, 0},
    {"xterm F6", "\x1b[17~", 0x75, 0, 0},
    {"xterm F7", "\x1b[18~", 0x76, 0, 0},
    {"xterm F8", "\x1b[19~", 0x77, 0, 0},
    {"xterm F9", "\x1b[20~", 0x78, 0, 0},
    {"xterm F10", "\x1b[21~", 0x79, 0, 0},
    {"xterm F11", "\x1b[23~", 0x7A, 0, 0},
    {"xterm F12", "\x1b[24~", 0x7B, 0, 0},
    // xterm's modifier parameter: 2 Shift, 3 Alt, 5 Ctrl, 6 Shift+Ctrl,
    // 8 Shift+Alt+Ctrl, 9 Meta (no console key)
    {"xterm Shift+Up", "\x1b[1;2A", 0x26, 0, 0x10},
    {"xterm Alt+Left", "\x1b[1;3D", 0x25, 0, 0x02},
    {"xterm Ctrl+Right", "\x1b[1;5C", 0x27, 0, 0x08},
    {"xterm Shift+Ctrl+Home", "\x1b[1;6H", 0x24, 0, 0x18},
    {"xterm Shift+F1", "\x1b[1;2P", 0x70, 0, 0x10},
    {"xterm Ctrl+F4", "\x1b[1;5S", 0x73, 0, 0x08},
    {"xterm Shift+F5", "\x1b[15;2~", 0x74, 0, 0x10},
    {"xterm Ctrl+Delete", "\x1b[3;5~", 0x2E, 0, 0x08},
    {"xterm Alt+Page Down", "\x1b[6;3~", 0x22, 0, 0x02},
    {"xterm Shift+Alt+Ctrl+F12", "\x1b[24;8~", 0x7B, 0, 0x1A},
    {"xterm Meta+Up", "\x1b[1;9A", 0x26, 0, 0},
    // Shift+Tab: Tab's key with Shift, no character
    {"xterm Shift+Tab", "\x1b[Z", 0x09, 0, 0x10},
    {"Alt+Shift+Tab, an Esc before it", "\x1b\x1b[Z", 0x09, 0, 0x12},
    // the keypad in application mode: its keys, with their characters
    {"keypad Enter, application mode", "\x1bOM", 0x0D, 13, 0},
    {"keypad *, application mode", "\x1bOj", 0x6A, '*', 0},
    {"keypad +, application mode", "\x1bOk", 0x6B, '+', 0},
    {"keypad separator, application mode", "\x1bOl", 0x6C, ',', 0},
    {"keypad -, application mode", "\x1bOm", 0x6D, '-', 0},
    {"keypad decimal point, application mode", "\x1bOn", 0x6E, '.', 0},
    {"keypad /, application mode", "\x1bOo", 0x6F, '/', 0},
    {"keypad 0, application mode", "\x1bOp", 0x60, '0', 0},
    {"keypad 1, application mode", "\x1bOq", 0x61, '1', 0},
    {"keypad 2, application mode", "\x1bOr", 0x62, '2', 0},
    {"keypad 3, application mode", "\x1bOs", 0x63, '3', 0},
    {"keypad 4, application mode", "\x1bOt", 0x64, '4', 0},
    {"keypad 5, application mode", "\x1bOu", 0x65, '5', 0},
    {"keypad 6, application mode", "\x1bOv", 0x66, '6', 0},
    {"keypad 7, application mode", "\x1bOw", 0x67, '7', 0},
    {"keypad 8, application mode", "\x1bOx", 0x68, '8', 0},
    {"keypad 9, application mode", "\x1bOy", 0x69, '9', 0},
    {"Alt+keypad 5, an Esc before it", "\x1b\x1bOu", 0x65, '5', 0x02},
    // Alt as an Esc before the key
    {"Alt+x", "\x1bx", 0x58, 'x', 0x02},
    {"Alt+X", "\x1bX", 0x58, 'X', 0x12},
    {"Alt+5", "\x1b\x35", 0x35, '5', 0x02},  // ESC and '5'
    {"Alt+Enter", "\x1b\r", 0x0D, 13, 0x02},
    {"Alt+e acute", "\x1b\xc3\xa9", 0xE7, 0xE9, 0x02},
    {"Alt+Up, an Esc before the arrow", "\x1b\x1b[A", 0x26, 0, 0x02},
    {"Alt+Shift+F5, an Esc before it", "\x1b\x1b[15;2~", 0x74, 0, 0x12},
    // VT220: Find and Select where Home and End are, F6 to F20
    {"VT220 Find", "\x1b[1~", 0x24, 0, 0},
    {"VT220 Select", "\x1b[4~", 0x23, 0, 0},
    {"VT220 F6", "\x1b[17~", 0x75, 0, 0},
    {"VT220 Help (F15)", "\x1b[28~", 0x7E, 0, 0},
    {"VT220 Do (F16)", "\x1b[29~", 0x7F, 0, 0},
    {"VT220 F20", "\x1b[34~", 0x83, 0, 0},
    // the Linux console
    {"Linux console F1", "\x1b[[A", 0x70, 0, 0},
    {"Linux console F3", "\x1b[[C", 0x72, 0, 0},
    {"Linux console F5", "\x1b[[E", 0x74, 0, 0},
    {"Linux console Home", "\x1b[1~", 0x24, 0, 0},
    {"Linux console End", "\x1b[4~", 0x23, 0, 0},
    {"Linux console Shift+F1 (F13)", "\x1b[25~", 0x7C, 0, 0},
    // rxvt's modified forms
    {"rxvt Shift+Up", "\x1b[a", 0x26, 0, 0x10},
    {"rxvt Shift+Down", "\x1b[b", 0x28, 0, 0x10},
    {"rxvt Shift+Right", "\x1b[c", 0x27, 0, 0x10},
    {"rxvt Shift+Left", "\x1b[d", 0x25, 0, 0x10},
    {"rxvt Ctrl+Up", "\x1bOa", 0x26, 0, 0x08},
    {"rxvt Ctrl+Left", "\x1bOd", 0x25, 0, 0x08},
    {"rxvt Home", "\x1b[7~", 0x24, 0, 0},
    {"rxvt End", "\x1b[8~", 0x23, 0, 0},
    {"rxvt Shift+Insert", "\x1b[2$", 0x2D, 0, 0x10},
    {"rxvt Ctrl+Delete", "\x1b[3^", 0x2E, 0, 0x08},
    {"rxvt Shift+Ctrl+Page Up", "\x1b[5@", 0x21, 0, 0x18},
    {"rxvt Shift+F11", "\x1b[23$", 0x7A, 0, 0x10},
    {"rxvt Ctrl+F1", "\x1b[11^", 0x70, 0, 0x08},
    {"rxvt Shift+F1 (F11)", "\x1b[23~", 0x7A, 0, 0},
    // characters: every terminal sends them alike
    {"a", "a", 0x41, 'a', 0},
    {"A", "A", 0x41, 'A', 0x10},
    {"z", "z", 0x5A, 'z', 0},
    {"0", "0", 0x30, '0', 0},
    {"9", "9", 0x39, '9', 0},
    {"space", " ", 0x20, ' ', 0},
    {"Enter", "\r", 0x0D, 13, 0},
    {"Backspace (DEL)", "\x7f", 0x08, 8, 0},
    {"Backspace (Ctrl+H)", "\b", 0x08, 8, 0},
    {"Tab", "\t", 0x09, 9, 0},
    {"Esc", "\x1b", 0x1B, 27, 0},
    {"Ctrl+A", "\x01", 0x41, 1, 0x08},
    {"Ctrl+C", "\x03", 0x43, 3, 0x08},
    {"Ctrl+Z", "\x1a", 0x5A, 26, 0x08},
    {"Ctrl+@", std::string(1, '\0'), 0x32, 0, 0x08},
    {"a comma, no key of its own", ",", 0xE7, ',', 0},
    {"e acute, in page 1252", "\xc3\xa9", 0xE7, 0xE9, 0},
};

// Adds nothing to the base class; it gives TEST_P and the instantiation below a suite name and the
// parameter's type.
class TypedKeys : public testing::TestWithParam<TypedKey> {};

TEST_P(TypedKeys, ReadAsTheConsolesKeyEvent) {
    const TypedKey& key = GetParam();
    test_support::MemoryConsole console;
    console.type(key.typed);
    const console::KeyEvent event = console::read_key_event();
    EXPECT_EQ(event.virtual_key, key.virtual_key);
    EXPECT_EQ(event.character, key.character);
    EXPECT_EQ(event.control_keys, key.control_keys);
    EXPECT_EQ(console.stand_in.input_mode(), default_input_mode);
    // A second read shows that the first took the whole sequence, since bytes left over would come
    // back as another key. The end is told by virtual_key 0 and not by the character: Ctrl+@ has
    // character 0 too, but virtual key 0x32.
    const console::KeyEvent end = console::read_key_event();
    EXPECT_EQ(end.virtual_key, 0) << "one key, then the end of the input";
    EXPECT_EQ(end.character, 0);
    EXPECT_EQ(end.control_keys, 0u);
}

// GoogleTest finds this through the parameter's type, so it has to stay in TypedKey's namespace.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const TypedKey& key, std::ostream* out) { *out << key.terminal; }

INSTANTIATE_TEST_SUITE_P(Terminals, TypedKeys, testing::ValuesIn(typed_keys),
                         [](const testing::TestParamInfo<TypedKey>& each) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ. The rows for keypad * and keypad + both turn into
                             // "keypad____application_mode", so the row's index is added to keep
                             // them apart.
                             std::string name;
                             // The cast below matters because isalnum is undefined for negative
                             // values, which a plain char above 127 can be.
                             for (char c : std::string(each.param.terminal))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::to_string(each.index);
                         });

// An animation that runs until a key is pressed stops on an arrow: its
// press counts, and read_key_event takes it.
TEST(KeyWaiting, CountsTheArrowsPress) {
    test_support::MemoryConsole console;
    EXPECT_EQ(console::key_waiting(), 0);
    // Three bytes but one press: once read_key_event has taken it, nothing of the sequence may
    // remain to count as a further key.
    console.type("\x1b[A");
    EXPECT_EQ(console::key_waiting(), 1);
    EXPECT_EQ(console::key_waiting(), 1) << "asked again";
    EXPECT_EQ(console::read_key_event().virtual_key, 0x26);
    EXPECT_EQ(console::key_waiting(), 0) << "the arrow taken, nothing more typed";
}

// read_key and read_key_event take from one queue, in the order typed;
// read_key takes the keys without a character on its way to a character.
TEST(ReadKeyEvent, InterleavesWithReadKeyInTheOrderTyped) {
    test_support::MemoryConsole console;
    // In order: a, Up, b, F1, c, Ctrl+Left, d, Enter, e. The reads below switch between the two
    // functions so that each one meets keys with and without a character.
    console.type("a\x1b[Ab\x1bOPc\x1b[1;5Dd\re");
    EXPECT_EQ(console::read_key(), 'a');
    const console::KeyEvent up = console::read_key_event();
    EXPECT_EQ(up.virtual_key, 0x26);
    const console::KeyEvent b = console::read_key_event();
    EXPECT_EQ(b.virtual_key, 0x42);
    EXPECT_EQ(b.character, 'b');
    // Passing over F1 also uses it up: the next read_key_event gives Ctrl+Left, not F1.
    EXPECT_EQ(console::read_key(), 'c') << "F1 passed over";
    const console::KeyEvent ctrl_left = console::read_key_event();
    EXPECT_EQ(ctrl_left.virtual_key, 0x25);
    EXPECT_EQ(ctrl_left.control_keys, 0x08u);
    EXPECT_EQ(console::read_key(), 'd');
    EXPECT_EQ(console::read_key_event().virtual_key, 0x0D);
    // Pushed while the typed e is still unread, so e has to come out first: a pushed key goes to
    // the back of the queue.
    EXPECT_EQ(console::push_key('q'), 'q');
    EXPECT_EQ(console::read_key(), 'e');
    const console::KeyEvent pushed = console::read_key_event();
    EXPECT_EQ(pushed.virtual_key, 0x51) << "a pushed key reads as the key of its character";
    EXPECT_EQ(pushed.character, 'q');
    // The release that push_key queued behind the press of q is still there, and it must not read
    // as a key.
    EXPECT_EQ(console::read_key(), end_of_input);
    EXPECT_EQ(console::read_key_event().virtual_key, 0);
    EXPECT_EQ(console::cursor_column(), 1) << "nothing is echoed";
}

// The keypad's keys in application mode type their characters, for
// read_key and the entries as for read_key_event; Shift+Tab types none.
TEST(ReadKey, TakesTheKeypadsCharactersAndPassesOverShiftTab) {
    test_support::MemoryConsole console;
    console.type("\x1bOu\x1b[Z\x1bOj\x1bOM");
    EXPECT_EQ(console::read_key(), '5');
    EXPECT_EQ(console::read_key(), '*') << "Shift+Tab passed over";
    EXPECT_EQ(console::read_key(), 13);
    EXPECT_EQ(console::read_key(), end_of_input);

    // From here on the library's calls act on this second console, although the first still exists
    // until the end of the test.
    test_support::MemoryConsole entry;
    entry.type("\x1bOq\x1bOn\x1bOr\r");
    // The first byte is the maximum. An entry of 5 needs 2 bytes before the text, 5 for it and 1
    // for the zero, which is exactly the 8 there are.
    std::array<char, 8> buffer{5};
    EXPECT_STREQ(console::read_line_echo(buffer.data()), "1.2");
}

TEST(PushKey, QueuesThePressBehindTypedKeys) {
    struct Case {
        const char* typed;
        std::int32_t key;
        std::vector<int> reads;
    };
    // The third row passes a value wider than a byte: push_key returns 0x1E9 as given, but the key
    // reads as its low byte, 0xE9.
    const Case cases[] = {
        {"", 'q', {'q'}},
        {"ab", 'c', {'a', 'b', 'c'}},
        {"", 0x1E9, {0xE9}},
        {"", 13, {13}},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        console.type(c.typed);
        EXPECT_EQ(console::push_key(c.key), c.key);
        EXPECT_EQ(console::key_waiting(), 1) << c.key;
        for (int key : c.reads) EXPECT_EQ(console::read_key(), key) << c.key;
        EXPECT_EQ(console::key_waiting(), 0) << c.key << ": only the release is left";
        // read_key takes the press and leaves the release behind it, so the queue is not empty
        // although key_waiting says 0.
        EXPECT_EQ(console.stand_in.waiting_records(), 1u) << c.key;
    }
}

// ---- Entries -------------------------------------------------------------------------

TEST(ReadLineEcho, FillsTheCountedBufferAndEndsOnEnterOrTheMaximum) {
    // 200 is more than a signed char can hold (it would be -56), so this row fails if the maximum
    // or the count is taken as signed.
    const std::string many(200, 'z');
    struct Case {
        const char* name;
        int maximum;
        std::string typed;
        std::string entry;
        int next_key;
    };
    // Reaching the maximum ends the entry at once and leaves the next key unread: "abc\rd" with
    // maximum 3 leaves Enter waiting, so 13 comes next and not d. An entry that ends on Enter uses
    // that Enter up. With maximum 0 not even the first key is taken. Backspace and Ctrl+C are
    // stored like other characters.
    const Case cases[] = {
        {"maximum 1", 1, "xy", "x", 'y'},
        {"Enter at once", 5, "\r", "", end_of_input},
        {"a, b, Enter", 5, "ab\r", "ab", end_of_input},
        {"full before Enter", 3, "abc\rd", "abc", 13},
        {"no line editing", 9, "a\bc\x03\r", "a\bc\x03", end_of_input},
        {"a character above 127", 4, "\xC3\xA9\r", "\xE9", end_of_input},
        {"the input ends", 5, "ab", "ab", end_of_input},
        {"maximum 0", 0, "a\r", "", 'a'},
        {"maximum 200", 200, many + "\r", many, 13},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        console.type(c.typed);
        // Room for the longest row, 2 + 200 + 1 = 203 bytes, with a tail left over to show a write
        // past the end.
        std::array<char, 260> buffer;
        buffer.fill('#');
        buffer[0] = static_cast<char>(c.maximum);

        char* text = console::read_line_echo(buffer.data());

        // By way of unsigned char: a count of 200 in a signed char would turn into a huge size_t.
        const auto count = static_cast<std::size_t>(static_cast<unsigned char>(buffer[1]));
        EXPECT_EQ(text, buffer.data() + 2) << c.name;
        EXPECT_EQ(count, c.entry.size()) << c.name;
        EXPECT_EQ(std::string(text), c.entry) << c.name;
        EXPECT_EQ(static_cast<unsigned char>(buffer[0]), c.maximum) << c.name;
        // The maximum, the count and the closing zero are 3 bytes besides the text. After "ab"
        // bytes 0 to 4 are in use, and the '#' filling must begin at 5.
        const std::size_t past = 3 + count;
        EXPECT_EQ(std::string(buffer.begin() + static_cast<std::ptrdiff_t>(past), buffer.end()),
                  std::string(buffer.size() - past, '#'))
            << c.name << ": bytes past the zero are untouched";
        const auto columns = static_cast<std::int32_t>(count);
        // The echo wraps at the 80 columns: 200 characters fill two rows and 40 columns of the
        // third, which puts the cursor at column 41, row 3.
        EXPECT_EQ(console::cursor_column(), columns % 80 + 1) << c.name << ": one echoed column a character";
        EXPECT_EQ(console::cursor_row(), columns / 80 + 1) << c.name;
        EXPECT_EQ(console.stand_in.input_mode(), default_input_mode) << c.name;
        // Comes last because it takes a key from the input.
        EXPECT_EQ(console::read_key(), c.next_key) << c.name << ": what is left waiting";
    }
}

TEST(ReadLineEcho, EchoesTheEntryAtTheCursor) {
    test_support::MemoryConsole console;
    console.type("ab\r");
    console::move_cursor(10, 4);
    std::array<char, 8> buffer{5};
    console::read_line_echo(buffer.data());
    // Column 10, row 4 counted from 1 is cell {9, 3}; two echoed characters then leave the cursor
    // at column 12.
    EXPECT_EQ(cell_at(console.stand_in.screen(), {9, 3}).character, 'a');
    EXPECT_EQ(cell_at(console.stand_in.screen(), {10, 3}).character, 'b');
    EXPECT_EQ(cell_at(console.stand_in.screen(), {11, 3}).character, ' ') << "Enter is not echoed";
    EXPECT_EQ(console::cursor_column(), 12);
}

TEST(ReadHidden, ShowsThePromptReadsUpToEightUnseenAndKeepsOneBuffer) {
    struct Case {
        const char* typed;
        const char* entry;
        int next_key;
    };
    // The eighth character ends the entry without waiting for Enter, so in the first row Enter
    // itself is left, and in the second the ninth character.
    const Case cases[] = {
        {"abcdefgh\r", "abcdefgh", 13}, {"abcdefghij\r", "abcdefgh", 'i'}, {"\r", "", end_of_input},
        {"xy\r", "xy", end_of_input},   {"s3", "s3", end_of_input},
    };
    // Kept across the consoles of the loop: the buffer outlives each of them, and every call
    // overwrites the entry before it. A caller that needs an entry for longer must copy it.
    const char* previous = nullptr;
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        console.type(c.typed);

        const char* entry = console::read_hidden("PIN: ");

        EXPECT_STREQ(entry, c.entry) << c.typed;
        if (previous != nullptr) {
            EXPECT_EQ(entry, previous) << "one buffer for every call";
        }
        previous = entry;
        EXPECT_EQ(console::cursor_column(), 6) << c.typed << ": only the prompt moves the cursor";
        std::string row;
        // 16 columns cover the 5 of the prompt and the 8 an entry can have, so an echo, even as
        // stars, would show up in this row.
        for (std::int32_t column = 0; column < 16; ++column)
            row += static_cast<char>(cell_at(console.stand_in.screen(), {column, 0}).character);
        EXPECT_EQ(row, "PIN:            ") << c.typed << ": nothing of the entry shows";
        EXPECT_EQ(console.stand_in.input_mode(), default_input_mode) << c.typed;
        if (c.next_key != end_of_input) {
            EXPECT_EQ(console::key_waiting(), 1) << c.typed;
        }
        EXPECT_EQ(console::read_key(), c.next_key) << c.typed;
    }
}

// A console whose input is no terminal and has run out.
TEST(EndOfInput, KeysReadAsMinusOneAndEntriesEndAsOnEnter) {
    test_support::MemoryConsole console(false);
    const std::vector<Cell> before = cells_of(console.stand_in.screen());

    EXPECT_EQ(console::read_key(), end_of_input);
    EXPECT_EQ(console::read_key_echo(), end_of_input);
    // Differs from a terminal where nothing has been typed yet, for which key_waiting gives 0.
    // Here no key can ever come, and answering 0 would keep such a loop running for good.
    EXPECT_EQ(console::key_waiting(), 1) << "a loop waiting for a key ends";
    // Starts with an old count, 9, and old text, to show that an entry ended by the end of input
    // still writes its count of 0 and its closing zero.
    std::array<char, 8> buffer{5, 9, 'x'};
    EXPECT_STREQ(console::read_line_echo(buffer.data()), "");
    EXPECT_EQ(buffer[1], 0);
    EXPECT_STREQ(console::read_hidden(""), "");

    EXPECT_EQ(console::cursor_column(), 1) << "nothing was echoed";
    EXPECT_EQ(cells_of(console.stand_in.screen()), before);
    EXPECT_EQ(console.stand_in.input_mode(), default_input_mode);
}

// ---- Screen areas ------------------------------------------------------------------------

TEST(ScreenArea, CopiesOutAndPastesBackExactlyInWindowCoordinates) {
    test_support::MemoryConsole console;
    console::set_window(11, 6, 30, 15);
    // Five of the six attributes have their top bit set, so a copy that masked it off or mixed up
    // signs would not match.
    const Cell bright[] = {{'p', 0x80}, {'q', 0x9F}, {'r', 0xFF}, {'s', 0xC4}, {'t', 0x07}, {'u', 0xF0}};
    // The window begins at column 11, row 6, counted from 1. Its column 2 is therefore screen
    // column 12, cell column 11, and its row 3 is screen row 8, cell row 7.
    const Rect area{11, 7, 13, 8};  // window columns 2..4, rows 3..4
    ASSERT_TRUE(console.stand_in.write_cells(area, bright));
    console::move_cursor(5, 5);

    // Six cells take 12 bytes, character then attribute, row by row; the last two bytes must keep
    // their 0xEE.
    std::array<unsigned char, 14> copied;
    copied.fill(0xEE);
    EXPECT_NE(console::copy_screen_area(2, 3, 4, 4, copied.data()), 0);
    const std::array<unsigned char, 14> expected = {'p',  0x80, 'q',  0x9F, 'r',  0xFF, 's',
                                                    0xC4, 't',  0x07, 'u',  0xF0, 0xEE, 0xEE};
    EXPECT_EQ(copied, expected);

    // Wipes the cells first, so that finding them again can only be the work of the paste.
    console::clear_window();
    const std::vector<Cell> cleared = cells_of(console.stand_in.screen());
    EXPECT_NE(console::paste_screen_area(2, 3, 4, 4, copied.data()), 0);
    Cell back[6];
    console.stand_in.read_cells(area, back);
    EXPECT_TRUE(std::equal(std::begin(back), std::end(back), std::begin(bright)));

    std::vector<Cell> only_area = cells_of(console.stand_in.screen());
    // Puts the cleared cells back inside the rectangle, after which the whole screen must equal
    // the cleared one. The cells are stored row after row, 80 to a row: column 11, row 7 is at 7 *
    // 80 + 11 = 571.
    for (std::int32_t row = area.top; row <= area.bottom; ++row)
        for (std::int32_t column = area.left; column <= area.right; ++column)
            only_area[static_cast<std::size_t>(row * 80 + column)] =
                cleared[static_cast<std::size_t>(row * 80 + column)];
    EXPECT_EQ(only_area, cleared) << "nothing outside the rectangle changed";
    EXPECT_EQ(console::cursor_column(), 5);
    // Window column 5 is screen column 15 in a window that begins at 11, and 14 counted from 0.
    EXPECT_EQ(console.stand_in.screen().cursor.column, 14) << "the console cursor stays too";
}

TEST(ScreenArea, CellsOutsideTheBufferCopyAsBlanksAndInvertedAreasTouchNothing) {
    struct Case {
        const char* name;
        std::int32_t left, top, right, bottom;
        bool succeeds;
        std::vector<unsigned char> copied;  // then 0xEE up to the end
    };
    // Positions count from 1, so 0 and -1 lie outside. A rectangle wholly outside fails and still
    // fills the caller's buffer with blanks of attribute 15, so the buffer needs its full size
    // even then. 65537 keeps only its low 16 bits and becomes 1. In the row with both sides
    // inverted, width and height are each 2 - 4 + 1 = -1, whose product of 1 would pass a check on
    // the product alone.
    const Case cases[] = {
        {"inside", 1, 1, 2, 1, true, {'a', 0x12, 'b', 0x34}},
        {"partly past the corner", 80, 25, 81, 25, true, {'z', 0x4E, ' ', 15}},
        {"wholly outside", 81, 1, 82, 1, false, {' ', 15, ' ', 15}},
        {"above and left of the buffer", -1, -1, 0, 0, false, {' ', 15, ' ', 15, ' ', 15, ' ', 15}},
        {"taken as 16 bits", 65537, 65537, 65538, 65537, true, {'a', 0x12, 'b', 0x34}},
        {"left > right", 4, 1, 2, 1, false, {}},
        {"top > bottom", 1, 3, 1, 2, false, {}},
        {"both inverted, whose product is positive", 4, 4, 2, 2, false, {}},
        // The width, 40001, is negative in 16 bits: nothing is copied.
        {"wider than 16 bits allow", -20000, 1, 20000, 1, false, {}},
        {"taller than 16 bits allow", 1, -20000, 1, 20000, false, {}},
    };
    for (const Case& c : cases) {
        test_support::MemoryConsole console;
        const Cell first_row[] = {{'a', 0x12}, {'b', 0x34}};
        const Cell corner[] = {{'z', 0x4E}};
        console.stand_in.write_cells({0, 0, 1, 0}, first_row);
        console.stand_in.write_cells({79, 24, 79, 24}, corner);
        const std::vector<Cell> before = cells_of(console.stand_in.screen());

        // The largest row copies four cells, 8 bytes, which leaves at least two to show a write
        // past the end.
        std::array<unsigned char, 10> buffer;
        buffer.fill(0xEE);
        EXPECT_EQ(console::copy_screen_area(c.left, c.top, c.right, c.bottom, buffer.data()) != 0, c.succeeds)
            << c.name;
        std::vector<unsigned char> expected = c.copied;
        expected.resize(buffer.size(), 0xEE);
        EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.end()), expected) << c.name;

        // Where nothing was copied the buffer still holds 0xEE, so a paste that wrote any of it
        // would change the screen and fail the comparison below.
        EXPECT_EQ(console::paste_screen_area(c.left, c.top, c.right, c.bottom, buffer.data()) != 0, c.succeeds)
            << c.name;
        EXPECT_EQ(cells_of(console.stand_in.screen()), before) << c.name << ": pasting a copy back changes nothing";
    }
}

TEST(ScreenArea, PastingAnInvertedRectangleWritesNothing) {
    test_support::MemoryConsole console;
    console::clear_window();
    const std::vector<Cell> before = cells_of(console.stand_in.screen());
    // Letters on a cleared screen: a single cell written would show. The calls below try a width
    // of -1, a height of 0, and then both at 0.
    const std::array<unsigned char, 8> letters = {'w', 0x4F, 'x', 0x4F, 'y', 0x4F, 'z', 0x4F};
    EXPECT_EQ(console::paste_screen_area(3, 1, 1, 1, letters.data()), 0);
    EXPECT_EQ(console::paste_screen_area(1, 2, 1, 1, letters.data()), 0);
    EXPECT_EQ(console::paste_screen_area(5, 5, 4, 4, letters.data()), 0);
    EXPECT_EQ(cells_of(console.stand_in.screen()), before);
}

// ---- The sample text ------------------------------------------------------------------------

TEST(MakeTestPattern, ElevenLinesOfTenPairsThenNineMore) {
    std::string pairs_of_ten;
    for (int i = 0; i < 10; ++i) pairs_of_ten += "A ";
    std::string expected;
    for (int line = 0; line < 11; ++line) expected += pairs_of_ten + "\n";
    // The last line stops after nine pairs, 18 characters, with no line break. In all that is 11 *
    // 21 + 18 = 249.
    expected += pairs_of_ten.substr(0, 18);

    char* pattern = console::make_test_pattern();
    // Checks the text built above, not the library's, so that a slip in building it is told apart
    // from a wrong pattern.
    ASSERT_EQ(expected.size(), 249u);
    EXPECT_EQ(std::string(pattern), expected);
    // Every line is 20 characters and its break, so the breaks are at 20, 41 and so on to 230,
    // eleven of them.
    for (std::size_t offset = 20; offset <= 230; offset += 21) EXPECT_EQ(pattern[offset], '\n') << offset;
    // The caller owns the text and must free it with the array form of delete.
    delete[] pattern;
}

}  // namespace
