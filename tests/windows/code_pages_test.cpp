// SPDX-License-Identifier: MIT
// The code page tables (tests/console/code_pages) on a real console, Wine's,
// started by launch.exe: bytes written in each page are read back with the
// console's wide-character read, so that the characters are compared, not
// the bytes; from_utf8 gives what the stand-in's build gives; refused pages
// change nothing; keys the console holds as characters are read as the
// page's bytes. A check that holds is "ok"; one that fails where the table
// names a departure of Wine's console is "known"; any other failure is
// "FAIL". The exit status is the number of failures.
#include "console/console.hpp"
#include "tests/console/code_pages/code_pages_table.hpp"
#include "tests/support/code_page_tables.hpp"
#include "tests/windows/classic_console.hpp"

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

std::string hex(const std::u32string& text) {
    std::string out;
    char one[16];
    for (char32_t c : text) {
        std::snprintf(one, sizeof one, "U+%04X ", static_cast<unsigned>(c));
        out += one;
    }
    return out;
}

void blank_first_rows() {
    DWORD written = 0;
    FillConsoleOutputCharacterW(output(), L' ', 80 * 10, COORD{0, 0}, &written);
    FillConsoleOutputAttribute(output(), 15, 80 * 10, COORD{0, 0}, &written);
}

// The characters the console holds in `count` cells from (column, row).
std::u32string read_characters(int column, int row, std::size_t count) {
    std::vector<wchar_t> wide(count);
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output(), wide.data(), static_cast<DWORD>(count),
                                COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)}, &read);
    std::u32string characters;
    for (DWORD k = 0; k < read; ++k) characters += static_cast<char32_t>(wide[k]);
    return characters;
}

void bytes_show_as_the_table_says() {
    for (const code_page_examples::Shown& row : code_page_examples::shown_table()) {
        blank_first_rows();
        console::set_code_page(row.page);
        console::move_cursor(1, 1);
        console::put_string(row.bytes.c_str());
        const std::u32string wanted = code_page_examples::code_points(row.shows);
        const std::u32string held = read_characters(0, 0, wanted.size());
        const std::string name = "shown: " + row.name;
        if (held == wanted && !row.wine_departure.empty()) {
            std::fprintf(results, "note %s: holds, though listed as departing (%s)\n", name.c_str(),
                         row.wine_departure.c_str());
        } else if (held != wanted && !row.wine_departure.empty() &&
                   held == code_page_examples::code_points(row.on_wine)) {
            std::fprintf(results, "known %s: %s\n", name.c_str(), row.wine_departure.c_str());
        } else {
            check(held == wanted, name, held == wanted ? "" : "holds " + hex(held) + "wanted " + hex(wanted));
        }
    }
}

// Bytes 0xA0 on are pasted as cells and read back as characters; the
// bytes page 1252 leaves unassigned are left out (see the table's row).
void every_high_byte_shows_as_the_published_table_says() {
    for (std::uint32_t page : {437u, 850u, 1252u}) {
        blank_first_rows();
        console::set_code_page(page);
        std::vector<unsigned char> cells;
        for (int byte = 0x80; byte < 0x100; ++byte) cells.insert(cells.end(), {static_cast<unsigned char>(byte), 15});
        console::paste_screen_area(1, 1, 32, 4, cells.data());
        const std::u32string held = read_characters(0, 0, 4 * 80);  // the rows read on, 80 cells each
        int wrong = 0;
        std::string first_wrong;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char32_t wanted = test_support::page_character(page, static_cast<unsigned char>(byte));
            if (wanted == test_support::unassigned) continue;
            const std::size_t at =
                static_cast<std::size_t>(byte - 0x80) / 32 * 80 + static_cast<std::size_t>(byte % 32);
            const char32_t got = at < held.size() ? held[at] : 0;
            if (got != wanted && wrong++ == 0)
                first_wrong = "byte " + hex_bytes(std::string(1, static_cast<char>(byte))) + "holds " +
                              hex(std::u32string(1, got)) + "wanted " + hex(std::u32string(1, wanted));
        }
        check(wrong == 0, "every byte from 0x80 on shows as the table of page " + std::to_string(page) + " says",
              first_wrong);
    }
}

