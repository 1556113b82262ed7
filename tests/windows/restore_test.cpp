// What the console had before a program that uses the library comes back
// when it ends: its code pages and its attribute. Run by launch.exe: this
// process sets the console up, runs itself as the child that uses the
// library on the same console, and reads the console back once the child
// has ended, whether it returned from main or was ended by Ctrl+C in a
// hidden entry. Wine's hidden console delivers the Ctrl+C a process raises
// for its own group (and no Ctrl+Break, nor an event for another group), so
// the child raises its own.
// Usage: restore_test RESULTS  (the child: restore_test - exit|ctrl-c)
#include "console/console.hpp"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::FILE* results = nullptr;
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

// The child: the library takes the console (code pages 1252), colours it
// and ends, or turns the echo off as a hidden entry does and meets Ctrl+C.
int child(const char* how) {
    console::attach_standard_streams();
    console::set_text_attribute(0x4F);
    console::put_string("child");
    if (std::strcmp(how, "ctrl-c") != 0) return 0;
    console::set_input_mode(console::input_mode() & ~console::echo_input);
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    Sleep(5000);
    return undelivered;
}

BOOL WINAPI keep_running(DWORD) { return TRUE; }

DWORD input_mode() {
    DWORD mode = 0;
    GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
    return mode;
}

std::string state() {
    return "input " + std::to_string(GetConsoleCP()) + ", output " + std::to_string(GetConsoleOutputCP()) +
           ", attribute " + std::to_string(attribute()) + ", input mode " + std::to_string(input_mode());
}

void run_child(const char* self, const char* how) {
    SetConsoleCP(437);
    SetConsoleOutputCP(850);
    SetConsoleTextAttribute(output(), 0x1E);
    const DWORD mode = input_mode();
    std::string command = std::string("\"") + self + "\" - " + how;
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
                      input_mode() == mode && status != undelivered;
    check(back, how, state() + ", child's status " + std::to_string(status));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "-") == 0) return child(argv[2]);
    if (argc != 2 || (results = std::fopen(argv[1], "w")) == nullptr) return 100;
    // Should the child's Ctrl+C reach every process on the console, this one
    // lives on (a handler, not the ignore flag, which the child would inherit).
    SetConsoleCtrlHandler(keep_running, TRUE);
    run_child(argv[0], "exit");
    run_child(argv[0], "ctrl-c");
    std::fclose(results);
    return failures;
}
