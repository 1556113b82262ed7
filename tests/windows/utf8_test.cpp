// SPDX-License-Identifier: MIT
// Page 65001 on a real console, Wine's, started by launch.exe: the texts of
// utf8_texts.hpp written at the window's edges, at its bottom row,
// overwritten by half, moved and copied out and back, with what the
// console holds read back with ReadConsoleOutputW; and keys written into
// the input with WriteConsoleInputW, read back byte by byte and as
// entries. A check that holds is "ok"; a text's cells that differ where
// the table names a departure of Wine's console are "known"; any other
// failure is "FAIL". The exit status is the number of failures.
#include "console/console.hpp"
#include "tests/support/wide_text_table.hpp"
#include "tests/windows/classic_console.hpp"
#include "tests/windows/utf8_texts.hpp"

#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

using classic_console::check;
using classic_console::failures;
using classic_console::hex_bytes;
using classic_console::output;
using classic_console::results;
using utf8_texts::Text;

HANDLE input() { return GetStdHandle(STD_INPUT_HANDLE); }

// ---- What the console holds ------------------------------------------------------

using Row = std::vector<std::u32string>;  // a cell's base and marks; empty for a right half

constexpr int columns = 80;

// A row of the buffer as cells: a cell the console marks as a wide
// character's right half, or the second of a surrogate pair, is a right
// half; a surrogate pair is one character.
Row held_row(int row) {
    CHAR_INFO cells[columns] = {};
    SMALL_RECT region{0, static_cast<SHORT>(row), columns - 1, static_cast<SHORT>(row)};
    ReadConsoleOutputW(output(), cells, COORD{columns, 1}, COORD{0, 0}, &region);
    Row held;
    for (int k = 0; k < columns; ++k) {
        const char32_t unit = cells[k].Char.UnicodeChar;
        if ((cells[k].Attributes & COMMON_LVB_TRAILING_BYTE) != 0) {
            held.push_back(U"");
        } else if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < columns && cells[k + 1].Char.UnicodeChar >= 0xDC00 &&
                   cells[k + 1].Char.UnicodeChar <= 0xDFFF) {
            held.push_back(
                std::u32string(1, 0x10000 + ((unit - 0xD800) << 10) + (cells[k + 1].Char.UnicodeChar - 0xDC00)));
            held.push_back(U"");
            ++k;
        } else {
            held.push_back(std::u32string(1, unit));
        }
    }
    return held;
}

std::string shown(const Row& row) {
    std::string out;
    char one[16];
    std::size_t last = row.size();
    while (last > 0 && row[last - 1] == U" ") --last;
    for (std::size_t k = 0; k < last; ++k) {
        if (row[k].empty()) out += "[] ";
        for (char32_t c : row[k]) {
            std::snprintf(one, sizeof one, c < 0x80 ? "%c" : "U+%04X", static_cast<unsigned>(c));
            out += one;
        }
        out += ' ';
    }
    return out;
}

// ---- What a terminal shows: the text's cells laid out by hand ---------------------

struct Screen {
    std::vector<Row> rows = std::vector<Row>(50, Row(columns, U" "));
};

struct Window {
    int left, top, width, height;  // from 0
};

// The cells from (x, y) of `window` (from 1, as the library counts), a wide
// character that does not fit before the right edge going whole to the next
// row and the cell it leaves blank, the window scrolling up a row at its
// bottom. Returns where the cursor ends.
std::pair<int, int> lay_out(Screen& screen, const Window& window, int x, int y, const Row& cells) {
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const bool wide = k + 1 < cells.size() && cells[k + 1].empty();
        if (cells[k].empty()) continue;
        if (wide && x == window.width) {
            screen.rows[window.top + y - 1][window.left + x - 1] = U" ";
            x = window.width + 1;
        }
        if (x > window.width) {
            x = 1;
            if (y == window.height) {
                for (int r = window.top; r < window.top + window.height - 1; ++r)
                    for (int c = window.left; c < window.left + window.width; ++c)
                        screen.rows[r][c] = screen.rows[r + 1][c];
                for (int c = window.left; c < window.left + window.width; ++c)
                    screen.rows[window.top + window.height - 1][c] = U" ";
            } else {
                ++y;
            }
        }
        screen.rows[window.top + y - 1][window.left + x - 1] = cells[k];
        if (wide) screen.rows[window.top + y - 1][window.left + x] = U"";
        x += wide ? 2 : 1;
    }
    if (x > window.width) {  // a piece ending in the last column wraps at once
        x = 1;
        if (y == window.height) {
            for (int r = window.top; r < window.top + window.height - 1; ++r) screen.rows[r] = screen.rows[r + 1];
            screen.rows[window.top + window.height - 1] = Row(columns, U" ");
        } else {
            ++y;
        }
    }
    return {x, y};
}

