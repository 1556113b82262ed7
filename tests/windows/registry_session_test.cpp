// SPDX-License-Identifier: MIT
// registry.exe end to end on a console of Wine's, as a person at the
// console meets it. Run by launch.exe: this process sets the console up,
// starts the registry on the same console and types a session into the
// console's input one answer at a time, each once the prompt it answers
// shows at the cursor. Between the answers it reads the screen back: the
// texts in their colours, the secrets never shown, the pause ended by one
// key, and the console as it was once the registry has ended.
// Usage: registry_session_test RESULTS REGISTRY.EXE
#include "tests/support/registry_texts.hpp"
#include "tests/windows/classic_console.hpp"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace texts = registry_texts;

std::FILE* results = nullptr;
int failures = 0;

bool check(bool passed, const char* what, const std::string& detail = "") {
    std::fprintf(results, "%s %s%s%s\n", passed ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ", detail.c_str());
    if (!passed) ++failures;
    return passed;
}

using classic_console::output;

HANDLE input() { return GetStdHandle(STD_INPUT_HANDLE); }

// The registry's colours: the attribute set by print_colored on the black
// background the console starts with.
constexpr WORD rule_colour = 9;
constexpr WORD green = 10;
constexpr WORD red = 12;
constexpr WORD white = 15;
constexpr WORD found_attribute = 0x07;
constexpr DWORD timeout_ms = 15000;

// ---- The screen, read back ---------------------------------------------------------

struct Screen {
    std::vector<CHAR_INFO> cells = std::vector<CHAR_INFO>(80 * 25);
    COORD cursor{};

    const CHAR_INFO& at(int column, int row) const { return cells[row * 80 + column]; }
    std::string row_text(int row) const {
        std::string text;
        for (int column = 0; column < 80; ++column) text += at(column, row).Char.AsciiChar;
        return text;
    }
};

Screen read_screen() {
    Screen screen;
    SMALL_RECT whole{0, 0, 79, 24};
    ReadConsoleOutputA(output(), screen.cells.data(), COORD{80, 25}, COORD{0, 0}, &whole);
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(output(), &info);
    screen.cursor = info.dwCursorPosition;
    return screen;
}

// `text` at (column, row), every cell in `attribute`.
bool shows_at(const Screen& screen, int column, int row, const std::string& text, WORD attribute) {
    if (column < 0 || row < 0 || row > 24 || column + text.size() > 80) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const CHAR_INFO& cell = screen.at(column + static_cast<int>(i), row);
        if (cell.Char.AsciiChar != text[i] || cell.Attributes != attribute) return false;
    }
    return true;
}

// The row where `text` starts a row in `attribute`, the lowest one; -1 for none.
int row_starting_with(const Screen& screen, const std::string& text, WORD attribute) {
    for (int row = 24; row >= 0; --row)
        if (shows_at(screen, 0, row, text, attribute)) return row;
    return -1;
}

bool shows_anywhere(const Screen& screen, const std::string& text) {
    for (int row = 0; row < 25; ++row)
        if (screen.row_text(row).find(text) != std::string::npos) return true;
    return false;
}

std::string blanks(std::size_t count) { return std::string(count, ' '); }

void write_screen(const Screen& screen) {
    for (int row = 0; row < 25; ++row) std::fprintf(results, "     |%s|\n", screen.row_text(row).c_str());
    std::fprintf(results, "     cursor %d,%d\n", screen.cursor.X, screen.cursor.Y);
}

// ---- Typing ----------------------------------------------------------------------

INPUT_RECORD key(char character, bool down) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = character == '\r' ? VK_RETURN : character == '\b' ? VK_BACK : 0;
    record.Event.KeyEvent.uChar.AsciiChar = character;
    return record;
}

// Each character as a press and a release; "\r" is Enter, "\b" Backspace.
void type(const std::string& keys) {
    std::vector<INPUT_RECORD> records;
    for (char c : keys) {
        records.push_back(key(c, true));
        records.push_back(key(c, false));
    }
    DWORD written = 0;
    WriteConsoleInputA(input(), records.data(), static_cast<DWORD>(records.size()), &written);
}

