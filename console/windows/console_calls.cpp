// The console calls on the real Windows console. Texts stay code page 1252:
// the A calls take them as they are, and the console's own code pages are
// set to 1252 for the run so that they show right whatever it had before.
#include "console/windows/console_calls.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace console::windows {

namespace {

constexpr UINT texts_code_page = 1252;
constexpr DWORD mode_flags = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;

HANDLE output_handle() { return GetStdHandle(STD_OUTPUT_HANDLE); }

HANDLE input_handle() { return GetStdHandle(STD_INPUT_HANDLE); }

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

bool is_character_press(const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
           record.Event.KeyEvent.uChar.AsciiChar != 0;
}

bool is_any_press(const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown;
}

// Takes records until one passes `wanted`; false when the console gives none.
template <typename Wanted>
bool take_record(INPUT_RECORD& record, Wanted wanted) {
    for (;;) {
        DWORD got = 0;
        if (!ReadConsoleInputA(input_handle(), &record, 1, &got) || got == 0) return false;
        if (wanted(record)) return true;
    }
}

// One byte of an input that is no console (a file, a pipe): what the key
// reads take there. -1 at its end.
int read_input_byte() {
    unsigned char byte = 0;
    DWORD got = 0;
    if (!ReadFile(input_handle(), &byte, 1, &got, nullptr) || got == 0) return -1;
    return byte;
}

// A byte waits in an input that is no console, or the input has ended.
bool input_byte_waiting() {
    HANDLE input = input_handle();
    if (GetFileType(input) != FILE_TYPE_PIPE) return true;  // a file: its bytes or its end are there
    DWORD available = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return true;  // the writer is gone
    return available > 0;
}

INPUT_RECORD to_input_record(const KeyRecord& key) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = key.key_down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = key.repeat_count;
    record.Event.KeyEvent.wVirtualKeyCode = key.virtual_key;
    record.Event.KeyEvent.wVirtualScanCode = key.scan_code;
    record.Event.KeyEvent.uChar.AsciiChar = static_cast<CHAR>(key.character);
    record.Event.KeyEvent.dwControlKeyState = key.control_state;
    return record;
}

// Ctrl+C, Ctrl+Break and closing the console end the program without its
// exit handlers: the console is put back here first, then the usual
// handling ends the process.
BOOL WINAPI put_back_on_signal(DWORD) {
    console_calls().put_back();
    return FALSE;
}

void put_back_at_exit() { console_calls().restore(); }

}  // namespace

ConsoleCalls::ConsoleCalls() {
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
    if (GetConsoleMode(input_handle(), &mode)) {
        found_console_input_ = true;
        found_input_mode_ = mode;
    }
    found_input_code_page_ = GetConsoleCP();
    found_output_code_page_ = GetConsoleOutputCP();
    std::atexit(put_back_at_exit);
    SetConsoleCtrlHandler(put_back_on_signal, TRUE);
}

// ---- Text attribute and cursor shape ----------------------------------------------

std::uint16_t ConsoleCalls::attribute() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return buffer_info(info) ? info.wAttributes : attribute_;
}

void ConsoleCalls::set_attribute(std::uint16_t attribute) {
    flush_text();
    attribute_ = attribute;
    SetConsoleTextAttribute(output_handle(), attribute);
}

void ConsoleCalls::set_cursor_info(std::uint32_t size, bool visible) {
    flush_text();
    const CONSOLE_CURSOR_INFO cursor{size, visible ? TRUE : FALSE};
    SetConsoleCursorInfo(output_handle(), &cursor);
}

// ---- The screen buffer ------------------------------------------------------------------

void ConsoleCalls::set_cursor_position(Coord position) {
    flush_text();
    SetConsoleCursorPosition(output_handle(), to_coord(position));
}