void clear_all() {
    classic_console::clear_to_start();
    console::set_window(1, 1, 80, 25);
}

// The rows `first` to `last` of the buffer against the screen laid out;
// a text the table names a departure for is known where they differ.
void compare_rows(const Text& text, const std::string& what, const Screen& wanted, int first, int last) {
    std::string detail;
    for (int row = first; row <= last; ++row) {
        const Row held = held_row(row);
        if (held != wanted.rows[row])
            detail +=
                "row " + std::to_string(row) + " holds " + shown(held) + "wanted " + shown(wanted.rows[row]) + "; ";
    }
    const std::string name = text.name + std::string(", ") + what;
    if (!detail.empty() && *text.wine_departure != '\0') {
        std::fprintf(results, "known %s: %s (%s)\n", name.c_str(), text.wine_departure, detail.c_str());
        return;
    }
    check(detail.empty(), name, detail);
}

void check_cursor(const Text& text, const std::string& what, std::pair<int, int> wanted) {
    const int x = console::cursor_column();
    const int y = console::cursor_row();
    check(x == wanted.first && y == wanted.second, text.name + std::string(", ") + what + ": the cursor counts cells",
          "at " + std::to_string(x) + "," + std::to_string(y) + ", wanted " + std::to_string(wanted.first) + "," +
              std::to_string(wanted.second));
}

void at_the_left_edge(const Text& text) {
    clear_all();
    console::move_cursor(1, 1);
    console::put_string(text.bytes.c_str());
    Screen wanted;
    const auto cursor = lay_out(wanted, {0, 0, 80, 25}, 1, 1, text.cells);
    compare_rows(text, "at the left edge", wanted, 0, 1);
    check_cursor(text, "at the left edge", cursor);
}

// Two cells before the right edge of a window `width` columns wide.
void across_the_right_edge(const Text& text, int width) {
    clear_all();
    console::set_window(1, 1, static_cast<std::uint8_t>(width), 25);
    console::move_cursor(width - 1, 1);
    console::put_string(text.bytes.c_str());
    Screen wanted;
    const auto cursor = lay_out(wanted, {0, 0, width, 25}, width - 1, 1, text.cells);
    const std::string what = "across the right edge of " + std::to_string(width) + " columns";
    compare_rows(text, what, wanted, 0, 2);
    check_cursor(text, what, cursor);
}

// From two cells before the bottom row's end: the rest wraps and the
// window scrolls once, the row above keeping what it had.
void at_the_bottom_row(const Text& text) {
    clear_all();
    console::move_cursor(1, 24);
    console::put_string("above");
    console::move_cursor(79, 25);
    console::put_string(text.bytes.c_str());
    Screen wanted;
    lay_out(wanted, {0, 0, 80, 25}, 1, 24, {U"a", U"b", U"o", U"v", U"e"});
    const auto cursor = lay_out(wanted, {0, 0, 80, 25}, 79, 25, text.cells);
    compare_rows(text, "at the bottom row, one scroll", wanted, 22, 25);
    check_cursor(text, "at the bottom row, one scroll", cursor);
}

// An x over the text's second cell: where that is half of a wide
// character, its other half is blanked.
void overwritten_by_half(const Text& text) {
    clear_all();
    console::move_cursor(1, 1);
    console::put_string(text.bytes.c_str());
    console::move_cursor(2, 1);
    console::put_char('x');
    Screen wanted;
    lay_out(wanted, {0, 0, 80, 25}, 1, 1, text.cells);
    Row& row = wanted.rows[0];
    if (row[1].empty()) row[0] = U" ";
    if (row[2].empty()) row[2] = U" ";
    row[1] = U"x";
    compare_rows(text, "overwritten by half", wanted, 0, 0);
}

