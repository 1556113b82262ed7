// SPDX-License-Identifier: MIT
// The console's input on Windows: key records taken one by one for the key
// reads and hidden entries, the console's own line editing for visible
// lines, and the bytes of a file or a pipe as they are, CR LF one line end.
// Records are read with the wide calls and each character taken to the
// library's page here: the byte calls read every key beyond ASCII as 0 in
// UTF-8, and in the other pages give the nearest byte (a box corner as
// '+') for a character the page lacks, where '?' says it is not there.
#include "console/windows/console_calls.hpp"
#include "console/windows/handles.hpp"
#include "console/windows/wide_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace console::windows {

namespace {

constexpr char enter_key = '\r';
constexpr char backspace_key = '\b';
constexpr char escape_key = 27;
constexpr char end_of_input_key = 0x1A;  // Ctrl+Z, at the console only

// A key record that gives a character: a press of a key that has one, or
// the release of Alt that ends a character entered on the numeric keypad
// (the console gives it there, not on a press). Releases of other keys
// carry their character too, and are passed over.
bool gives_character(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT) return false;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (key.uChar.UnicodeChar == 0) return false;
    return key.bKeyDown || key.wVirtualKeyCode == VK_MENU;
}

// Shift, Ctrl, Alt, the Windows keys and the lock keys come down on their
// own before the key they go with. A pause that took one of them as its key
// would end before that key arrived: Ctrl+C typed at it would reach the
// console once its processed input was back on, and end the program.
bool is_modifier(WORD virtual_key) {
    switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
    }
}

bool is_any_press(const INPUT_RECORD& record) {
    if (gives_character(record)) return true;
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
           !is_modifier(record.Event.KeyEvent.wVirtualKeyCode);
}

// A record read as a key event: a press of any key, Shift alone too, or
// the release of Alt that carries a character entered on the numeric
// keypad.
bool is_key_event(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT) return false;
    return record.Event.KeyEvent.bKeyDown || gives_character(record);
}

// Presses a record holds: a held key's presses that the console gathered
// into one record are counted in it.
std::uint16_t presses_in(const INPUT_RECORD& record) {
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    return key.bKeyDown ? std::max<std::uint16_t>(key.wRepeatCount, 1) : 1;
}

// The errno of a read the system refused, for last_input_error; 0 where
// the refusal is only the input's end (the writer of a pipe gone).
int read_error_of(DWORD code) {
    switch (code) {
    case ERROR_BROKEN_PIPE:
    case ERROR_HANDLE_EOF:
    case ERROR_NO_DATA: return 0;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_ACCESS_DENIED: return EACCES;
    default: return EIO;
    }
}

// Reads records until one is `wanted`, passing over the others; false,
// with the reason in `error`, when the console cannot be read.
bool next_record(INPUT_RECORD& record, bool (*wanted)(const INPUT_RECORD&), int& error) {
    for (;;) {
        DWORD got = 0;
        if (!ReadConsoleInputW(input_handle(), &record, 1, &got)) {
            error = read_error_of(GetLastError());
            return false;
        }
        if (got == 1 && wanted(record)) return true;
    }
}

// One byte of an input that is no console (a file, a pipe): what the key
// reads take there. -1 at its end, or when it cannot be read (`error` then
// says why).
int read_input_byte(int& error) {
    unsigned char byte = 0;
    DWORD got = 0;
    if (!ReadFile(input_handle(), &byte, 1, &got, nullptr)) {
        error = read_error_of(GetLastError());
        return -1;
    }
    return got == 0 ? -1 : byte;
}

// A byte waits in an input that is no console, or the input has ended.
bool input_byte_waiting() {
    HANDLE input = input_handle();
    if (GetFileType(input) != FILE_TYPE_PIPE) return true;  // a file: its bytes or its end are there
    DWORD available = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return true;  // the writer is gone
    return available > 0;
}

// The record's key; its character is set by the caller, in the page.
KeyRecord to_key_record(const INPUT_RECORD& record) {
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    KeyRecord taken;
    taken.key_down = key.bKeyDown != 0;
    taken.repeat_count = presses_in(record);
    taken.virtual_key = key.wVirtualKeyCode;
    taken.scan_code = key.wVirtualScanCode;
    taken.control_state = key.dwControlKeyState;
    return taken;
}

