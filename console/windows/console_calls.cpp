// SPDX-License-Identifier: MIT
// The console calls on the real Windows console. Texts are bytes of the
// library's code page (1252 unless the program chose another): the A calls
// take them as they are, and the console's own code pages are set to that
// page for the run so that they show right whatever it had before. In
// UTF-8 the wide calls take them instead, converted here, and cells are
// read and written as the console's UTF-16 units.
#include "console/windows/console_calls.hpp"

#include "console/windows/handles.hpp"
#include "console/windows/wide_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <iostream>
#include <optional>
#include <vector>

namespace console::windows {

namespace {

// Flags of newer consoles, named here for headers that lack them.
#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#ifndef DISABLE_NEWLINE_AUTO_RETURN
#define DISABLE_NEWLINE_AUTO_RETURN 0x0008
#endif
#ifndef ENABLE_AUTO_POSITION
#define ENABLE_AUTO_POSITION 0x0100
#endif

// The user's own choices for the console's line editing and selection,
// kept as found: they change nothing of what a read receives.
constexpr DWORD editing_preferences =
    ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS | ENABLE_AUTO_POSITION;

// The output the library writes for: control bytes act as a console's
// processed output does (never as escape sequences, which text such as a
// stored login must not be able to send), and a write in the last column
// wraps at once, with the cursor at the next row's start.
DWORD library_output_mode(DWORD found) {
    return (found | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT) &
           ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN);
}

// How long the control handler waits for a call of the program that is
// changing the console: one blocked for good (an output held by a
// selection in the window) must not keep Ctrl+C from ending the program.
constexpr std::chrono::seconds longest_wait_for_a_call{2};

// The console takes coordinates as 16-bit values: one beyond them is held at
// the nearest end rather than wrapped round onto the buffer.
SHORT to_short(std::int32_t value) { return static_cast<SHORT>(std::clamp<std::int32_t>(value, -32768, 32767)); }

COORD to_coord(Coord position) { return {to_short(position.column), to_short(position.row)}; }

SMALL_RECT to_small_rect(Rect rect) {
    return {to_short(rect.left), to_short(rect.top), to_short(rect.right), to_short(rect.bottom)};
}

bool buffer_info(CONSOLE_SCREEN_BUFFER_INFO& info) { return GetConsoleScreenBufferInfo(output_handle(), &info) != 0; }

// Text the program wrote through std::cout reaches the console before any
// change of colour or cursor made after it.
void flush_text() { std::cout.flush(); }

// The part of `area` inside a buffer of `size`; false when there is none.
bool clip_to_buffer(Rect area, Coord size, Rect& inside) {
    inside = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, size.column - 1),
              std::min(area.bottom, size.row - 1)};
    return inside.left <= inside.right && inside.top <= inside.bottom;
}

std::size_t width_of(Rect area) { return static_cast<std::size_t>(std::int64_t{area.right} - area.left + 1); }

std::size_t height_of(Rect area) { return static_cast<std::size_t>(std::int64_t{area.bottom} - area.top + 1); }

// Ctrl+C, Ctrl+Break, closing the console, logging off: each ends the
// program here, on the thread the console starts for the event, once the
// console is put back. A line read the event cut short meanwhile waits to be
// made again (console_input.cpp), so the program never takes it for the end
// of its input and ends by itself with status 0.
BOOL WINAPI end_on_control_event(DWORD) {
    console_calls().end_by_control_event();
    return FALSE;  // not ended after all: the usual handling ends the process
}

void put_back_at_exit() { console_calls().restore(); }

// A byte of UTF-8 is a character alone where it is ASCII.
std::optional<code_pages::ByteCharacters> utf8_characters() {
    if (!IsValidCodePage(utf8_page)) return std::nullopt;
    code_pages::ByteCharacters characters;
    for (int c = 0; c < 256; ++c) characters[c] = c < 0x80 ? static_cast<char32_t>(c) : code_pages::no_character;
    return characters;
}

// What each byte of `page` is, from the system's own tables; nothing for a
// page it does not know, one of several bytes a character, or one that
// does not fit a console (code_pages::fits_a_console). The symbolic pages
// (the ANSI, OEM and Mac pages of the moment, 0 to 3) are no pages.
std::optional<code_pages::ByteCharacters> page_characters(std::uint32_t page) {
    if (page == utf8_page) return utf8_characters();
    CPINFO info{};
    if (page <= 3 || !IsValidCodePage(page) || !GetCPInfo(page, &info) || info.MaxCharSize != 1) return std::nullopt;
    code_pages::ByteCharacters characters;
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        wchar_t wide[2] = {};
        const int got = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2);
        characters[c] = got == 1 ? code_pages::counted_character(wide[0]) : code_pages::no_character;
    }
    if (!code_pages::fits_a_console(characters)) return std::nullopt;
    return characters;
}