void moved(const Text& text) {
    clear_all();
    console::move_cursor(1, 1);
    console::put_string(text.bytes.c_str());
    console::move_text(1, 1, 10, 1, 5, 3);
    Screen wanted;
    lay_out(wanted, {0, 0, 80, 25}, 5, 3, text.cells);
    compare_rows(text, "moved by move_text", wanted, 0, 2);
}

// Whatever the console holds comes back as it was from a copy then a
// paste; the copy gives the terminal's cells where the console holds them;
// the two-byte copy gives the ASCII of each cell and '?' for the rest.
void copied_and_pasted(const Text& text) {
    clear_all();
    console::move_cursor(1, 1);
    console::put_string(text.bytes.c_str());
    const Row before = held_row(0);
    console::ScreenCell cells[10] = {};
    const bool copied = console::copy_screen_cells(1, 1, 10, 1, cells) != 0;
    Row copy;
    for (const console::ScreenCell& cell : cells) {
        std::u32string characters;
        for (char32_t c : cell.character)
            if (c != 0) characters += c;
        copy.push_back(characters);
    }
    Row wanted(text.cells);
    wanted.resize(10, U" ");
    const std::string name = text.name + std::string(", copied out");
    if (copy != wanted && *text.wine_departure != '\0')
        std::fprintf(results, "known %s: %s (gives %s)\n", name.c_str(), text.wine_departure, shown(copy).c_str());
    else
        check(copied && copy == wanted, name, "gives " + shown(copy) + "wanted " + shown(wanted));
    unsigned char bytes[20] = {};
    console::copy_screen_area(1, 1, 10, 1, bytes);
    std::string ascii, wanted_ascii;
    for (int k = 0; k < 10; ++k) {
        ascii += static_cast<char>(bytes[2 * k]);
        const char32_t unit = before[k].empty() ? U'?' : before[k][0];
        wanted_ascii += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    // A right half read with the two-byte copy is the unit the console
    // holds there: a surrogate, which is no ASCII either.
    check(ascii == wanted_ascii, text.name + std::string(", the two-byte copy"),
          "gives " + ascii + ", wanted " + wanted_ascii);
    clear_all();
    const bool pasted = console::paste_screen_cells(1, 1, 10, 1, cells) != 0;
    const Row after = held_row(0);
    check(pasted && after == before, text.name + std::string(", copied out and pasted back"),
          "holds " + shown(after) + "held " + shown(before));
}

std::string cells_shown(const CHAR_INFO* cells, int count) {
    std::string out;
    char one[32];
    for (int k = 0; k < count; ++k) {
        std::snprintf(one, sizeof one, "U+%04X in %04X ", static_cast<unsigned>(cells[k].Char.UnicodeChar),
                      static_cast<unsigned>(cells[k].Attributes));
        out += one;
    }
    return out;
}

// ---- The table the stand-in runs too ----------------------------------------------

// Which of Wine's departures a case of the shared table meets, by its text:
// wide characters and marks, or an emoji written over by half.
const char* departure_of(const test_support::WideTextCase& c) {
    const std::string name = c.name;
    for (const char* text : {"cjk_", "hangul_", "combining_", "joiner_"})
        if (name.rfind(text, 0) == 0) return utf8_texts::one_unit_a_cell;
    if (name == "emoji_overwritten_by_half") return utf8_texts::surrogates_alone;
    return "";
}

void shared_table() {
    using test_support::Then;
    for (const test_support::WideTextCase& c : test_support::wide_text_cases()) {
        classic_console::clear_to_start();
        console::set_window(1, 1, static_cast<std::uint8_t>(c.window_right), 25);
        console::move_cursor(c.column, c.row);
        console::put_string(c.text);
        if (c.then == Then::overwrite_second_cell) {
            console::move_cursor(2, 1);
            console::put_string("x");
        } else if (c.then == Then::move_to_row_2_column_3) {
            console::move_text(1, 1, 10, 1, 3, 2);
        } else if (c.then == Then::copy_clear_paste) {
            console::ScreenCell cells[10] = {};
            console::copy_screen_cells(1, 1, 10, 1, cells);
            console::clear_window();
            console::paste_screen_cells(1, 1, 10, 1, cells);
        }
        const int x = console::cursor_column();
        const int y = console::cursor_row();
        check(x == c.cursor_column && y == c.cursor_row, std::string("shared table: ") + c.name + ": the cursor",
              "at " + std::to_string(x) + "," + std::to_string(y));
        std::string detail;
        for (const test_support::CellsFrom& run : c.expected) {
            const Row held = held_row(run.row - 1);
            const Row part(held.begin() + run.column - 1,
                           held.begin() + std::min<std::size_t>(held.size(), run.column - 1 + run.cells.size()));
            if (part != run.cells)
                detail += "row " + std::to_string(run.row) + " from " + std::to_string(run.column) + " holds " +
                          shown(part) + "wanted " + shown(run.cells) + "; ";
        }
        const std::string name = std::string("shared table: ") + c.name;
        const char* departure = departure_of(c);
        if (!detail.empty() && *departure != '\0')
            std::fprintf(results, "known %s: %s (%s)\n", name.c_str(), departure, detail.c_str());
        else
            check(detail.empty(), name, detail);
    }
    clear_all();
}

// A wide character pasted with its right half goes into the console as a
// Windows console holds one, its two halves marked, and is read back the
// same; a right half alone is pasted as a blank.
void wide_characters_pasted() {
    clear_all();
    console::ScreenCell cells[4] = {};
    cells[0].character[0] = U'\u4E2D';
    cells[0].attribute = 0x1E;
    cells[2].character[0] = U'a';
    cells[2].attribute = 0x1E;
    cells[3] = cells[1];  // a right half with no wide character on its left
    console::paste_screen_cells(1, 1, 4, 1, cells);
    CHAR_INFO held[4] = {};
    SMALL_RECT region{0, 0, 3, 0};
    ReadConsoleOutputW(output(), held, COORD{4, 1}, COORD{0, 0}, &region);
    check(held[0].Char.UnicodeChar == 0x4E2D && held[0].Attributes == (0x1E | COMMON_LVB_LEADING_BYTE) &&
              held[1].Char.UnicodeChar == 0x4E2D && held[1].Attributes == (0x1E | COMMON_LVB_TRAILING_BYTE) &&
              held[2].Char.UnicodeChar == L'a' && held[2].Attributes == 0x1E && held[3].Char.UnicodeChar == L' ',
          "a wide character pasted: its halves marked as a Windows console marks them", cells_shown(held, 4));
    console::ScreenCell back[4] = {};
    console::copy_screen_cells(1, 1, 4, 1, back);
    check(back[0].character[0] == U'\u4E2D' && back[0].attribute == 0x1E && back[1].character[0] == 0 &&
              back[1].attribute == 0 && back[2].character[0] == U'a' && back[3].character[0] == U' ',
          "a wide character whose halves the console marks: copied out as the left and a right half of zeros");
    clear_all();
}

void texts_in_the_window() {
    for (const Text& text : utf8_texts::texts()) {
        at_the_left_edge(text);
        across_the_right_edge(text, 80);
        across_the_right_edge(text, 20);
        at_the_bottom_row(text);
        overwritten_by_half(text);
        moved(text);
        copied_and_pasted(text);
    }
    clear_all();
}

// A character split between two writes is one character; a part no
// character can start or go on with shows U+FFFD.
void bytes_one_by_one() {
    clear_all();
    console::move_cursor(1, 1);
    for (char byte : std::string("\xC3\xA7\xE4\xB8\xAD\xF0\x9F\x98\x80"
                                 "a\xC3"
                                 "b"))
        console::put_char(static_cast<unsigned char>(byte));
    Screen wanted;
    lay_out(wanted, {0, 0, 80, 25}, 1, 1, {U"\u00E7", U"\u4E2D", U"", U"\U0001F600", U"", U"a", U"\uFFFD", U"b"});
    const Row held = held_row(0);
    Row without_halves, wanted_without_halves;
    for (const auto& c : held)
        if (!c.empty() && c != U" ") without_halves.push_back(c);
    for (const auto& c : wanted.rows[0])
        if (!c.empty() && c != U" ") wanted_without_halves.push_back(c);
    // Wine gives the wide character one cell: the characters in order are
    // what this checks; their places are the table's.
    check(without_halves == wanted_without_halves, "put_char byte by byte: each character whole",
          "holds " + shown(held));
    clear_all();
    std::cout << "\xC3" << std::flush;
    std::cout << "\xA7!" << std::flush;
    const Row streamed = held_row(0);
    check(streamed[0] == U"\u00E7" && streamed[1] == U"!", "the stream's text: a character across two flushes is whole",
          "holds " + shown(streamed));
    clear_all();
}

// ---- Keys --------------------------------------------------------------------------

INPUT_RECORD key_record(wchar_t unit, bool down, WORD repeats = 1) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = repeats;
    record.Event.KeyEvent.wVirtualKeyCode = unit < 0x80 ? VkKeyScanW(unit) & 0xFF : 0xE7;
    record.Event.KeyEvent.uChar.UnicodeChar = unit;
    return record;
}

