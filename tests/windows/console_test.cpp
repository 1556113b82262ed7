// SPDX-License-Identifier: MIT
// The library on a real console (Wine's, started by launch.exe): each check
// drives the library, then reads the console back through its own calls
// (cells, cursor, code pages, input mode) and writes what it found to the
// results file. The exit status is the number of failed checks.
#include "console/console.hpp"

#include "tests/windows/classic_console.hpp"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using classic_console::check;
using classic_console::failures;
using classic_console::make_tall_buffer;
using classic_console::output;
using classic_console::results;

HANDLE input() { return GetStdHandle(STD_INPUT_HANDLE); }

// Columns and rows count from 0 here, while the library's calls count from 1: what is written
// after move_cursor(1, 14) is read back from row 13. The ANSI read gives each character as a byte
// in the console's output code page, so a byte such as 0xE9 compares directly while the page is
// 1252.
CHAR_INFO cell(int column, int row) {
    // Zeroed first, so that a failed read gives character 0 and attribute 0, which match none of
    // the texts or colours the checks look for.
    CHAR_INFO one{};
    SMALL_RECT region{static_cast<SHORT>(column), static_cast<SHORT>(row), static_cast<SHORT>(column),
                      static_cast<SHORT>(row)};
    ReadConsoleOutputA(output(), &one, COORD{1, 1}, COORD{0, 0}, &region);
    return one;
}

// The characters of `count` cells of a row, from `column` (from 0).
std::string text_at(int column, int row, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += cell(column + i, row).Char.AsciiChar;
    return text;
}

// Every cell of the text at (column, row) has `attribute`.
bool text_in(int column, int row, const std::string& text, WORD attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        CHAR_INFO one = cell(column + static_cast<int>(i), row);
        if (one.Char.AsciiChar != text[i] || one.Attributes != attribute) return false;
    }
    return true;
}

COORD console_cursor() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(output(), &info);
    return info.dwCursorPosition;
}

// Appends the records to the console's input queue exactly as given, adding no release of its own.
// The program is its own typist, so the keys a read needs have to be queued before that read
// starts, or it would wait with nobody to type.
void type(const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    WriteConsoleInputA(input(), records.data(), static_cast<DWORD>(records.size()), &written);
}

// A virtual key of 0 gives a key known only by its character, and a character of 0 a key that has
// none, such as an arrow. The record is in the ANSI form and goes with type(); wide_key's go with
// type_wide().
INPUT_RECORD key(WORD virtual_key, char character, bool down = true) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.AsciiChar = character;
    return record;
}

std::string number(long value) { return std::to_string(value); }

// ---- The checks --------------------------------------------------------------------

void code_pages_for_the_run() {
    // Two different pages, neither of them 1252, so that the later checks can tell input from
    // output and the pages found from the library's own. They have to be set before attaching,
    // which changes both.
    SetConsoleCP(437);
    SetConsoleOutputCP(850);
    console::attach_standard_streams();
    check(GetConsoleCP() == 1252 && GetConsoleOutputCP() == 1252, "attaching sets both code pages to 1252",
          number(GetConsoleCP()) + " " + number(GetConsoleOutputCP()));
    {
        // The pages found at attaching are back in force only while this object lives; the end of
        // the block is what takes the console back to 1252.
        console::TerminalLent lent;
        check(GetConsoleCP() == 437 && GetConsoleOutputCP() == 850, "a lent console has the code pages found",
              number(GetConsoleCP()) + " " + number(GetConsoleOutputCP()));
    }
    check(GetConsoleOutputCP() == 1252, "taken back, the console is at 1252 again");
}