void from_utf8_gives_the_same_bytes() {
    int wrong = 0;
    std::string first_wrong;
    std::vector<code_page_examples::Converted> cases = code_page_examples::from_utf8_table();
    const std::vector<code_page_examples::Converted> every = code_page_examples::every_character();
    cases.insert(cases.end(), every.begin(), every.end());
    for (const code_page_examples::Converted& c : cases) {
        console::set_code_page(c.page);
        const std::string got = console::from_utf8(c.text);
        if (got != c.bytes && wrong++ == 0)
            first_wrong = c.name + ": gives " + hex_bytes(got) + "wanted " + hex_bytes(c.bytes);
    }
    check(wrong == 0, "from_utf8 over " + std::to_string(cases.size()) + " cases",
          wrong == 0 ? "" : std::to_string(wrong) + " wrong, first " + first_wrong);
}

// The table's refused pages but UTF-8, which the Windows console takes.
std::vector<std::uint32_t> pages_refused_here() {
    std::vector<std::uint32_t> pages;
    for (std::uint32_t page : code_page_examples::refused_pages)
        if (page != 65001) pages.push_back(page);
    return pages;
}

void refused_pages_change_nothing() {
    for (std::uint32_t start : {437u, 1252u}) {
        console::set_code_page(start);
        for (std::uint32_t page : pages_refused_here()) {
            const bool taken = console::set_code_page(page);
            check(!taken && console::code_page() == start && GetConsoleOutputCP() == start && GetConsoleCP() == start,
                  "page " + std::to_string(page) + " is refused in page " + std::to_string(start),
                  "taken " + std::to_string(taken) + ", now " + std::to_string(console::code_page()) + ", console " +
                      std::to_string(GetConsoleOutputCP()) + " " + std::to_string(GetConsoleCP()));
        }
    }
}

// The single-byte pages a POSIX system converts too (glibc's iconv, under
// names such as ISO-8859-1 and KOI8-R), and whether the library takes each
// on Windows: the ISO 8859 pages Windows has a table for, but Arabic's,
// whose vowel signs join the letter before them; KOI8-R and -U, US-ASCII, the two Mac
// pages; and 858, 850 with the euro sign, which the Windows console takes
// and Wine's refuses (wine-differences.txt). 28600, 28601 and 28604 (Nordic,
// Thai, Celtic) are pages Windows has no table for.
void pages_both_systems_convert() {
    struct Page {
        std::uint32_t number;
        bool taken;
        bool wine_refuses;
    };
    const Page pages[] = {{28591, true, false},  {28592, true, false},  {28593, true, false},  {28594, true, false},
                          {28595, true, false},  {28596, false, false}, {28597, true, false},  {28598, true, false},
                          {28599, true, false},  {28600, false, false}, {28601, false, false}, {28603, true, false},
                          {28604, false, false}, {28605, true, false},  {20866, true, false},  {21866, true, false},
                          {20127, true, false},  {10000, true, false},  {10029, true, false},  {858, true, true}};
    for (const Page& page : pages) {
        console::set_code_page(1252);
        const bool taken = console::set_code_page(page.number);
        const std::uint32_t now = taken ? page.number : 1252;
        const bool follows = console::code_page() == now && GetConsoleOutputCP() == now && GetConsoleCP() == now;
        const std::string what = "page " + std::to_string(page.number) + (page.taken ? " is taken" : " is refused");
        if (page.wine_refuses && !taken && follows) {
            std::fprintf(results, "known %s: Wine's console refuses it\n", what.c_str());
            continue;
        }
        check(taken == page.taken && follows, what,
              "taken " + std::to_string(taken) + ", now " + std::to_string(console::code_page()) + ", console " +
                  std::to_string(GetConsoleOutputCP()) + " " + std::to_string(GetConsoleCP()));
    }
    console::set_code_page(1252);
}