// A key without a character (an arrow, a function key), pressed and released.
void press(WORD virtual_key) {
    INPUT_RECORD records[2]{};
    for (int k = 0; k < 2; ++k) {
        records[k].EventType = KEY_EVENT;
        records[k].Event.KeyEvent.bKeyDown = k == 0;
        records[k].Event.KeyEvent.wRepeatCount = 1;
        records[k].Event.KeyEvent.wVirtualKeyCode = virtual_key;
    }
    DWORD written = 0;
    WriteConsoleInputA(input(), records, 2, &written);
}

bool echo_is_off() {
    DWORD mode = 0;
    return GetConsoleMode(input(), &mode) && (mode & ENABLE_ECHO_INPUT) == 0;
}

// ---- Waiting for the registry ------------------------------------------------------

HANDLE registry = nullptr;

bool registry_running() { return WaitForSingleObject(registry, 0) == WAIT_TIMEOUT; }

// Polls until `ready` holds or the registry ends or the time is up; on a
// failure the screen goes to the results.
template <typename Ready>
bool wait_until(Ready ready, const std::string& what) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        if (ready()) return true;
        if (!registry_running() || GetTickCount64() > deadline) break;
        Sleep(20);
    }
    check(false, "waiting", what + (registry_running() ? ": timed out" : ": the registry has ended"));
    write_screen(read_screen());
    return false;
}

// The prompt ends at the cursor, in its colour; a hidden one also waits
// for the echo to be off, as it is before the entry reads.
bool wait_for_prompt(const char* prompt, WORD colour, bool hidden = false) {
    const std::string text = prompt;
    return wait_until(
        [&] {
            const Screen screen = read_screen();
            return shows_at(screen, screen.cursor.X - static_cast<int>(text.size()), screen.cursor.Y, text, colour) &&
                   (!hidden || echo_is_off());
        },
        std::string("the prompt ") + prompt);
}

// Types a secret at a hidden prompt, then Enter, and checks that nothing
// shows while it is typed.
void type_secret(const std::string& secret, const char* prompt) {
    const Screen before = read_screen();
    type(secret);
    // Taken from the queue by the pending read: the console has handled them.
    DWORD waiting = 1;
    wait_until([&] { return GetNumberOfConsoleInputEvents(input(), &waiting) && waiting == 0; },
               "the secret taken from the queue");
    const Screen typing = read_screen();
    check(!shows_anywhere(typing, secret) && typing.cursor.X == before.cursor.X && typing.cursor.Y == before.cursor.Y,
          "a secret being typed shows nothing", prompt);
    type("\r");
}

// Once entered, the secret's prompt keeps blanks after it and the next text
// starts the next row: no echo, one line break.
void check_entered(const std::string& secret, const char* prompt, WORD colour, const std::string& next_row) {
    const Screen screen = read_screen();
    const int row = row_starting_with(screen, prompt, colour);
    check(!shows_anywhere(screen, secret) && row >= 0 && row < 24 &&
              screen.row_text(row) == prompt + blanks(80 - std::string(prompt).size()) &&
              screen.row_text(row + 1).compare(0, next_row.size(), next_row) == 0,
          "an entered secret shows nothing, then one line break", prompt);
}

// ---- The session -------------------------------------------------------------------

bool main_menu_in_colours() {
    if (!wait_for_prompt(texts::main_prompt, green)) return false;
    const Screen screen = read_screen();
    const int create = row_starting_with(screen, texts::option_1, white);
    const int end = row_starting_with(screen, texts::option_3, white);
    check(create >= 0 && shows_at(screen, 15, create, texts::create_account, green) && end >= 0 &&
              shows_at(screen, 15, end, texts::end_program, red) &&
              shows_at(screen, 0, end + 1, texts::rule('-').substr(0, 80), rule_colour),
          "the main menu's options and rule in their colours");
    return true;
}