// Text through std::cout and colour changes through the console calls reach
// the console in the order they were made.
void colour_and_text_in_order() {
    // The texts follow one another on row 0, which fixes the columns checked below: VERDE takes 0
    // to 4, BRANCO 5 to 10, VERMELHO 11 to 18 and AZUL 19 to 22, leaving 23 for the byte 0xE9.
    console::move_cursor(1, 1);
    console::print_colored("VERDE", 1, 10, 0);
    std::cout << "BRANCO";
    // No flush stands between the text before this and the change of colour, so BRANCO is found in
    // 15 only if it reached the console before the colour turned to 12.
    console::set_text_color(12);
    std::cout << "VERMELHO";
    // The background is the attribute's high four bits: 1 there with the foreground 12 still in
    // the low four gives 1 * 16 + 12, the 0x1C checked for AZUL.
    console::set_text_background(1);
    std::cout << "AZUL" << std::flush;
    console::set_text_attribute(15);
    check(text_in(0, 0, "VERDE", 10), "print_colored's text in its colour", text_at(0, 0, 5));
    check(text_in(5, 0, "BRANCO", 15), "then text in 15 after it", text_at(5, 0, 6));
    check(text_in(11, 0, "VERMELHO", 12), "set_text_color's text", text_at(11, 0, 8));
    check(text_in(19, 0, "AZUL", 0x1C), "set_text_background keeps the foreground", text_at(19, 0, 4));
    std::cout << "\xE9\n" << std::flush;
    check(static_cast<unsigned char>(cell(23, 0).Char.AsciiChar) == 0xE9, "a 1252 byte shows as itself");
    check(console_cursor().X == 0 && console_cursor().Y == 1, "a line feed goes to the next row's start");
}

void window_output() {
    // An attribute the earlier checks never use, so that cells cleared by set_window can be told
    // from the blanks already around them.
    console::set_text_attribute(0x1E);
    console::set_window(11, 6, 30, 10);  // 20 x 5 cells from (10, 5)
    console::TextInfo info{};
    console::get_text_info(info);
    check(info.window_width == 20 && info.window_height == 5 && info.cursor_x == 1 && info.cursor_y == 1,
          "set_window's text_info");
    check(text_in(10, 5, std::string(20, ' '), 0x1E) && text_in(10, 9, std::string(20, ' '), 0x1E),
          "set_window clears the window in the attribute");
    check(text_in(9, 5, " ", 7) || cell(9, 5).Attributes != 0x1E, "nothing left of the window is cleared");
    // 26 letters in a window 20 wide: 20 fill its first row and 6 go on to the second, leaving the
    // cursor at column 7, row 2 of the window. In the buffer that is column 10 + 6 = 16 and row 5
    // + 1 = 6.
    console::put_string("abcdefghijklmnopqrstuvwxyz");
    check(text_at(10, 5, 20) == "abcdefghijklmnopqrst" && text_at(10, 6, 6) == "uvwxyz",
          "put_string wraps at the window's right edge", text_at(10, 5, 20) + "|" + text_at(10, 6, 6));
    check(console::cursor_column() == 7 && console::cursor_row() == 2, "the cursor after the wrap");
    check(console_cursor().X == 16 && console_cursor().Y == 6, "the console's cursor follows",
          number(console_cursor().X) + "," + number(console_cursor().Y));
    console::move_cursor(1, 5);
    console::print_formatted("%d-%s", 42, "fim");
    check(text_at(10, 9, 6) == "42-fim", "print_formatted on the bottom row", text_at(10, 9, 6));
    // Column 20 of row 5 is the window's last cell, (29, 9) in the buffer. Filling it moves every
    // row of the window up by one, so both \"42-fim\" and the \"!\" just written are looked for on
    // row 8, and row 9 has to be blank.
    console::move_cursor(20, 5);
    console::put_char('!');
    check(text_at(10, 8, 6) == "42-fim" && text_at(29, 8, 1) == "!" && text_at(10, 9, 20) == std::string(20, ' '),
          "a write in the bottom-right cell scrolls the window up");
    check(text_at(10, 4, 20) == std::string(20, ' ') || cell(10, 4).Attributes != 0x1E,
          "the scroll stays inside the window");
    // The window's rows now: "uvwxyz", blank, blank, "42-fim ... !", blank.
    console::move_cursor(3, 1);
    // The cursor is on the window's first row, so \"uvwxyz\" goes and the rows below move up:
    // \"42-fim\" passes from buffer row 8 to row 7. The column the cursor had, 3, is not kept.
    console::delete_line();
    check(text_at(10, 5, 6) == "      " && text_at(10, 7, 6) == "42-fim" && text_at(10, 9, 20) == std::string(20, ' '),
          "delete_line pulls the rows below up", text_at(10, 7, 6));
    check(console::cursor_column() == 1 && console::cursor_row() == 1, "delete_line puts the cursor in column 1");
    // Row 3 of the window is buffer row 7, where \"42-fim\" now stands; opening a row there pushes
    // it down to row 8 again.
    console::move_cursor(5, 3);
    console::insert_line();
    check(text_at(10, 7, 20) == std::string(20, ' ') && text_at(10, 8, 6) == "42-fim", "insert_line opens a row",
          text_at(10, 8, 6));
    // The checks that follow place their text by whole-screen coordinates and expect white on
    // black, so both the window and the attribute have to be put back.
    console::set_window(1, 1, 80, 25);
    console::set_text_attribute(15);
}