code_pages::CodePage first_code_page() {
    std::optional<code_pages::ByteCharacters> characters = page_characters(code_pages::first_page);
    return code_pages::make_code_page(code_pages::first_page, characters ? *characters : code_pages::ByteCharacters{});
}

}  // namespace

ConsoleCalls::ConsoleCalls() : page_(first_code_page()) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (buffer_info(info)) {
        found_console_output_ = true;
        found_attribute_ = info.wAttributes;
        attribute_ = info.wAttributes;
        CONSOLE_CURSOR_INFO cursor;
        if (GetConsoleCursorInfo(output_handle(), &cursor)) {
            found_cursor_size_ = cursor.dwSize;
            found_cursor_visible_ = cursor.bVisible != 0;
        }
    }
    DWORD mode = 0;
    if (GetConsoleMode(output_handle(), &mode)) {
        found_output_mode_known_ = true;
        found_output_mode_ = mode;
    }
    if (GetConsoleMode(input_handle(), &mode)) {
        found_console_input_ = true;
        found_input_mode_ = mode;
    }
    found_input_code_page_ = GetConsoleCP();
    found_output_code_page_ = GetConsoleOutputCP();
    std::atexit(put_back_at_exit);
    SetConsoleCtrlHandler(end_on_control_event, TRUE);
}

// ---- Text attribute and cursor shape ----------------------------------------------

std::uint16_t ConsoleCalls::attribute() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return buffer_info(info) ? info.wAttributes : attribute_;
}

void ConsoleCalls::set_attribute(std::uint16_t attribute) {
    const std::lock_guard hold(changing_);
    flush_text();
    attribute_ = attribute;
    SetConsoleTextAttribute(output_handle(), attribute);
}

void ConsoleCalls::set_cursor_info(std::uint32_t size, bool visible) {
    const std::lock_guard hold(changing_);
    flush_text();
    const CONSOLE_CURSOR_INFO cursor{size, visible ? TRUE : FALSE};
    SetConsoleCursorInfo(output_handle(), &cursor);
}

// ---- The screen buffer ------------------------------------------------------------------

void ConsoleCalls::set_cursor_position(Coord position) {
    const std::lock_guard hold(changing_);
    flush_text();
    SetConsoleCursorPosition(output_handle(), to_coord(position));
}

void ConsoleCalls::fill_characters(std::uint8_t character, std::int32_t length, Coord start) {
    const std::lock_guard hold(changing_);
    if (length <= 0) return;
    DWORD written = 0;
    FillConsoleOutputCharacterA(output_handle(), static_cast<CHAR>(character), static_cast<DWORD>(length),
                                to_coord(start), &written);
}

void ConsoleCalls::fill_attributes(std::uint16_t attribute, std::int32_t length, Coord start) {
    const std::lock_guard hold(changing_);
    if (length <= 0) return;
    DWORD written = 0;
    FillConsoleOutputAttribute(output_handle(), attribute, static_cast<DWORD>(length), to_coord(start), &written);
}

void ConsoleCalls::scroll(Rect source, const Rect* clip, Coord destination, Cell fill) {
    const std::lock_guard hold(changing_);
    const SMALL_RECT from = to_small_rect(source);
    SMALL_RECT clip_rect{};
    if (clip != nullptr) clip_rect = to_small_rect(*clip);
    CHAR_INFO blank{};
    blank.Attributes = fill.attribute;
    if (in_utf8()) {
        blank.Char.UnicodeChar = static_cast<WCHAR>(fill.character);
        ScrollConsoleScreenBufferW(output_handle(), &from, clip != nullptr ? &clip_rect : nullptr,
                                   to_coord(destination), &blank);
        return;
    }
    blank.Char.AsciiChar = static_cast<CHAR>(fill.character);
    ScrollConsoleScreenBufferA(output_handle(), &from, clip != nullptr ? &clip_rect : nullptr, to_coord(destination),
                               &blank);
}