void ConsoleCalls::fill_characters(std::uint8_t character, std::int32_t length, Coord start) {
    if (length <= 0) return;
    DWORD written = 0;
    FillConsoleOutputCharacterA(output_handle(), static_cast<CHAR>(character), static_cast<DWORD>(length),
                                to_coord(start), &written);
}

void ConsoleCalls::fill_attributes(std::uint16_t attribute, std::int32_t length, Coord start) {
    if (length <= 0) return;
    DWORD written = 0;
    FillConsoleOutputAttribute(output_handle(), attribute, static_cast<DWORD>(length), to_coord(start), &written);
}

void ConsoleCalls::scroll(Rect source, const Rect* clip, Coord destination, Cell fill) {
    const SMALL_RECT from = to_small_rect(source);
    SMALL_RECT clip_rect{};
    if (clip != nullptr) clip_rect = to_small_rect(*clip);
    CHAR_INFO blank{};
    blank.Char.AsciiChar = static_cast<CHAR>(fill.character);
    blank.Attributes = fill.attribute;
    ScrollConsoleScreenBufferA(output_handle(), &from, clip != nullptr ? &clip_rect : nullptr, to_coord(destination),
                               &blank);
}

void ConsoleCalls::write_console(const char* text, std::size_t count) {
    flush_text();
    DWORD written = 0;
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
    if (!ReadConsoleOutputA(output_handle(), cells.data(), size, COORD{0, 0}, &region)) return false;
    for (std::size_t row = 0; row < height_of(inside); ++row) {
        Cell* to = out + (inside.top - area.top + row) * width + (inside.left - area.left);
        const CHAR_INFO* from = cells.data() + row * width_of(inside);
        for (std::size_t column = 0; column < width_of(inside); ++column, ++from)
            to[column] = {static_cast<std::uint8_t>(from->Char.AsciiChar), from->Attributes};
    }
    return true;
}

bool ConsoleCalls::write_cells(Rect area, const Cell* in) {
    const std::size_t width = width_of(area);
    Rect inside;
    if (!clip_to_buffer(area, screen_size(), inside)) return false;
    std::vector<CHAR_INFO> cells(width_of(inside) * height_of(inside));
    for (std::size_t row = 0; row < height_of(inside); ++row) {
        const Cell* from = in + (inside.top - area.top + row) * width + (inside.left - area.left);
        CHAR_INFO* to = cells.data() + row * width_of(inside);
        for (std::size_t column = 0; column < width_of(inside); ++column, ++from, ++to) {
            to->Char.AsciiChar = static_cast<CHAR>(from->character);
            to->Attributes = from->attribute;
        }
    }
    SMALL_RECT region = to_small_rect(inside);
    const COORD size{static_cast<SHORT>(width_of(inside)), static_cast<SHORT>(height_of(inside))};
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

// ---- The input queue ------------------------------------------------------------------
//
// Only presses that give a character are read as characters; the rest
// (releases, arrows, function keys, mouse and focus events) are passed over.

int ConsoleCalls::read_character() {
    flush_output();
    if (input_ended_) return -1;
    if (!input_is_console()) {
        const int byte = read_input_byte();
        input_ended_ = byte < 0;
        return byte;
    }
    INPUT_RECORD record;
    if (!take_record(record, is_character_press)) {
        input_ended_ = true;
        return -1;
    }
    return static_cast<unsigned char>(record.Event.KeyEvent.uChar.AsciiChar);
}

bool ConsoleCalls::read_any_press() {
    flush_output();
    if (input_ended_) return false;
    if (!input_is_console()) {
        input_ended_ = read_input_byte() < 0;
        return !input_ended_;
    }
    INPUT_RECORD record;
    if (!take_record(record, is_any_press)) {
        input_ended_ = true;
        return false;
    }
    return true;
}

// Looks at every waiting record and counts only presses with a character,
// so that a read_character after a true here never waits.
bool ConsoleCalls::key_press_waiting() {
    flush_output();
    if (input_ended_) return true;
    if (!input_is_console()) return input_byte_waiting();
    HANDLE input = input_handle();
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(input, &count) || count == 0) return false;
    std::vector<INPUT_RECORD> records(count);
    DWORD got = 0;
    if (!PeekConsoleInputA(input, records.data(), count, &got)) return false;
    return std::any_of(records.begin(), records.begin() + got, is_character_press);
}