void screen_areas() {
    console::move_cursor(1, 1);
    console::set_text_color(14);
    console::put_string("copia");
    // Two rows of five cells, two bytes to a cell: the character, then its attribute. The first
    // three cells are therefore the six bytes compared below, with colour 14 as 0x0E.
    unsigned char area[2 * 5 * 2];
    check(console::copy_screen_area(1, 1, 5, 2, area) != 0, "copy_screen_area inside the buffer");
    check(std::memcmp(area, "c\x0Eo\x0Ep\x0E", 6) == 0, "cells copy as character and attribute");
    check(console::paste_screen_area(11, 3, 15, 4, area) != 0 && text_in(10, 2, "copia", 14),
          "paste_screen_area writes them back elsewhere");
    // Columns 79 to 82 on an 80-column buffer: bytes 0 to 3 hold the two cells that exist, and
    // bytes 4 to 7 the two past the edge. Those come back as blanks in 15, although the text
    // colour in force is 14.
    unsigned char edge[2 * 4];
    check(console::copy_screen_area(79, 1, 82, 1, edge) != 0, "an area across the right edge");
    check(edge[4] == ' ' && edge[5] == 15 && edge[6] == ' ' && edge[7] == 15, "cells past the edge copy as blanks");
    check(console::copy_screen_area(100, 1, 101, 1, edge) == 0, "an area outside the buffer copies nothing");
    console::set_text_color(15);
}

void keys() {
    FlushConsoleInputBuffer(input());
    type({key(VK_LEFT, 0, false)});
    check(console::key_waiting() == 0, "a release is not counted");
    // Two presses are queued, Left and Shift, yet key_waiting is expected to give 1: it answers
    // whether a press waits, not how many do.
    type({key(VK_LEFT, 0), key(VK_LEFT, 0, false), key(VK_SHIFT, 0)});
    check(console::key_waiting() == 1, "keys without a character are counted, Shift alone too");
    check(console::push_key('x') == 'x' && console::key_waiting() == 1, "a pushed key waits");
    check(console::read_key() == 'x', "read_key passes over keys without a character");
    // As a plain char on Windows this byte is negative, -23. The read has to give 233, since a
    // negative result is kept for the end of the input, where read_key gives -1.
    type({key(0, static_cast<char>(0xE9))});
    check(console::read_key() == 0xE9, "a 1252 character reads as 0 to 255");
    type({key(VK_F1, 0)});
    const std::uint32_t mode = console::input_mode();
    check(console::wait_for_any_key(), "wait_for_any_key takes a key without a character");
    check(console::input_mode() == mode, "and puts the input mode back");
    // Shift, Ctrl, Alt and the others come down before the key they go
    // with: the pause waits on for that key, which it takes last, leaving
    // the console's queue empty.
    const struct {
        const char* name;
        WORD virtual_key;
    } modifiers[] = {{"Shift", VK_SHIFT},       {"Ctrl", VK_CONTROL},      {"Alt", VK_MENU},
                     {"Windows", VK_LWIN},      {"Caps Lock", VK_CAPITAL}, {"Num Lock", VK_NUMLOCK},
                     {"Scroll Lock", VK_SCROLL}};
    for (const auto& modifier : modifiers) {
        // Two presses and no release, so the count of records left tells which one ended the
        // pause: had the modifier done it, the record of X would still be queued.
        type({key(modifier.virtual_key, 0), key('X', 'x')});
        const bool pressed = console::wait_for_any_key();
        // Starts at 1 so that a failed query counts as a record left over and fails the check.
        DWORD left = 1;
        GetNumberOfConsoleInputEvents(input(), &left);
        check(pressed && left == 0, "wait_for_any_key passes over a press of a modifier on its own",
              std::string(modifier.name) + ", " + number(static_cast<long>(left)) + " records left");
        // Keeps a record left by a failed round from ending the pause of the next modifier.
        FlushConsoleInputBuffer(input());
    }
    console::set_input_mode(console::processed_input | console::line_input);
    DWORD real = 0;
    GetConsoleMode(input(), &real);
    // The three low bits of the console's input mode are processed input (1), line input (2) and
    // echo (4). A result of 3 means that the two asked for are on and echo is off; the higher bits
    // are not looked at.
    check((real & 7) == 3, "set_input_mode sets the console's own mode", number(static_cast<long>(real)));
    console::set_input_mode(mode);
}