// Each UTF-16 unit of `text` typed as a press and a release.
void type(const std::u16string& text) {
    std::vector<INPUT_RECORD> records;
    for (char16_t unit : text) {
        records.push_back(key_record(unit, true));
        records.push_back(key_record(unit, false));
    }
    DWORD written = 0;
    WriteConsoleInputW(input(), records.data(), static_cast<DWORD>(records.size()), &written);
}

// read_key gives each byte in turn, and key_waiting stays 1 until the
// last byte of a character is read.
void keys_byte_by_byte() {
    struct Typed {
        const char* name;
        std::u16string units;
        std::string bytes;
    };
    const Typed typed[] = {
        {"c-cedilla", u"\u00E7", "\xC3\xA7"},
        {"a CJK character", u"\u4E2D", "\xE4\xB8\xAD"},
        {"an emoji, its surrogates in two records", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"a base and a combining mark", u"e\u0301", "e\xCC\x81"},
        {"a high surrogate alone, then a letter",
         u"\xD83D"
         u"a",
         "\xEF\xBF\xBD"
         "a"},
        {"a low surrogate alone", u"\xDE00", "\xEF\xBF\xBD"},
        {"ASCII", u"ok", "ok"},
    };
    for (const Typed& t : typed) {
        FlushConsoleInputBuffer(input());
        type(t.units);
        std::string read;
        bool waiting_inside = true;
        for (std::size_t k = 0; k < t.bytes.size(); ++k) {
            if (console::key_waiting() != 1) waiting_inside = false;
            read += static_cast<char>(console::read_key());
        }
        check(read == t.bytes && waiting_inside && console::key_waiting() == 0,
              std::string("keys in UTF-8: ") + t.name + " read byte by byte",
              "read " + hex_bytes(read) + "wanted " + hex_bytes(t.bytes) +
                  (waiting_inside ? "" : ", key_waiting 0 inside") +
                  (console::key_waiting() == 0 ? "" : ", still waiting after"));
    }
    FlushConsoleInputBuffer(input());
    INPUT_RECORD held[2] = {key_record(L'\u00E9', true, 2), key_record(L'\u00E9', false)};
    DWORD written = 0;
    WriteConsoleInputW(input(), held, 2, &written);
    std::string read;
    for (int k = 0; k < 4; ++k) read += static_cast<char>(console::read_key());
    check(read == "\xC3\xA9\xC3\xA9" && console::key_waiting() == 0, "keys in UTF-8: a key held for two presses",
          "read " + hex_bytes(read));
}