bool create_account() {
    type("1\r");
    if (!wait_for_prompt(texts::login_prompt, green)) return false;
    check(row_starting_with(read_screen(), std::string(texts::creation_heading).substr(0, 80), red) >= 0,
          "the creation's heading in red");
    type("maria\r");
    if (!wait_for_prompt(texts::password_prompt, green, true)) return false;
    type_secret("senha123", texts::password_prompt);
    if (!wait_for_prompt(texts::code_prompt, green, true)) return false;
    check_entered("senha123", texts::password_prompt, green, texts::code_prompt);
    type_secret("4321", texts::code_prompt);
    if (!wait_for_prompt(texts::main_prompt, green)) return false;
    check_entered("4321", texts::code_prompt, green, texts::rule('-').substr(0, 80));
    check(row_starting_with(read_screen(), texts::created, red) >= 0, "the account created, in red");
    return true;
}

// At the main menu's prompt once the secrets were typed, the console's
// history keys (Up and Down; Wine's F8 recalls there only after them) bring
// back one of the visible lines typed before ("1", "maria"), never a
// secret; each recalled line is then rubbed out with Backspace.
bool recall_no_secret() {
    struct Recall {
        const char* name;
        std::vector<WORD> keys;
    };
    const Recall recalls[] = {{"Up", {VK_UP}}, {"Up Up", {VK_UP, VK_UP}}, {"Up Down Up", {VK_UP, VK_DOWN, VK_UP}}};
    for (const Recall& recall : recalls) {
        const Screen before = read_screen();
        for (WORD k : recall.keys) press(k);
        std::string recalled;
        const auto visible_line_recalled = [&] {
            const Screen screen = read_screen();
            for (const char* line : {"1", "maria"})
                if (shows_at(screen, before.cursor.X, before.cursor.Y, line, white) &&
                    screen.cursor.X == before.cursor.X + static_cast<int>(std::string(line).size())) {
                    recalled = line;
                    return true;
                }
            return false;
        };
        if (!wait_until(visible_line_recalled, std::string("a visible line recalled by ") + recall.name)) return false;
        const Screen screen = read_screen();
        check(!shows_anywhere(screen, "senha123") && !shows_anywhere(screen, "4321"), "a recall key shows no secret",
              std::string(recall.name) + " brings back " + recalled);
        type(std::string(recalled.size(), '\b'));
        if (!wait_for_prompt(texts::main_prompt, green)) return false;
    }
    return true;
}

bool look_the_account_up() {
    type("2\r");
    if (!wait_for_prompt(texts::lookup_prompt, red, true)) return false;
    type_secret("4321", texts::lookup_prompt);
    if (!wait_for_prompt(texts::edit_prompt, green)) return false;
    check_entered("4321", texts::lookup_prompt, red, texts::rule('-').substr(0, 80));
    const Screen screen = read_screen();
    const int login = row_starting_with(screen, texts::shown_login, green);
    check(row_starting_with(screen, texts::found, red) >= 0 && login >= 0 &&
              shows_at(screen, 11, login, "maria", white) && screen.row_text(login).substr(16) == blanks(64) &&
              shows_at(screen, 0, login + 1, texts::shown_password, green) &&
              shows_at(screen, 14, login + 1, texts::mask, white) && !shows_anywhere(screen, "senha123"),
          "the account shown: its login, its secrets masked");
    type("4\r");
    return wait_for_prompt(texts::main_prompt, green);
}

// The farewell, then the pause: it waits, and one key ends it with
// nothing shown for that key.
bool leave() {
    type("3\r");
    if (!wait_for_prompt(texts::pause_prompt, white)) return false;
    check(row_starting_with(read_screen(), texts::farewell, green) >= 0, "the farewell in green");
    Sleep(200);
    check(registry_running(), "the pause waits for a key");
    type("q");
    const bool ended = WaitForSingleObject(registry, timeout_ms) == WAIT_OBJECT_0;
    check(ended, "one key ends the pause and the registry");
    if (!ended) return false;
    const Screen screen = read_screen();
    const std::string pause_row = texts::pause_prompt + blanks(80 - std::string(texts::pause_prompt).size());
    check(screen.cursor.X == 0 && screen.cursor.Y > 0 && screen.row_text(screen.cursor.Y - 1) == pause_row,
          "the key not shown, then a line break");
    return true;
}