// A held key's presses gathered into one record by its repeat count, and a
// character entered with Alt on the numeric keypad (2, 3, 3: 0xE9), which
// the console gives with the Alt key's release, as Windows queues them.
INPUT_RECORD held_key(char character, WORD repeats) {
    INPUT_RECORD record = key(0, character);
    record.Event.KeyEvent.wRepeatCount = repeats;
    return record;
}

// For \"233\" this makes eight records: Alt down, a press and a release for each digit, and Alt
// up. Only the last carries a character. The digits and the character are given apart, so the
// caller must keep them in step (233 is 0xE9), and the digits must be '0' to '9', as each is added
// to VK_NUMPAD0.
std::vector<INPUT_RECORD> alt_numpad(unsigned char character, const char* digits) {
    std::vector<INPUT_RECORD> records;
    INPUT_RECORD alt = key(VK_MENU, 0);
    alt.Event.KeyEvent.dwControlKeyState = LEFT_ALT_PRESSED;
    records.push_back(alt);
    for (const char* digit = digits; *digit != '\0'; ++digit) {
        for (bool down : {true, false}) {
            INPUT_RECORD pad = key(static_cast<WORD>(VK_NUMPAD0 + (*digit - '0')), 0, down);
            pad.Event.KeyEvent.dwControlKeyState = LEFT_ALT_PRESSED;
            records.push_back(pad);
        }
    }
    records.push_back(key(VK_MENU, static_cast<char>(character), false));
    return records;
}

void repeated_and_numpad_keys() {
    FlushConsoleInputBuffer(input());
    // The three presses are a single record in the queue, so after the first read the library has
    // to remember the two still owed. The release behind it must not count as a key once they are
    // used up.
    type({held_key('a', 3), key(0, 'a', false)});
    check(console::key_waiting() == 1, "a held key waits");
    std::string got;
    for (int k = 0; k < 3; ++k) got += static_cast<char>(console::read_key());
    check(got == "aaa" && console::key_waiting() == 0, "a record's repeat count gives as many characters", got);
    type(alt_numpad(0xE9, "233"));
    check(console::key_waiting() == 1, "a character entered on the numeric keypad waits");
    check(console::read_key() == 0xE9 && console::key_waiting() == 0,
          "and reads as itself, the keypad's digits giving nothing");
    type({held_key('b', 2)});
    // The order of the conditions matters, as each takes or looks at what the one before left: the
    // read takes the first b, the second still waits, the pause takes it, and then nothing waits.
    check(console::read_key() == 'b' && console::key_waiting() == 1 && console::wait_for_any_key() &&
              console::key_waiting() == 0,
          "a press left in a repeat count is a press for wait_for_any_key");
    // A repeat count of 2 on a key without a character: the pause takes one press at a time, so
    // two calls are needed to use up the record, while read_key passes over both presses in one
    // call.
    INPUT_RECORD held_arrow = key(VK_DOWN, 0);
    held_arrow.Event.KeyEvent.wRepeatCount = 2;
    type({held_arrow});
    check(console::key_waiting() == 1 && console::wait_for_any_key(), "a held arrow is no character, but a press");
    check(console::key_waiting() == 1 && console::wait_for_any_key(), "and its second press is one too");
    check(console::key_waiting() == 0, "and then none waits");
    type({held_arrow, key(0, 'c')});
    check(console::read_key() == 'c', "read_key passes over a held arrow's presses");
}