// A key the console holds as a character (as typed, whatever the keyboard)
// is read as its byte in the page of the moment it is read, '?' where the
// page lacks it, never a nearest byte (a box corner as '+', a smiling face
// as the control byte whose glyph it is in page 437); so a key still
// waiting when the page changes is read in the new page.
void keys_are_read_in_the_page() {
    struct Key {
        std::uint32_t typed_in;
        std::uint32_t read_in;
        wchar_t character;
        int byte;
        int console_byte;  // what the console gives instead, or -1
    };
    const Key keys[] = {
        {437, 437, L'\u00E9', 0x82, -1},  {1252, 1252, L'\u00E9', 0xE9, -1}, {850, 850, L'\u00E3', 0xC6, -1},
        {437, 437, L'\u2554', 0xC9, -1},  {1252, 1252, L'\u20AC', 0x80, -1}, {437, 437, L'\u0416', '?', -1},
        {1252, 437, L'\u00E9', 0x82, -1}, {437, 1252, L'\u00E9', 0xE9, -1},  {437, 1252, L'\u2554', '?', -1},
        {1252, 437, L'\u2554', 0xC9, -1}, {1252, 437, L'\u263A', '?', -1},   {437, 437, L'\u263A', '?', -1}};
    for (const Key& key : keys) {
        FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
        console::set_code_page(key.typed_in);
        INPUT_RECORD records[2] = {};
        for (int k = 0; k < 2; ++k) {
            records[k].EventType = KEY_EVENT;
            records[k].Event.KeyEvent.bKeyDown = k == 0;
            records[k].Event.KeyEvent.wRepeatCount = 1;
            records[k].Event.KeyEvent.uChar.UnicodeChar = key.character;
        }
        DWORD written = 0;
        WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), records, 2, &written);
        console::set_code_page(key.read_in);
        const int read = console::read_key();
        const std::string what = "key U+" + hex(std::u32string(1, key.character)).substr(2) + "typed in page " +
                                 std::to_string(key.typed_in) + ", read in page " + std::to_string(key.read_in);
        if (read != key.byte && read == key.console_byte) {
            std::fprintf(results, "known %s: the console gives its nearest byte, %d\n", what.c_str(), read);
            continue;
        }
        check(read == key.byte, what, "read " + std::to_string(read) + ", wanted " + std::to_string(key.byte));
    }
}

// ---- Both standard streams piped -------------------------------------------------
//
// A program started with both its streams piped, with no console at all or
// with one that no stream reaches, or whose console goes away once it has
// attached (FreeConsole). It asks for one page and writes what it got to its
// piped output: taken or refused, the page it reports, the console's two
// pages as the console reports them (0 where there is none), then an e with
// an acute accent and a double frame's top-left corner through from_utf8,
// so that the bytes show which page the texts are converted in.
// Usage (the child): code_pages_windows_test - HOW PAGE

int piped_child(const char* how, const char* page) {
    console::attach_standard_streams();
    if (std::string(how) == "console-freed") FreeConsole();
    const bool taken = console::set_code_page(static_cast<std::uint32_t>(std::stoul(page)));
    std::cout << (taken ? "taken " : "refused ") << console::code_page() << " console " << GetConsoleCP() << ' '
              << GetConsoleOutputCP() << ' ' << console::from_utf8("\u00E9\u2554") << std::endl;
    return 0;
}