// In UTF-8 a character whose bytes come in two writes (put_char byte by
// byte) is written whole with the second: the console's byte call would
// show each part as an ill-formed one.
void ConsoleCalls::write_console(const char* text, std::size_t count) {
    const std::lock_guard hold(changing_);
    flush_text();
    DWORD written = 0;
    if (in_utf8()) {
        const std::wstring wide = whole_characters(window_unfinished_, text, count);
        if (!wide.empty())
            WriteConsoleW(output_handle(), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    WriteConsoleA(output_handle(), text, static_cast<DWORD>(count), &written, nullptr);
}

bool ConsoleCalls::read_cells(Rect area, Cell* out) {
    const std::size_t width = width_of(area);
    std::fill_n(out, width * height_of(area), Cell{});
    Rect inside;
    if (!clip_to_buffer(area, screen_size(), inside)) return false;
    std::vector<CHAR_INFO> cells(width_of(inside) * height_of(inside));
    SMALL_RECT region = to_small_rect(inside);
    const COORD size{static_cast<SHORT>(width_of(inside)), static_cast<SHORT>(height_of(inside))};
    const bool wide = in_utf8();
    const BOOL read = wide ? ReadConsoleOutputW(output_handle(), cells.data(), size, COORD{0, 0}, &region)
                           : ReadConsoleOutputA(output_handle(), cells.data(), size, COORD{0, 0}, &region);
    if (!read) return false;
    for (std::size_t row = 0; row < height_of(inside); ++row) {
        Cell* to = out + (inside.top - area.top + row) * width + (inside.left - area.left);
        const CHAR_INFO* from = cells.data() + row * width_of(inside);
        for (std::size_t column = 0; column < width_of(inside); ++column, ++from) {
            const std::uint32_t character =
                wide ? std::uint32_t{from->Char.UnicodeChar} : static_cast<std::uint8_t>(from->Char.AsciiChar);
            to[column] = {character, from->Attributes};
        }
    }
    return true;
}

bool ConsoleCalls::write_cells(Rect area, const Cell* in) {
    const std::lock_guard hold(changing_);
    const std::size_t width = width_of(area);
    Rect inside;
    if (!clip_to_buffer(area, screen_size(), inside)) return false;
    std::vector<CHAR_INFO> cells(width_of(inside) * height_of(inside));
    for (std::size_t row = 0; row < height_of(inside); ++row) {
        const Cell* from = in + (inside.top - area.top + row) * width + (inside.left - area.left);
        CHAR_INFO* to = cells.data() + row * width_of(inside);
        for (std::size_t column = 0; column < width_of(inside); ++column, ++from, ++to) {
            if (in_utf8())
                to->Char.UnicodeChar = static_cast<WCHAR>(from->character);
            else
                to->Char.AsciiChar = static_cast<CHAR>(from->character);
            to->Attributes = from->attribute;
        }
    }
    SMALL_RECT region = to_small_rect(inside);
    const COORD size{static_cast<SHORT>(width_of(inside)), static_cast<SHORT>(height_of(inside))};
    if (in_utf8()) return WriteConsoleOutputW(output_handle(), cells.data(), size, COORD{0, 0}, &region) != 0;
    return WriteConsoleOutputA(output_handle(), cells.data(), size, COORD{0, 0}, &region) != 0;
}

Coord ConsoleCalls::screen_size() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!buffer_info(info)) return {0, 0};
    return {info.dwSize.X, info.dwSize.Y};
}

Coord ConsoleCalls::visible_size() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!buffer_info(info)) return {0, 0};
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

// ---- The standard output ---------------------------------------------------------
//
// Through the C runtime's stdout in text mode: a line feed goes out as CR LF.
// To a console the bytes show in its output code page, the library's once
// the streams are attached; to a pipe or a file they go as they are.

bool ConsoleCalls::write_stream(const char* text, std::size_t count) {
    const std::lock_guard hold(changing_);
    DWORD mode = 0;
    if (in_utf8() && GetConsoleMode(output_handle(), &mode)) return write_stream_to_console(text, count);
    if (std::fwrite(text, 1, count, stdout) == count) return true;
    output_error_ = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    return false;
}