// Key records written as a Windows program's input gets them (the wide
// form, as the console stores them), read back as key events.
INPUT_RECORD wide_key(WORD virtual_key, wchar_t character, DWORD control_keys, bool down = true, WORD repeats = 1) {
    // uChar is a union, and this fills its wide member, so these records must go through
    // type_wide; the ANSI call would take the character as a byte. Unlike key(), it also sets the
    // control keys, which the events are expected to report.
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = repeats;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = control_keys;
    return record;
}

void type_wide(const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    WriteConsoleInputW(input(), records.data(), static_cast<DWORD>(records.size()), &written);
}

// What one event should hold: the virtual key, the character as a byte of the code page in force
// (0 for a key that has none), and the control-key bits as the console numbers them.
struct Expected {
    std::uint16_t virtual_key;
    std::uint8_t character;
    std::uint32_t control_keys;
};

// The longest result is 22 characters, such as \"0xffff 0xff 0xffffffff\", so the 40 bytes are
// enough.
std::string shown(const console::KeyEvent& event) {
    char text[40];
    std::snprintf(text, sizeof text, "%#x %#x %#x", static_cast<unsigned>(event.virtual_key),
                  static_cast<unsigned>(event.character), static_cast<unsigned>(event.control_keys));
    return text;
}

// Reads as many events as `expected` holds, each against its own, each
// waiting before it is read; then no press waits (releases may: an event takes records up to its press).
void check_events(const char* what, const std::vector<Expected>& expected) {
    bool passed = true;
    std::string got;
    for (const Expected& one : expected) {
        if (console::key_waiting() == 0) {  // a read would wait for ever
            passed = false;
            got += ", nothing waits";
            break;
        }
        const console::KeyEvent event = console::read_key_event();
        got += (got.empty() ? "" : ", ") + shown(event);
        // A mismatch does not stop the loop: the remaining events are still read, so the report
        // shows the whole sequence and fewer keys are left over for the next check.
        passed = passed && event.virtual_key == one.virtual_key && event.character == one.character &&
                 event.control_keys == one.control_keys;
    }
    // A press still waiting here means the library gave more events than expected, which is a
    // failure even when each event read was right.
    check(passed && console::key_waiting() == 0, what, got);
}