INPUT_RECORD to_input_record(const KeyRecord& key, wchar_t unit) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = key.key_down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = key.repeat_count;
    record.Event.KeyEvent.wVirtualKeyCode = key.virtual_key;
    record.Event.KeyEvent.wVirtualScanCode = key.scan_code;
    record.Event.KeyEvent.uChar.UnicodeChar = unit;
    record.Event.KeyEvent.dwControlKeyState = key.control_state;
    return record;
}

// A character as UTF-16 units, one or a surrogate pair.
std::wstring units_of(char32_t character) {
    if (character < 0x10000) return std::wstring(1, static_cast<wchar_t>(character));
    const char32_t above = character - 0x10000;
    return {static_cast<wchar_t>(0xD800 + (above >> 10)), static_cast<wchar_t>(0xDC00 + (above & 0x3FF))};
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Whether a record of the console's input queue is one `wanted`, looked at
// without taking any; the copies are wiped, as they may hold a secret typed
// ahead.
template <typename Wanted>
bool record_waiting(HANDLE input, Wanted wanted) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(input, &count) || count == 0) return false;
    std::vector<INPUT_RECORD> records(count);
    DWORD got = 0;
    if (!PeekConsoleInputW(input, records.data(), count, &got)) return false;
    const bool waiting = std::any_of(records.begin(), records.begin() + got, wanted);
    SecureZeroMemory(records.data(), records.size() * sizeof(INPUT_RECORD));
    return waiting;
}

}  // namespace

// ---- The input queue ------------------------------------------------------------------
//
// Only records that give a character are read as characters; the rest
// (releases, arrows, function keys, mouse and focus events) are passed over.
// Key events are every press, and are counted as waiting keys.
// With the escape-sequence input the library keeps off, an arrow is one
// record without a character, never a sequence of characters.

// A byte of a character already taken first: the rest of one partly read,
// then its record's presses still to come (those of a key without a
// character are passed over like its record).
int ConsoleCalls::next_console_character() {
    if (rest_waiting()) return next_rest_byte();
    char bytes[4];
    const std::size_t count = take_character(bytes);
    if (count == 0) return -1;
    keep_rest(bytes, count);
    const auto byte = static_cast<std::uint8_t>(bytes[0]);
    SecureZeroMemory(bytes, sizeof bytes);
    return byte;
}

std::size_t ConsoleCalls::next_whole_character(char* bytes) {
    if (!rest_waiting()) return take_character(bytes);
    std::size_t count = 0;
    while (rest_waiting()) bytes[count++] = static_cast<char>(next_rest_byte());
    return count;
}

std::size_t ConsoleCalls::take_character(char* bytes) {
    char32_t character = 0;
    if (repeats_left_ > 0 && repeated_character_ != 0) {
        character = repeated_character_;
        if (--repeats_left_ == 0) clear_repeats();
    } else {
        clear_repeats();
        INPUT_RECORD record;
        if (!next_record(record, gives_character, input_error_)) return 0;
        const auto unit = static_cast<char16_t>(record.Event.KeyEvent.uChar.UnicodeChar);
        const KeyRecord key = to_key_record(record);
        SecureZeroMemory(&record, sizeof record);
        character = whole_character(unit);
        if (!is_high_surrogate(unit)) keep_repeats(key, character);
    }
    const std::size_t count = bytes_of(character, bytes);
    character = 0;
    return count;
}

// A character beyond the BMP comes as two records, a high surrogate then a
// low one (a held key never types one, so the pair's repeat counts are
// not looked at). A surrogate without its partner is an ill-formed part:
// U+FFFD, and a record after it that is none is read as itself next.
char32_t ConsoleCalls::whole_character(char16_t unit) {
    if (is_low_surrogate(unit)) return replacement_character;
    if (!is_high_surrogate(unit)) return unit;
    INPUT_RECORD record;
    if (!next_record(record, gives_character, input_error_)) return replacement_character;
    const auto next = static_cast<char16_t>(record.Event.KeyEvent.uChar.UnicodeChar);
    const KeyRecord key = to_key_record(record);
    SecureZeroMemory(&record, sizeof record);
    if (is_low_surrogate(next)) return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{next} - 0xDC00);
    repeats_left_ = key.repeat_count;
    repeated_key_ = key;
    repeated_character_ = is_high_surrogate(next) ? replacement_character : next;
    return replacement_character;
}