bool ConsoleCalls::write_records(const KeyRecord* records, std::size_t count) {
    std::vector<INPUT_RECORD> converted(count);
    std::transform(records, records + count, converted.begin(), to_input_record);
    DWORD written = 0;
    return WriteConsoleInputA(input_handle(), converted.data(), static_cast<DWORD>(count), &written) != 0 &&
           written == count;
}

// ---- The standard streams -----------------------------------------------------------
//
// Through the C runtime's stdout and stdin in text mode: a line feed goes out
// as CR LF, a CR LF comes in as a line feed, and Ctrl+Z then Enter at the
// console ends the input. To a console the bytes show in its output code
// page, 1252 once the streams are attached; to a pipe or a file they go as
// they are.

bool ConsoleCalls::write_stream(const char* text, std::size_t count) {
    if (std::fwrite(text, 1, count, stdout) == count) return true;
    output_error_ = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    return false;
}

bool ConsoleCalls::flush_output() {
    if (std::fflush(stdout) == 0) return true;
    output_error_ = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    return false;
}

std::size_t ConsoleCalls::read_stream(char* buffer, std::size_t capacity) {
    flush_output();
    if (input_ended_ || capacity == 0) return 0;
    const int got = _read(0, buffer, static_cast<unsigned>(std::min<std::size_t>(capacity, 1u << 30)));
    if (got <= 0) {
        input_ended_ = true;
        return 0;
    }
    return static_cast<std::size_t>(got);
}

// ---- Input mode ---------------------------------------------------------------------

bool ConsoleCalls::input_is_console() {
    DWORD mode = 0;
    return GetConsoleMode(input_handle(), &mode) != 0;
}

std::uint32_t ConsoleCalls::input_mode() const {
    DWORD mode = 0;
    if (!GetConsoleMode(input_handle(), &mode)) return input_mode_;
    return mode & mode_flags;
}

// The console's other flags (insert mode, quick edit...) stay as they are.
void ConsoleCalls::set_input_mode(std::uint32_t mode) {
    input_mode_ = mode & mode_flags;
    HANDLE input = input_handle();
    DWORD current = 0;
    if (!GetConsoleMode(input, &current)) return;
    SetConsoleMode(input, (current & ~mode_flags) | (mode & mode_flags));
}

void ConsoleCalls::take_input() {
    if (code_pages_set_) return;
    SetConsoleCP(texts_code_page);
    SetConsoleOutputCP(texts_code_page);
    code_pages_set_ = true;
}

void ConsoleCalls::restore() {
    std::fflush(stdout);
    put_back();
}

void ConsoleCalls::put_back() {
    if (code_pages_set_) {
        SetConsoleCP(found_input_code_page_);
        SetConsoleOutputCP(found_output_code_page_);
    }
    if (found_console_output_) {
        SetConsoleTextAttribute(output_handle(), found_attribute_);
        const CONSOLE_CURSOR_INFO cursor{found_cursor_size_, found_cursor_visible_ ? TRUE : FALSE};
        SetConsoleCursorInfo(output_handle(), &cursor);
    }
    if (found_console_input_) SetConsoleMode(input_handle(), found_input_mode_);
}

// Another program gets the console as it was found; the library's own
// attribute, input mode and code pages come back afterwards.
void ConsoleCalls::give_back_terminal() {
    attribute_ = attribute();
    input_mode_ = input_mode();
    const bool code_pages_were_set = code_pages_set_;
    restore();
    code_pages_set_ = code_pages_were_set;
}

void ConsoleCalls::take_back_terminal() {
    if (code_pages_set_) {
        code_pages_set_ = false;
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