void key_events() {
    FlushConsoleInputBuffer(input());
    type_wide({wide_key(VK_UP, 0, ENHANCED_KEY), wide_key(VK_UP, 0, ENHANCED_KEY, false)});
    check(console::key_waiting() == 1, "an arrow's press waits");
    check_events("an arrow reads as its code, the console's control keys kept, its release passed over",
                 {{0x26, 0, 0x100}});
    type_wide({wide_key(VK_SHIFT, 0, SHIFT_PRESSED), wide_key(VK_F5, 0, SHIFT_PRESSED),
               wide_key(VK_F5, 0, SHIFT_PRESSED, false), wide_key(VK_SHIFT, 0, 0, false)});
    // Four records but two events, since the releases give none. The 0x10 appears in two roles: as
    // the virtual key it is VK_SHIFT, as the control keys it is SHIFT_PRESSED, which is why it
    // also stands beside F5 (0x74).
    check_events("Shift alone, then Shift+F5", {{0x10, 0, 0x10}, {0x74, 0, 0x10}});
    type_wide({wide_key('A', L'a', 0, true, 3), wide_key('A', L'a', 0, false)});
    check_events("a record's repeat count gives as many events", {{0x41, 'a', 0}, {0x41, 'a', 0}, {0x41, 'a', 0}});
    type_wide({wide_key(VK_DOWN, 0, ENHANCED_KEY, true, 2)});
    // Evaluated left to right: the event read in the middle takes the first of the two presses, so
    // the last test sees only what remains of the same record.
    check(
        console::key_waiting() == 1 && console::read_key_event().virtual_key == VK_DOWN && console::key_waiting() == 1,
        "a held arrow's second press still waits after its first is read");
    check_events("and reads as the arrow again", {{0x28, 0, 0x100}});
    type_wide({wide_key(0xDE, L'\u00E9', 0), wide_key('A', 1, LEFT_CTRL_PRESSED),
               wide_key('5', L'%', SHIFT_PRESSED | NUMLOCK_ON)});
    // The character typed as U+00E9 comes back as byte 0xE9 because the page is 1252, its virtual
    // key unchanged. Ctrl+A carries character 1 with left Ctrl as 0x08, and Shift (0x10) with Num
    // Lock (0x20) gives 0x30.
    check_events("a character in the code page, Ctrl+A, Shift+5 with Num Lock on",
                 {{0xDE, 0xE9, 0}, {0x41, 1, 0x08}, {0x35, '%', 0x30}});
    // Alt, the keypad's 2, 3, 3, and the character with Alt's release.
    type(alt_numpad(0xE9, "233"));
    // Eight records give five events: the presses of Alt and of the three digits, then Alt's
    // release, the one release that counts, because it carries a character. That last event has
    // 0xE7 as its key rather than VK_MENU, and no control keys.
    check_events("a character entered on the keypad comes with Alt's release, as its character's key",
                 {{VK_MENU, 0, LEFT_ALT_PRESSED},
                  {VK_NUMPAD2, 0, LEFT_ALT_PRESSED},
                  {VK_NUMPAD3, 0, LEFT_ALT_PRESSED},
                  {VK_NUMPAD3, 0, LEFT_ALT_PRESSED},
                  {0xE7, 0xE9, 0}});
    type_wide({wide_key('X', L'x', 0), wide_key(VK_HOME, 0, ENHANCED_KEY), wide_key('Y', L'y', 0),
               wide_key(VK_END, 0, ENHANCED_KEY), wide_key('Z', L'z', 0)});
    // The event takes x first; read_key then uses up Home on its way to y, so Home is gone for
    // good and the next event is End.
    check(console::read_key_event().character == 'x' && console::read_key() == 'y', "read_key passes over Home");
    check_events("read_key and read_key_event take keys in the order typed", {{0x23, 0, 0x100}, {0x5A, 'z', 0}});
    // A pushed key has no console record behind it, so its virtual key has to be worked out from
    // the character: q gives 0x51, the code of the Q key, with no control keys.
    console::push_key('q');
    check_events("a pushed key reads as its character's key", {{0x51, 'q', 0}});
    const std::uint32_t mode = console::input_mode();
    type_wide({wide_key('K', L'k', 0)});
    check_events("a key read as an event", {{0x4B, 'k', 0}});
    check(console::input_mode() == mode, "puts the input mode back");
}

// At the end of the input this gives an empty string, just as an empty line does. Where the two
// must be told apart, as in ctrl_z_ends_the_input, getline's own result is tested instead.
std::string read_stream_line() {
    std::string line;
    std::getline(std::cin, line);
    return line;
}