std::size_t ConsoleCalls::bytes_of(char32_t character, char* bytes) const {
    if (in_utf8()) return utf8_of(character, bytes);
    bytes[0] = character > 0xFFFF ? '?' : byte_in_page(page_.number, static_cast<char16_t>(character));
    return 1;
}

void ConsoleCalls::keep_rest(const char* bytes, std::size_t count) {
    if (count <= 1) {
        drop_rest();
        return;
    }
    rest_size_ = count;
    rest_taken_ = 1;
    std::memcpy(rest_, bytes, count);
}

int ConsoleCalls::next_rest_byte() {
    const auto byte = static_cast<std::uint8_t>(rest_[rest_taken_++]);
    if (!rest_waiting()) drop_rest();
    return byte;
}

void ConsoleCalls::drop_rest() {
    SecureZeroMemory(rest_, sizeof rest_);
    rest_size_ = 0;
    rest_taken_ = 0;
}

void ConsoleCalls::keep_repeats(const KeyRecord& taken, char32_t character) {
    repeats_left_ = static_cast<std::uint16_t>(taken.repeat_count - 1);
    repeated_key_ = repeats_left_ > 0 ? taken : KeyRecord{};
    repeated_character_ = repeats_left_ > 0 ? character : 0;
}

void ConsoleCalls::clear_repeats() {
    repeats_left_ = 0;
    repeated_key_ = KeyRecord{};
    repeated_character_ = 0;
}

// The queue is taken whole and written again behind the presses kept, one
// record each (a console's line editing may count a record as one press
// whatever its repeat count): a key typed in between lands behind them too.
void ConsoleCalls::give_back_repeats() {
    if (repeats_left_ == 0) return;
    HANDLE input = input_handle();
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input, &waiting)) waiting = 0;
    std::vector<INPUT_RECORD> records;
    KeyRecord kept = repeated_key_;
    kept.repeat_count = 1;
    const std::wstring units = units_of(repeated_character_);
    for (std::uint16_t k = 0; k < repeats_left_; ++k)
        for (wchar_t unit : units) records.push_back(to_input_record(kept, unit));
    const std::size_t given_back = records.size();
    records.resize(given_back + waiting);
    DWORD got = 0;
    if (waiting > 0 && !ReadConsoleInputW(input, records.data() + given_back, waiting, &got)) got = 0;
    DWORD written = 0;
    WriteConsoleInputW(input, records.data(), static_cast<DWORD>(given_back + got), &written);
    SecureZeroMemory(records.data(), records.size() * sizeof(INPUT_RECORD));
    clear_repeats();
}

// A press of any key waiting, one still held in a record's repeat count
// included.
bool ConsoleCalls::console_press_waiting() {
    if (repeats_left_ > 0 || rest_waiting()) return true;
    return record_waiting(input_handle(), is_key_event);
}

bool ConsoleCalls::console_character_waiting() {
    if ((repeats_left_ > 0 && repeated_character_ != 0) || rest_waiting()) return true;
    return record_waiting(input_handle(), gives_character);
}

int ConsoleCalls::read_character() {
    flush_output();
    if (input_ended_) return -1;
    if (!input_is_console()) {
        const int byte = read_input_byte(input_error_);
        input_ended_ = byte < 0;
        return byte;
    }
    const int character = next_console_character();
    input_ended_ = character < 0;
    return character;
}

