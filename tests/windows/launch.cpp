// SPDX-License-Identifier: MIT
// Runs a test program in a console of its own that no window shows, which
// Wine gives without a display (a program started with redirected streams
// has no console at all). Usage: launch RESULTS PROGRAM [ARGUMENT...]:
// PROGRAM is started with RESULTS as its first argument, then the others,
// and writes what it found there; this prints that file and ends with the
// program's exit status.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: launch RESULTS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    std::string command = std::string("\"") + argv[2] + "\" \"" + argv[1] + "\"";
    for (int k = 3; k < argc; ++k) command += std::string(" \"") + argv[k] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "launch: cannot start %s (error %lu)\n", argv[2], GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (std::FILE* results = std::fopen(argv[1], "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, results)) std::fputs(line, stdout);
        std::fclose(results);
    }
    return static_cast<int>(status);
}