// Each character as a press and a release; "\r" is Enter.
std::vector<INPUT_RECORD> typed(const std::string& text) {
    // Only Enter gets a virtual key. Backspace, Esc and Ctrl+Z go in with virtual key 0, so they
    // have to be recognised by their characters (8, 0x1B and 0x1A).
    std::vector<INPUT_RECORD> records;
    for (char c : text) {
        records.push_back(key(c == '\r' ? VK_RETURN : 0, c));
        records.push_back(key(c == '\r' ? VK_RETURN : 0, c, false));
    }
    return records;
}

std::string hidden_line(const std::vector<INPUT_RECORD>& keys) {
    const std::uint32_t mode = console::input_mode();
    // Only the echo bit is cleared, the rest of the mode staying as found. It has to be off before
    // the line is read, and is put back afterwards so that the next visible line shows and is
    // edited by the console again.
    console::set_input_mode(mode & ~console::echo_input);
    type(keys);
    std::string line = read_stream_line();
    console::set_input_mode(mode);
    return line;
}

// A line read with the echo off, through the attached std::cin, as the
// registry reads a password: the console's line editing as far as a
// hidden entry has it, every key counted.
void hidden_lines() {
    FlushConsoleInputBuffer(input());
    console::move_cursor(1, 14);
    const COORD before = console_cursor();
    std::string got = hidden_line(typed("segredo\r"));
    check(got == "segredo", "a hidden line reads up to Enter", got);
    check(
        text_at(0, 13, 20) == std::string(20, ' ') && console_cursor().X == before.X && console_cursor().Y == before.Y,
        "nothing of it shows, Enter included", text_at(0, 13, 20));
    // The two Backspaces take x and h, leaving \"sen\", and the a after them makes \"sena\".
    got = hidden_line(typed("senhx\b\ba\r"));
    check(got == "sena", "Backspace takes the last character back", got);
    got = hidden_line(typed("\b\bab\r"));
    check(got == "ab", "Backspace at the start takes nothing", got);
    // The literal is split after the Esc because a hex escape takes every hex digit that follows:
    // joined, the c and e of \"certo\" would become part of the number.
    got =
        hidden_line(typed("errado\x1B"
                          "certo\r"));
    check(got == "certo", "Esc clears what was typed", got);
    std::vector<INPUT_RECORD> keys = {held_key('x', 4), key(0, 'x', false)};
    for (const INPUT_RECORD& record : alt_numpad(0xE9, "233")) keys.push_back(record);
    for (const INPUT_RECORD& record : typed("\r")) keys.push_back(record);
    got = hidden_line(keys);
    check(got == "xxxx\xE9", "held keys and the numeric keypad give every character", got);
    // Enter held for three presses: the first ends the hidden line, the two
    // others are empty visible lines, read by the console itself, before
    // what was typed after them.
    keys = typed("ab");
    INPUT_RECORD enter = key(VK_RETURN, '\r');
    enter.Event.KeyEvent.wRepeatCount = 3;
    keys.push_back(enter);
    for (const INPUT_RECORD& record : typed("fim\r")) keys.push_back(record);
    got = hidden_line(keys);
    std::string visible[3];
    // The order of these reads is the check: two lines left by the held Enter, then \"fim\". Had
    // the presses been put back behind the later keys, \"fim\" would come first.
    for (std::string& line : visible) line = read_stream_line();
    check(got == "ab" && visible[0].empty() && visible[1].empty() && visible[2] == "fim",
          "presses of Enter a hidden line leaves come before the keys typed after them",
          got + "|" + visible[0] + "|" + visible[1] + "|" + visible[2]);
}