// A character taken whole that does not fit waits in rest_ from its first
// byte, for the next read; the rest of one partly read is handed out as it
// is, its first bytes being the caller's already.
int ConsoleCalls::read_character_within(std::size_t room) {
    flush_output();
    if (input_ended_) return -1;
    if (!input_is_console() || !in_utf8() || rest_waiting()) return read_character();
    char bytes[4];
    const std::size_t count = take_character(bytes);
    if (count == 0) {
        input_ended_ = true;
        return -1;
    }
    if (count > room) {
        std::memcpy(rest_, bytes, count);
        rest_size_ = count;
        rest_taken_ = 0;
        SecureZeroMemory(bytes, sizeof bytes);
        return character_too_long;
    }
    keep_rest(bytes, count);
    const auto byte = static_cast<std::uint8_t>(bytes[0]);
    SecureZeroMemory(bytes, sizeof bytes);
    return byte;
}

// A press still held in a record's repeat count is a press like another.
bool ConsoleCalls::read_any_press() {
    flush_output();
    if (input_ended_) return false;
    if (!input_is_console()) {
        input_ended_ = read_input_byte(input_error_) < 0;
        return !input_ended_;
    }
    if (rest_waiting()) {  // the rest of a character partly read: its press
        drop_rest();
        return true;
    }
    if (repeats_left_ > 0) {
        if (--repeats_left_ == 0) clear_repeats();
        return true;
    }
    INPUT_RECORD record;
    if (!next_record(record, is_any_press, input_error_)) {
        input_ended_ = true;
        return false;
    }
    const auto unit = static_cast<char16_t>(record.Event.KeyEvent.uChar.UnicodeChar);
    const KeyRecord key = to_key_record(record);
    SecureZeroMemory(&record, sizeof record);
    const char32_t character = unit == 0 ? 0 : whole_character(unit);
    if (!is_high_surrogate(unit)) keep_repeats(key, character);
    return true;
}

// A press taken as a key event: the record's presses beyond the first
// are kept for the reads after it. The Alt release that ends a character
// entered on the keypad is a press of that character, whose key it does
// not tell. In UTF-8 a character beyond ASCII gives its first byte here;
// each byte after it is a press of its own, of no key, as a byte of it
// typed at a terminal is.
bool ConsoleCalls::read_key_press(KeyRecord& press) {
    flush_output();
    if (input_ended_) return false;
    if (!input_is_console()) {
        const int byte = read_input_byte(input_error_);
        input_ended_ = byte < 0;
        press = KeyRecord{};
        press.character = static_cast<std::uint8_t>(byte);
        return !input_ended_;
    }
    char bytes[4] = {};
    if (rest_waiting()) {
        press = KeyRecord{};
        press.character = static_cast<std::uint8_t>(next_rest_byte());
        return true;
    }
    if (repeats_left_ > 0) {
        press = repeated_key_;
        press.repeat_count = 1;
        if (repeated_character_ != 0) {
            keep_rest(bytes, bytes_of(repeated_character_, bytes));
            press.character = static_cast<std::uint8_t>(bytes[0]);
        }
        if (--repeats_left_ == 0) clear_repeats();
        SecureZeroMemory(bytes, sizeof bytes);
        return true;
    }
    INPUT_RECORD record;
    if (!next_record(record, is_key_event, input_error_)) {
        input_ended_ = true;
        return false;
    }
    press = to_key_record(record);
    const auto unit = static_cast<char16_t>(record.Event.KeyEvent.uChar.UnicodeChar);
    SecureZeroMemory(&record, sizeof record);
    if (!press.key_down) {
        press.key_down = true;
        press.virtual_key = 0;
        press.repeat_count = 1;
    }
    const char32_t character = unit == 0 ? 0 : whole_character(unit);
    if (character != 0) {
        keep_rest(bytes, bytes_of(character, bytes));
        press.character = static_cast<std::uint8_t>(bytes[0]);
    }
    if (!is_high_surrogate(unit)) keep_repeats(press, character);
    press.repeat_count = 1;
    SecureZeroMemory(bytes, sizeof bytes);
    return true;
}

// Looks at every waiting record and counts the presses of any key, as the
// console counts its key events: a read_key_press after a true here never
// waits (a read_character may).
bool ConsoleCalls::key_press_waiting() {
    flush_output();
    if (input_ended_) return true;
    if (!input_is_console()) return input_byte_waiting();
    return console_press_waiting();
}