// One run of the child with a pipe for each stream (nothing ever written to
// its input); what it wrote, or why it could not run.
std::string run_piped(const char* self, const char* how, std::uint32_t page) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE output_read = nullptr, output_write = nullptr, input_read = nullptr, input_write = nullptr;
    if (!CreatePipe(&output_read, &output_write, &inherited, 0) ||
        !CreatePipe(&input_read, &input_write, &inherited, 0))
        return "no pipes";
    SetHandleInformation(output_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(input_write, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_read;
    startup.hStdOutput = output_write;
    startup.hStdError = output_write;
    std::string command = std::string("\"") + self + "\" - " + how + " " + std::to_string(page);
    const DWORD flags = std::string(how) == "no-console" ? DETACHED_PROCESS : CREATE_NO_WINDOW;
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup, &process);
    CloseHandle(output_write);
    CloseHandle(input_read);
    std::string written;
    char chunk[256];
    DWORD got = 0;
    while (started && ReadFile(output_read, chunk, sizeof chunk, &got, nullptr) && got > 0) written.append(chunk, got);
    CloseHandle(output_read);
    CloseHandle(input_write);
    if (!started) return "cannot start the child";
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return written;
}

std::string printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes)
        out += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c))
                                     : "\\x" + hex_bytes(std::string(1, static_cast<char>(c))).substr(0, 2);
    return out;
}

// With no console the page is the library's alone: taken, reported, and
// the texts converted in it; a page the system lacks is still refused.
// With a console the console's pages follow; one that is gone refuses
// every change, and the page stays what it was.
void pages_with_both_streams_piped(const char* self) {
    struct Piped {
        const char* how;
        std::uint32_t page;
        std::string written;  // by hand: e-acute then the corner, in the page reported
    };
    std::vector<Piped> rows = {
        {"no-console", 437, "taken 437 console 0 0 \x82\xC9\r\n"},
        {"no-console", 850, "taken 850 console 0 0 \x82\xC9\r\n"},
        {"no-console", 1252, "taken 1252 console 0 0 \xE9?\r\n"},
        {"no-console", 866, "taken 866 console 0 0 ?\xC9\r\n"},
        {"console", 437, "taken 437 console 437 437 \x82\xC9\r\n"},
        {"console", 850, "taken 850 console 850 850 \x82\xC9\r\n"},
        {"console-freed", 437, "refused 1252 console 0 0 \xE9?\r\n"},
        {"console-freed", 850, "refused 1252 console 0 0 \xE9?\r\n"},
    };
    for (std::uint32_t page : pages_refused_here())
        rows.push_back({"no-console", page, "refused 1252 console 0 0 \xE9?\r\n"});
    // UTF-8 with no console: taken and reported (what from_utf8 gives in it
    // is the stand-in's tests' to say).
    rows.push_back({"no-console", 65001, "taken 65001 console 0 0 "});
    rows.push_back({"console", 65001, "taken 65001 console 65001 65001 "});
    for (const Piped& row : rows) {
        std::string written = run_piped(self, row.how, row.page);
        if (row.page == 65001) written = written.substr(0, row.written.size());
        check(written == row.written,
              std::string("both streams piped, ") + row.how + ", page " + std::to_string(row.page),
              written == row.written ? "" : "wrote " + printable(written) + ", wanted " + printable(row.written));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "-") return piped_child(argv[2], argv[3]);
    results = argc >= 2 ? std::fopen(argv[1], "w") : nullptr;
    if (results == nullptr) return 100;
    if (!classic_console::make_tall_buffer()) {
        std::fprintf(results, "FAIL the console takes no 80 x 50 buffer under an 80 x 25 window\n");
        return 1;
    }
    console::attach_standard_streams();
    check(console::code_page() == 1252 && GetConsoleOutputCP() == 1252, "a program starts in page 1252");
    const bool taken = console::set_code_page(437);
    check(taken && GetConsoleOutputCP() == 437 && GetConsoleCP() == 437, "page 437 is the console's own pages once set",
          std::to_string(GetConsoleOutputCP()) + " " + std::to_string(GetConsoleCP()));
    bytes_show_as_the_table_says();
    every_high_byte_shows_as_the_published_table_says();
    from_utf8_gives_the_same_bytes();
    refused_pages_change_nothing();
    pages_both_systems_convert();
    keys_are_read_in_the_page();
    console::set_code_page(1252);
    pages_with_both_streams_piped(argv[0]);
    std::fclose(results);
    return failures;
}