// After each hidden entry the console's recall keys (those Wine has: Up,
// Down, F8 with and without the start of a line) bring back the visible
// lines only: the secret was never in the console's history.
void secrets_out_of_the_history() {
    FlushConsoleInputBuffer(input());
    console::move_cursor(1, 16);
    // Read with the echo on, so that the console's own history has a line to recall. It must come
    // before the hidden entries, as the first recall expects exactly this line.
    type(typed("visivel\r"));
    check(read_stream_line() == "visivel", "a visible line reads through the console's line editing");
    struct Recall {
        const char* keys;
        std::vector<INPUT_RECORD> records;
    };
    const Recall recalls[] = {
        {"Up", {key(VK_UP, 0)}},
        {"Up Up Up", {key(VK_UP, 0), key(VK_UP, 0), key(VK_UP, 0)}},
        {"Up Up Down", {key(VK_UP, 0), key(VK_UP, 0), key(VK_DOWN, 0)}},
        {"F8", {key(VK_F8, 0)}},
        {"F8 after the secret's start", {key(0, 'S'), key(0, 'e'), key(0, 'g'), key(VK_F8, 0)}},
    };
    // Finding no secret would prove nothing if the recall keys did nothing at all; this records
    // that Up really brought a line back.
    bool up_recalls = false;
    for (const Recall& recall : recalls) {
        // Entered anew in each round, right before the recall keys, so that the secret would be
        // the latest line to recall had it reached the history.
        const std::string secret = hidden_line(typed("Segredo\r"));
        std::vector<INPUT_RECORD> keys = recall.records;
        keys.push_back(key(VK_RETURN, '\r'));
        type(keys);
        const std::string got = read_stream_line();
        if (std::string(recall.keys) == "Up") up_recalls = got == "visivel";
        // A recall line may hold \"Seg\", typed openly in the last case before F8, so only the
        // longer pieces count as the secret. \"egredo\" also catches it with its first letter
        // missing or changed.
        check(
            secret == "Segredo" && got.find("Segredo") == std::string::npos && got.find("egredo") == std::string::npos,
            "no secret recalled", std::string(recall.keys) + ": " + got);
    }
    check(up_recalls, "Up recalls the visible line, as the console's history does");
}

// Ctrl+Z then Enter at the console ends the input, what came before it on
// its line being the last text; the end stays. Last, since it ends the
// test's own input.
void ctrl_z_ends_the_input() {
    FlushConsoleInputBuffer(input());
    console::move_cursor(1, 18);
    type(typed("fim\x1A\r"));
    std::string last;
    // getline succeeds when it has taken characters before meeting the end, so \"fim\" still
    // counts as a line; the second call finds nothing to take and fails.
    const bool got_last = static_cast<bool>(std::getline(std::cin, last));
    std::string after;
    const bool got_more = static_cast<bool>(std::getline(std::cin, after));
    check(got_last && last == "fim" && !got_more && std::cin.eof(), "Ctrl+Z ends the input at the console", last);
    // At the end key_waiting gives 1 because a read would return at once, with -1, instead of
    // waiting for a key.
    check(console::read_key() == -1 && console::key_waiting() == 1, "and the keys read the end too");
}

void hidden_entry() {
    FlushConsoleInputBuffer(input());
    console::move_cursor(1, 12);
    for (char c : std::string("segredo\r")) type({key(0, c), key(0, c, false)});
    const std::string got = console::read_hidden("Senha: ");
    check(got == "segredo", "read_hidden reads up to Enter", got);
    // The prompt takes seven cells with its blank, and the seven after it are where the letters of
    // \"segredo\" would show, so all fourteen are compared.
    check(text_at(0, 11, 14) == "Senha:        ", "nothing but the prompt shows", text_at(0, 11, 14));
}

}  // namespace

int main(int argc, char** argv) {
    // argc is tested first, so argv[1] is used only when it was given. The status 100 tells a run
    // that could not open its report from one that returns its count of failures.
    if (argc != 2 || (results = std::fopen(argv[1], "w")) == nullptr) return 100;
    check(make_tall_buffer(), "the console takes an 80 x 50 buffer under an 80 x 25 window");
    // Runs first because it attaches the standard streams and leaves the console in page 1252,
    // which the later checks through std::cout, std::cin and the byte 0xE9 rely on.
    code_pages_for_the_run();
    colour_and_text_in_order();
    window_output();
    screen_areas();
    keys();
    repeated_and_numpad_keys();
    key_events();
    hidden_entry();
    hidden_lines();
    secrets_out_of_the_history();
    ctrl_z_ends_the_input();
    std::fclose(results);
    return failures;
}