// Each record's byte goes in as the character it is in the library's page.
// In UTF-8 a character pushed byte by byte goes in whole with its last
// byte, its release after it; a byte that no character can start or go on
// with goes in as U+FFFD.
bool ConsoleCalls::write_records(const KeyRecord* records, std::size_t count) {
    std::vector<INPUT_RECORD> converted;
    for (std::size_t k = 0; k < count; ++k) {
        const KeyRecord& key = records[k];
        if (key.character == 0 || !in_utf8()) {
            const wchar_t unit = key.character == 0 ? L'\0' : unit_of_byte(page_.number, key.character);
            converted.push_back(to_input_record(key, unit));
            continue;
        }
        if (key.key_down) {
            const char byte = static_cast<char>(key.character);
            last_pushed_ = whole_characters(pushed_unfinished_, &byte, 1);
        }
        for (wchar_t unit : last_pushed_) converted.push_back(to_input_record(key, unit));
        if (!key.key_down) last_pushed_.clear();
    }
    DWORD written = 0;
    const auto size = static_cast<DWORD>(converted.size());
    return size == 0 || (WriteConsoleInputW(input_handle(), converted.data(), size, &written) != 0 && written == size);
}

// ---- The standard input ---------------------------------------------------------------
//
// Read as bytes, never through the C runtime's text mode, which would end
// a file at its first 0x1A. Each read fills typed_ by the kind of input and
// the mode, and read_stream hands it out.

std::size_t ConsoleCalls::read_stream(char* buffer, std::size_t capacity) {
    flush_output();
    if (capacity == 0) return 0;
    if (typed_taken_ == typed_size_ && !input_ended_) {
        typed_size_ = 0;
        typed_taken_ = 0;
        if (!input_is_console()) {
            read_file();
        } else {
            const std::uint32_t mode = input_mode();
            if ((mode & line_input) == 0)
                read_console_characters();
            else if ((mode & echo_input) != 0)
                read_console_line();
            else
                read_hidden_line();
        }
    }
    return hand_out(buffer, capacity);
}

// What is handed out is wiped here at once; the caller's copy is its own.
std::size_t ConsoleCalls::hand_out(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, typed_size_ - typed_taken_);
    std::memcpy(buffer, typed_ + typed_taken_, count);
    SecureZeroMemory(typed_ + typed_taken_, count);
    typed_taken_ += count;
    return count;
}

// A file or a pipe: its bytes as they are, 0x1A included, a CR LF being one
// line end and a lone CR staying. A CR that ends what came waits for the
// next byte.
void ConsoleCalls::read_file() {
    while (typed_size_ == 0) {
        std::size_t start = 0;
        if (held_return_) typed_[start++] = '\r';
        DWORD got = 0;
        const bool read =
            ReadFile(input_handle(), typed_ + start, static_cast<DWORD>(sizeof typed_ - start), &got, nullptr) != 0;
        if (!read) input_error_ = read_error_of(GetLastError());
        if (!read || got == 0) {
            held_return_ = false;
            typed_size_ = start;
            input_ended_ = true;
            return;
        }
        const std::size_t count = start + got;
        std::size_t kept = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (typed_[k] == '\r' && k + 1 < count && typed_[k + 1] == '\n') continue;
            typed_[kept++] = typed_[k];
        }
        held_return_ = typed_[count - 1] == '\r';
        typed_size_ = held_return_ ? kept - 1 : kept;
    }
}

// A visible line: the console's own line editing and echo, and its
// history of visible lines, which users expect. The console ends the line
// with CR LF, one line end here. Ctrl+Z ends the input: what was typed
// before it on its line is the last text.
//
// Presses a hidden entry left in a record's repeat count (a held Enter, say)
// go back to the head of the queue first, for the console to read them.
//
// A Ctrl+C or Ctrl+Break ends the read with nothing: the control handler is
// then ending the program on a thread of its own, so the read is made again
// rather than taken for the end of the input.
//
// In UTF-8 the line is read in UTF-16 and taken to UTF-8 here, after the
// bytes of a character a key read left partly read.
void ConsoleCalls::read_console_line() {
    give_back_repeats();
    std::size_t got = 0;
    if (in_utf8()) {
        while (rest_waiting()) typed_[got++] = static_cast<char>(next_rest_byte());
        if (!read_wide_line(got)) return;
    } else {
        drop_rest();
        DWORD count = 0;
        if (!read_line_of(typed_, sizeof typed_, count, false)) return;
        got = count;
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < got; ++k) {
        if (typed_[k] == end_of_input_key) {
            input_ended_ = true;
            break;
        }
        if (typed_[k] == '\r' && k + 1 < got && typed_[k + 1] == '\n') continue;
        typed_[kept++] = typed_[k];
    }
    SecureZeroMemory(typed_ + kept, got - kept);
    typed_size_ = kept;
}