// The first byte comes with the key's event, each byte after it as a
// press of its own, of no key; read_key and read_key_event take from one
// queue.
void key_events_byte_by_byte() {
    FlushConsoleInputBuffer(input());
    type(u"\u00E7x");
    const console::KeyEvent first = console::read_key_event();
    const console::KeyEvent second = console::read_key_event();
    const int then = console::key_waiting() == 1 ? console::read_key() : -2;  // never waits for a key lost
    check(first.virtual_key == 0xE7 && first.character == 0xC3 && second.character == 0xA7 && then == 'x',
          "keys in UTF-8: read_key_event gives a character's bytes in turn",
          std::to_string(first.virtual_key) + " " + std::to_string(first.character) + ", " +
              std::to_string(second.character) + ", then " + std::to_string(then));
}

void pushed_bytes() {
    FlushConsoleInputBuffer(input());
    for (unsigned char byte : std::string("\xC3\xA7"
                                          "a"))
        console::push_key(byte);
    std::string read;
    for (int k = 0; k < 3; ++k) read += static_cast<char>(console::read_key());
    check(read == "\xC3\xA7"
                  "a" &&
              console::key_waiting() == 0,
          "keys in UTF-8: bytes pushed one by one", "read " + hex_bytes(read));
}

// An echoed entry counts bytes and its echo, written a byte at a time,
// shows whole characters; a hidden one keeps the bytes and shows nothing.
void entries() {
    clear_all();
    FlushConsoleInputBuffer(input());
    console::move_cursor(1, 1);
    type(u"a\u00E7\u00E3\r");
    char buffer[16] = {10};
    const char* text = console::read_line_echo(buffer);
    const Row echoed = held_row(0);
    check(buffer[1] == 5 && std::string(text) == "a\xC3\xA7\xC3\xA3" && echoed[0] == U"a" && echoed[1] == U"\u00E7" &&
              echoed[2] == U"\u00E3" && echoed[3] == U" ",
          "keys in UTF-8: read_line_echo counts bytes and echoes whole characters",
          std::to_string(buffer[1]) + " bytes " + hex_bytes(text) + ", shows " + shown(echoed));
    clear_all();
    type(u"\u4E2D\r");
    const std::string hidden = console::read_hidden("");
    const Row shows = held_row(0);
    check(hidden == "\xE4\xB8\xAD" && shows[0] == U" ", "keys in UTF-8: read_hidden keeps the bytes, shows nothing",
          "read " + hex_bytes(hidden) + ", shows " + shown(shows));
    clear_all();
}