// In UTF-8 at a console the stream's text goes by the wide call too, once
// what the C runtime holds (a printf of the program's) is written: the
// runtime hands the console its bytes a buffer at a time, and a character
// across two buffers would show as two ill-formed parts. A line feed goes
// as it is; the console's processed output starts the next row with it.
bool ConsoleCalls::write_stream_to_console(const char* text, std::size_t count) {
    std::fflush(stdout);
    const std::wstring wide = whole_characters(stream_unfinished_, text, count);
    DWORD written = 0;
    if (wide.empty() || WriteConsoleW(output_handle(), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
        return true;
    output_error_ = EIO;
    return false;
}

bool ConsoleCalls::flush_output() {
    const std::lock_guard hold(changing_);
    if (std::fflush(stdout) == 0) return true;
    output_error_ = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    return false;
}

// ---- Modes ------------------------------------------------------------------------

bool ConsoleCalls::input_is_console() {
    DWORD mode = 0;
    return GetConsoleMode(input_handle(), &mode) != 0;
}

std::uint32_t ConsoleCalls::input_mode() const {
    DWORD mode = 0;
    if (!GetConsoleMode(input_handle(), &mode)) return input_mode_;
    return mode & mode_flags;
}

// The mode is exactly the flags asked for: no mouse, window or escape
// sequence input that a parent left on, so that mode 0 hands over each
// key's character and nothing else. Only the editing preferences stay.
std::uint32_t ConsoleCalls::library_input_mode(std::uint32_t mode) const {
    return (mode & mode_flags) | (found_input_mode_ & editing_preferences);
}

void ConsoleCalls::set_input_mode(std::uint32_t mode) {
    const std::lock_guard hold(changing_);
    input_mode_ = mode & mode_flags;
    HANDLE input = input_handle();
    DWORD current = 0;
    if (!GetConsoleMode(input, &current)) return;
    SetConsoleMode(input, library_input_mode(mode));
}

void ConsoleCalls::set_library_modes() {
    if (found_output_mode_known_) SetConsoleMode(output_handle(), library_output_mode(found_output_mode_));
    set_input_mode(input_mode_);
}

// From here to the exit the console is the library's: its code page and
// the modes it writes and reads with. A process with no console (both
// streams piped, started detached) has no pages to set: the calls fail,
// and the library's page stays its own, the one its texts are in.
void ConsoleCalls::take_input() {
    const std::lock_guard hold(changing_);
    if (console_taken_) return;
    console_pages_set_ = set_console_code_pages(page_.number);
    set_library_modes();
    console_taken_ = true;
}

bool ConsoleCalls::set_console_code_pages(std::uint32_t page) {
    const UINT output_before = GetConsoleOutputCP();
    if (!SetConsoleOutputCP(page)) return false;
    if (SetConsoleCP(page)) return true;
    SetConsoleOutputCP(output_before);
    return false;
}

// What std::cout holds goes out first, in the page it was written in: the
// console converts the bytes it is given by its page at that moment.
bool ConsoleCalls::set_code_page(std::uint32_t page) {
    const std::lock_guard hold(changing_);
    if (page == page_.number) return true;
    std::optional<code_pages::ByteCharacters> characters = page_characters(page);
    if (!characters) return false;
    flush_text();
    if (console_pages_set_ && !set_console_code_pages(page)) return false;
    page_ = code_pages::make_code_page(page, *characters);
    // The start of a character written or read in part belongs to the
    // page it was in.
    window_unfinished_ = {};
    stream_unfinished_ = {};
    SecureZeroMemory(rest_, sizeof rest_);
    rest_size_ = 0;
    rest_taken_ = 0;
    return true;
}

void ConsoleCalls::restore() {
    const std::lock_guard hold(changing_);
    std::fflush(stdout);
    put_back();
}

void ConsoleCalls::put_back() {
    if (console_pages_set_) {
        SetConsoleCP(found_input_code_page_);
        SetConsoleOutputCP(found_output_code_page_);
    }
    if (console_taken_ && found_output_mode_known_) SetConsoleMode(output_handle(), found_output_mode_);
    if (found_console_output_) {
        SetConsoleTextAttribute(output_handle(), found_attribute_);
        const CONSOLE_CURSOR_INFO cursor{found_cursor_size_, found_cursor_visible_ ? TRUE : FALSE};
        SetConsoleCursorInfo(output_handle(), &cursor);
    }
    if (found_console_input_) SetConsoleMode(input_handle(), found_input_mode_);
}

// The hold is kept to the end, so that no call of the program's own starts
// again. Whether or not the wait ends with it, the console is put back: a
// call still holding it after the wait is blocked for good.
void ConsoleCalls::end_by_control_event() {
    const bool held = changing_.try_lock_for(longest_wait_for_a_call);
    put_back();
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    if (held) changing_.unlock();
}

// Another program gets the console as it was found; the library's own
// attribute, modes and code pages come back afterwards.
void ConsoleCalls::give_back_terminal() {
    const std::lock_guard hold(changing_);
    attribute_ = attribute();
    input_mode_ = input_mode();
    restore();
}

void ConsoleCalls::take_back_terminal() {
    const std::lock_guard hold(changing_);
    if (console_taken_) {
        console_taken_ = false;
        take_input();
    }
    set_attribute(attribute_);
    set_input_mode(input_mode_);
}

ConsoleCalls& console_calls() {
    static ConsoleCalls& calls = *new ConsoleCalls;  // never destroyed: the exit handler uses it
    return calls;
}

void wipe(void* memory, std::size_t count) {
    if (memory != nullptr && count > 0) SecureZeroMemory(memory, count);
}

}  // namespace console::windows
