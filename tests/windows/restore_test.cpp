// What the console had before a program that uses the library comes back
// when it ends: its code pages and its attribute. Run by launch.exe: this
// process sets the console up, runs itself as the child that uses the
// library on the same console, and reads the console back once the child
// has ended. (The same after Ctrl+C is not tested: Wine's hidden console
// delivers no Ctrl+C or Ctrl+Break event that GenerateConsoleCtrlEvent makes.)
// Usage: restore_test RESULTS  (the child: restore_test - exit)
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

// The child: the library takes the console (code pages 1252), colours it
// and ends.
int child() {
    console::attach_standard_streams();
    console::set_text_attribute(0x4F);
    console::put_string("child");
    return 0;
}

std::string state() {
    return "input " + std::to_string(GetConsoleCP()) + ", output " + std::to_string(GetConsoleOutputCP()) +
           ", attribute " + std::to_string(attribute());
}

void run_child(const char* self, const char* how) {
    SetConsoleCP(437);
    SetConsoleOutputCP(850);
    SetConsoleTextAttribute(output(), 0x1E);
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
    const bool back = GetConsoleCP() == 437 && GetConsoleOutputCP() == 850 && attribute() == 0x1E;
    check(back, how, state() + ", child's status " + std::to_string(status));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "-") == 0) return child();
    if (argc != 2 || (results = std::fopen(argv[1], "w")) == nullptr) return 100;
    run_child(argv[0], "exit");
    std::fclose(results);
    return failures;
}