// Keys still waiting when the page changes are read in the new page: an
// e acute typed in 1252 as its two bytes of UTF-8, a c-cedilla typed in
// UTF-8 as its byte of 1252.
void keys_waiting_as_the_page_changes() {
    FlushConsoleInputBuffer(input());
    console::set_code_page(1252);
    type(u"\u00E9");
    console::set_code_page(65001);
    std::string read;
    read += static_cast<char>(console::read_key());
    read += static_cast<char>(console::read_key());
    check(read == "\xC3\xA9" && console::key_waiting() == 0, "keys in UTF-8: one typed in 1252 and waiting",
          "read " + hex_bytes(read));
    type(u"\u00E7");
    console::set_code_page(1252);
    const int byte = console::read_key();
    console::set_code_page(65001);
    check(byte == 0xE7 && console::key_waiting() == 0, "keys in UTF-8: one typed in UTF-8 and read in 1252",
          "read " + std::to_string(byte));
}

// std::cin with the console's line editing, and a hidden line with
// Backspace rubbing out a whole character.
void lines_through_the_stream() {
    FlushConsoleInputBuffer(input());
    type(u"a\u00E7\u4E2D\U0001F600\r");
    std::string line;
    std::getline(std::cin, line);
    check(line == "a\xC3\xA7\xE4\xB8\xAD\xF0\x9F\x98\x80", "keys in UTF-8: a visible line read with std::cin",
          "read " + hex_bytes(line));
    console::set_input_mode(console::input_mode() & ~console::echo_input);
    type(u"\u00E7\u4E2D\bz\r");
    std::getline(std::cin, line);
    console::set_input_mode(console::input_mode() | console::echo_input);
    check(line == "\xC3\xA7z", "keys in UTF-8: a hidden line, Backspace rubbing out a whole character",
          "read " + hex_bytes(line));
}

}  // namespace

int main(int argc, char** argv) {
    results = argc >= 2 ? std::fopen(argv[1], "w") : nullptr;
    if (results == nullptr) return 100;
    if (!classic_console::make_tall_buffer()) {
        std::fprintf(results, "FAIL the console takes no 80 x 50 buffer under an 80 x 25 window\n");
        return 1;
    }
    console::attach_standard_streams();
    const bool taken = console::set_code_page(65001);
    check(taken && console::code_page() == 65001 && GetConsoleOutputCP() == 65001 && GetConsoleCP() == 65001,
          "page 65001 is taken, the console's pages with it");
    texts_in_the_window();
    shared_table();
    wide_characters_pasted();
    bytes_one_by_one();
    keys_byte_by_byte();
    key_events_byte_by_byte();
    pushed_bytes();
    entries();
    keys_waiting_as_the_page_changes();
    lines_through_the_stream();
    console::set_code_page(1252);
    std::fclose(results);
    return failures;
}