// One read of the console's line editing into `buffer` (`capacity` bytes
// or UTF-16 units); false, with the input ended, when the console cannot
// be read.
bool ConsoleCalls::read_line_of(void* buffer, std::size_t capacity, DWORD& got, bool wide) {
    for (;;) {
        const BOOL read = wide ? ReadConsoleW(input_handle(), buffer, static_cast<DWORD>(capacity), &got, nullptr)
                               : ReadConsoleA(input_handle(), buffer, static_cast<DWORD>(capacity), &got, nullptr);
        if (read) {
            if (got > 0) return true;
        } else if (const DWORD failure = GetLastError(); failure != ERROR_OPERATION_ABORTED) {
            input_error_ = read_error_of(failure);
            input_ended_ = true;
            return false;
        }
        Sleep(20);
    }
}

// Up to 1024 units, three bytes each at most, behind the `start` bytes
// already in typed_: a high surrogate the read ends with has its partner
// read with it.
bool ConsoleCalls::read_wide_line(std::size_t& got) {
    wchar_t wide[1025];
    DWORD count = 0;
    if (!read_line_of(wide, 1024, count, true)) return false;
    if (is_high_surrogate(wide[count - 1])) {
        DWORD partner = 0;
        if (read_line_of(wide + count, 1, partner, true)) count += partner;
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(count), typed_ + got,
                                          static_cast<int>(sizeof typed_ - got), nullptr, nullptr);
    SecureZeroMemory(wide, sizeof wide);
    got += static_cast<std::size_t>(std::max(bytes, 0));
    return true;
}

// Without line input, the characters waiting, at least one.
void ConsoleCalls::read_console_characters() {
    int character = next_console_character();
    if (character < 0) {
        input_ended_ = true;
        return;
    }
    typed_[typed_size_++] = static_cast<char>(character);
    while (typed_size_ < sizeof typed_ && console_character_waiting()) {
        character = next_console_character();
        if (character < 0) break;
        typed_[typed_size_++] = static_cast<char>(character);
    }
}

// A hidden line is read key by key with the console's line input off: a
// line the console reads itself stays in its history, where Up, F8 or F7
// would show the secret to the next person at the keyboard. Backspace,
// Esc and Enter do here what they do in the console's line editing, and
// Ctrl+Z ends the input as on a visible line; nothing is shown. Ctrl+C and Ctrl+Break still end the program, the
// processed input staying on.
//
// It is read a whole character at a time: Backspace takes the last one
// away whole, and one is kept only where all its bytes fit.
void ConsoleCalls::read_hidden_line() {
    const std::uint32_t mode = input_mode();
    set_input_mode(mode & ~line_input);
    std::size_t length = 0;
    char bytes[4] = {};
    for (;;) {
        const std::size_t count = next_whole_character(bytes);
        const char character = bytes[0];
        if (count == 0 || character == end_of_input_key) {
            input_ended_ = true;
            break;
        }
        if (character == enter_key) {
            typed_[length++] = '\n';
            break;
        }
        if (character == backspace_key) {
            while (length > 0 && in_utf8() && is_continuation(typed_[length - 1])) typed_[--length] = 0;
            if (length > 0) typed_[--length] = 0;
        } else if (character == escape_key) {
            SecureZeroMemory(typed_, length);
            length = 0;
        } else if (length + count < sizeof typed_) {
            std::memcpy(typed_ + length, bytes, count);
            length += count;
        }
    }
    SecureZeroMemory(bytes, sizeof bytes);
    typed_size_ = length;
    set_input_mode(mode);
}

}  // namespace console::windows