// Ctrl+C typed at the pause as a person types it: Ctrl goes down on its
// own, C only once the registry has taken that press from the queue. The
// pause reads with processed input off, so Ctrl+C is its key: the registry
// ends by itself, with status 0, as the POSIX build does.
bool queue_empty() {
    DWORD waiting = 1;
    return GetNumberOfConsoleInputEvents(input(), &waiting) && waiting == 0;
}

INPUT_RECORD with_ctrl(WORD virtual_key, char character, bool down) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.AsciiChar = character;
    record.Event.KeyEvent.dwControlKeyState = down || virtual_key != VK_CONTROL ? LEFT_CTRL_PRESSED : 0;
    return record;
}

bool leave_by_ctrl_c() {
    if (!wait_for_prompt(texts::main_prompt, green)) return false;
    type("3\r");
    if (!wait_for_prompt(texts::pause_prompt, white)) return false;
    DWORD written = 0;
    const INPUT_RECORD ctrl_down = with_ctrl(VK_CONTROL, 0, true);
    WriteConsoleInputA(input(), &ctrl_down, 1, &written);
    if (!wait_until(queue_empty, "the Ctrl key's press taken from the queue")) return false;
    const INPUT_RECORD rest[] = {with_ctrl('C', 3, true), with_ctrl('C', 3, false), with_ctrl(VK_CONTROL, 0, false)};
    WriteConsoleInputA(input(), rest, 3, &written);
    return check(WaitForSingleObject(registry, timeout_ms) == WAIT_OBJECT_0, "Ctrl+C at the pause ends the registry");
}

bool start_registry(const char* program) {
    std::string command = std::string("\"") + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return check(false, "starting the registry", std::to_string(GetLastError()));
    CloseHandle(process.hThread);
    registry = process.hProcess;
    return true;
}

std::string console_state() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(output(), &info);
    DWORD mode = 0;
    GetConsoleMode(input(), &mode);
    return "input " + std::to_string(GetConsoleCP()) + ", output " + std::to_string(GetConsoleOutputCP()) +
           ", attribute " + std::to_string(info.wAttributes) + ", input mode " + std::to_string(mode);
}

bool whole_session() {
    return main_menu_in_colours() && create_account() && recall_no_secret() && look_the_account_up() && leave();
}

// Should a Ctrl+C reach every process on the console, this one lives on.
BOOL WINAPI keep_running(DWORD) { return TRUE; }

// One run of the registry through `session`, then its status and the console.
void run_registry(const char* program, bool (*session)(), const std::string& found) {
    if (!start_registry(program)) return;
    if (!session() && registry_running()) TerminateProcess(registry, 99);
    WaitForSingleObject(registry, timeout_ms);
    DWORD status = 1;
    GetExitCodeProcess(registry, &status);
    char shown[16];
    std::snprintf(shown, sizeof shown, "0x%lX", status);
    check(status == 0, "the registry's exit status", shown);
    CloseHandle(registry);
    check(console_state() == found, "the console as found: code pages, attribute, input mode",
          console_state() + " (found " + found + ")");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (results = std::fopen(argv[1], "w")) == nullptr) return 100;
    check(classic_console::make_classic_size(), "the console takes an 80 x 25 buffer and window");
    SetConsoleCP(437);
    SetConsoleOutputCP(850);
    SetConsoleTextAttribute(output(), found_attribute);
    const std::string found = console_state();
    SetConsoleCtrlHandler(keep_running, TRUE);
    run_registry(argv[2], whole_session, found);
    run_registry(argv[2], leave_by_ctrl_c, found);
    std::fclose(results);
    return failures;
}
