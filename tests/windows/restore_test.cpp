// SPDX-License-Identifier: MIT
// What the console had before a program that uses the library comes back
// when it ends: its code pages, its attribute and its input and output
// modes, a parent's escape-sequence modes among them. Run by launch.exe:
// this process sets the console up, runs itself as the child that uses the
// library on the same console, and reads the console back once the child
// has ended: returned from main, also after Ctrl+C typed at a pause (the
// pause's key there), or ended by Ctrl+C in a hidden entry, in a visible
// line read, or while it draws. The child tells the modes it found
// once attached. Wine's hidden console delivers the Ctrl+C a process raises
// for its own group, and one typed into the input queue while processed
// input is on (and no Ctrl+Break, nor an event for another group), so the
// child raises or types its own.
// Usage: restore_test RESULTS  (the child: restore_test - HOW MODES_FILE)
#include "console/console.hpp"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

std::FILE* results = nullptr;
const char* results_name = "";
int failures = 0;

void check(bool passed, const char* what, const std::string& detail) {
    std::fprintf(results, "%s %s: %s\n", passed ? "ok  " : "FAIL", what, detail.c_str());
    if (!passed) ++failures;
}

HANDLE output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

WORD attribute() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(output(), &info);
    return info.wAttributes;
}

constexpr int undelivered = 3;
constexpr int pause_ended_early = 4;           // Ctrl+C left in the queue, not taken as the pause's key
constexpr DWORD ended_by_ctrl_c = 0xC000013A;  // STATUS_CONTROL_C_EXIT

HANDLE input() { return GetStdHandle(STD_INPUT_HANDLE); }

DWORD mode_of(HANDLE handle) {
    DWORD mode = 0;
    GetConsoleMode(handle, &mode);
    return mode;
}

// The modes a parent left: escape sequences in and out, and no return with
// a line feed, on top of the console's usual ones. Those the library reads
// and writes with: exactly processed, line and echo input with the editing
// preferences (insert, quick edit, their flag, auto position), and
// processed output with wrap at the line's end.
constexpr DWORD parents_input_mode = 0x1F7 | ENABLE_VIRTUAL_TERMINAL_INPUT;
constexpr DWORD parents_output_mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
                                      ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
constexpr DWORD editing_preferences = 0x20 | 0x40 | 0x80 | 0x100;
constexpr DWORD library_input_mode =
    editing_preferences | ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
constexpr DWORD library_output_mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;

// Ctrl+C from another thread of the child a moment later, raised as an
// event or typed as a key.
void on_a_thread(LPTHREAD_START_ROUTINE run) {
    if (HANDLE thread = CreateThread(nullptr, 0, run, nullptr, 0, nullptr)) CloseHandle(thread);
}

DWORD WINAPI raise_ctrl_c(void*) {
    Sleep(300);
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    return 0;
}

DWORD WINAPI type_ctrl_c(void*) {
    Sleep(300);
    INPUT_RECORD press{};
    press.EventType = KEY_EVENT;
    press.Event.KeyEvent.bKeyDown = TRUE;
    press.Event.KeyEvent.wRepeatCount = 1;
    press.Event.KeyEvent.wVirtualKeyCode = 'C';
    press.Event.KeyEvent.uChar.AsciiChar = 3;
    press.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    WriteConsoleInputA(input(), &press, 1, &written);
    return 0;
}

// Ctrl+C typed as a person types it at a pause: Ctrl goes down first, and
// C only once the pause has had the Ctrl key's press (the queue is empty
// again), then both come up. Each wait gives up after ten seconds, so that
// a child gone wrong still ends.
bool poll_until(bool (*ready)()) {
    for (int tries = 0; tries < 1000; ++tries, Sleep(10))
        if (ready()) return true;
    return false;
}

bool raw_mode_set() { return (mode_of(input()) & ENABLE_PROCESSED_INPUT) == 0; }

bool queue_empty() {
    DWORD waiting = 1;
    return GetNumberOfConsoleInputEvents(input(), &waiting) && waiting == 0;
}

INPUT_RECORD ctrl_key(WORD virtual_key, char character, bool down) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.AsciiChar = character;
    record.Event.KeyEvent.dwControlKeyState = down || virtual_key != VK_CONTROL ? LEFT_CTRL_PRESSED : 0;
    return record;
}

DWORD WINAPI type_ctrl_c_at_the_pause(void*) {
    DWORD written = 0;
    if (!poll_until(raw_mode_set)) return 1;
    const INPUT_RECORD ctrl_down = ctrl_key(VK_CONTROL, 0, true);
    WriteConsoleInputA(input(), &ctrl_down, 1, &written);
    if (!poll_until(queue_empty)) return 1;
    const INPUT_RECORD rest[] = {ctrl_key('C', 3, true), ctrl_key('C', 3, false), ctrl_key(VK_CONTROL, 0, false)};
    WriteConsoleInputA(input(), rest, 3, &written);
    return 0;
}

// A press of Ctrl+C still in the queue: the pause ended before it.
bool ctrl_c_press_waiting() {
    INPUT_RECORD records[16];
    DWORD got = 0;
    if (!PeekConsoleInputA(input(), records, 16, &got)) return false;
    for (DWORD k = 0; k < got; ++k)
        if (records[k].EventType == KEY_EVENT && records[k].Event.KeyEvent.bKeyDown &&
            records[k].Event.KeyEvent.uChar.AsciiChar == 3)
            return true;
    return false;
}

// The child: the library takes the console (code pages 1252, its modes),
// moves it to code page 866, colours it and ends (also once Ctrl+C ends its
// pause), or meets Ctrl+C: with the echo off as a hidden
// entry has it, in a hidden entry's read, in a visible line's read, or
// while it changes colours and writes as fast as it can.
int child(const char* how, const char* modes_file) {
    console::attach_standard_streams();
    const bool page_set = console::set_code_page(866);
    const unsigned long page_taken = page_set && GetConsoleCP() == 866 ? GetConsoleOutputCP() : 0;
    if (std::FILE* modes = std::fopen(modes_file, "w")) {
        const DWORD attached_input = mode_of(input());
        console::set_input_mode(0);
        const DWORD raw_input = mode_of(input());
        console::set_input_mode(attached_input);
        std::fprintf(modes, "%lu %lu %lu %lu\n", attached_input, mode_of(GetStdHandle(STD_OUTPUT_HANDLE)), raw_input,
                     page_taken);
        std::fclose(modes);
    }
    console::set_text_attribute(0x4F);
    console::put_string("child");
    std::string line;
    if (std::strcmp(how, "exit") == 0) return 0;
    if (std::strcmp(how, "ctrl-c") == 0) {
        console::set_input_mode(console::input_mode() & ~console::echo_input);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    } else if (std::strcmp(how, "ctrl-c-in-line-read") == 0) {
        on_a_thread(raise_ctrl_c);
        std::getline(std::cin, line);
    } else if (std::strcmp(how, "ctrl-c-typed-in-hidden-entry") == 0) {
        console::set_input_mode(console::input_mode() & ~console::echo_input);
        on_a_thread(type_ctrl_c);
        std::getline(std::cin, line);
    } else if (std::strcmp(how, "ctrl-c-typed-at-the-pause") == 0) {
        HANDLE typing = CreateThread(nullptr, 0, type_ctrl_c_at_the_pause, nullptr, 0, nullptr);
        const bool pressed = console::wait_for_any_key();
        WaitForSingleObject(typing, INFINITE);
        CloseHandle(typing);
        const bool left = ctrl_c_press_waiting();
        FlushConsoleInputBuffer(input());
        return pressed && !left ? 0 : pause_ended_early;
    } else if (std::strcmp(how, "ctrl-c-while-drawing") == 0) {
        on_a_thread(raise_ctrl_c);
        const ULONGLONG until = GetTickCount64() + 5000;
        for (int colour = 0; GetTickCount64() < until; colour = (colour + 1) % 256) {
            console::set_text_attribute(colour);
            console::put_string("x");
            std::cout << "y" << std::flush;
        }
    }
    Sleep(5000);
    return undelivered;
}

BOOL WINAPI keep_running(DWORD) { return TRUE; }

std::string state() {
    return "input " + std::to_string(GetConsoleCP()) + ", output " + std::to_string(GetConsoleOutputCP()) +
           ", attribute " + std::to_string(attribute()) + ", input mode " + std::to_string(mode_of(input())) +
           ", output mode " + std::to_string(mode_of(output()));
}

std::string hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", value);
    return text;
}

void run_child(const char* self, const char* how, DWORD expected_status) {
    SetConsoleCP(437);
    SetConsoleOutputCP(850);
    SetConsoleTextAttribute(output(), 0x1E);
    SetConsoleMode(input(), parents_input_mode);
    SetConsoleMode(output(), parents_output_mode);
    const std::string modes_file = std::string(results_name) + ".modes";
    std::remove(modes_file.c_str());
    std::string command = std::string("\"") + self + "\" - " + how + " \"" + modes_file + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        check(false, how, "cannot start the child");
        return;
    }
    WaitForSingleObject(process.hProcess, 20000);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const bool back = GetConsoleCP() == 437 && GetConsoleOutputCP() == 850 && attribute() == 0x1E &&
                      mode_of(input()) == parents_input_mode && mode_of(output()) == parents_output_mode;
    check(back, how, "the console as found: " + state());
    check(status == expected_status, how,
          "the child's status " + hex(status) + ", " + hex(expected_status) + " wanted");
    unsigned long attached_input = 0, attached_output = 0, raw_input = 0, page_taken = 0;
    std::FILE* modes = std::fopen(modes_file.c_str(), "r");
    const bool told = modes != nullptr && std::fscanf(modes, "%lu %lu %lu %lu", &attached_input, &attached_output,
                                                      &raw_input, &page_taken) == 4;
    if (modes != nullptr) std::fclose(modes);
    check(told && attached_input == library_input_mode && attached_output == library_output_mode &&
              raw_input == editing_preferences,
          how,
          "attached, the input mode " + hex(attached_input) + " (" + hex(library_input_mode) +
              " wanted), output mode " + hex(attached_output) + " (" + hex(library_output_mode) +
              "), mode 0 reads with " + hex(raw_input) + " (" + hex(editing_preferences) + ")");
    check(told && page_taken == 866, how,
          "code page 866 set by the child was the console's: " + std::to_string(page_taken));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "-") == 0) return child(argv[2], argv[3]);
    if (argc != 2 || (results = std::fopen(argv[1], "w")) == nullptr) return 100;
    results_name = argv[1];
    // Should the child's Ctrl+C reach every process on the console, this one
    // lives on (a handler, not the ignore flag, which the child would inherit).
    SetConsoleCtrlHandler(keep_running, TRUE);
    run_child(argv[0], "exit", 0);
    run_child(argv[0], "ctrl-c-typed-at-the-pause", 0);
    for (const char* how : {"ctrl-c", "ctrl-c-in-line-read", "ctrl-c-typed-in-hidden-entry", "ctrl-c-while-drawing"})
        run_child(argv[0], how, ended_by_ctrl_c);
    std::fclose(results);
    return failures;
}
