// SPDX-License-Identifier: MIT
// A small program on the console library for the tests of keys in code
// page 65001 at a pseudo-terminal. In the locale of its environment, it
// takes page 65001 and the terminal's input, says "ready", reads as its
// first argument asks, and writes each byte it got in hex:
//
//   keys N     N keys with read_key                     "keys: C3 A7"
//   line MAX   read_line_echo with that maximum, then   "line 2: C3 A7"
//              the key left waiting with read_key       "next: E4"
//   hidden     read_hidden, then the key left waiting   "hidden 7: ..." "next: ..."
//   cin        a line of std::cin                       "cin: ..."
#include <console/console.hpp>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

std::string hex(const std::string& bytes) {
    std::string out;
    char one[4];
    for (char c : bytes) {
        std::snprintf(one, sizeof one, "%02X", static_cast<unsigned char>(c));
        out += out.empty() ? "" : " ";
        out += one;
    }
    return out;
}

std::string next_key() {
    const int key = console::read_key();
    return key < 0 ? "end" : hex(std::string(1, static_cast<char>(key)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    const int number = argc > 2 ? std::atoi(argv[2]) : 0;
    std::setlocale(LC_ALL, "");  // the terminal's codeset, as the locale says
    console::attach_standard_streams();
    if (!console::set_code_page(65001)) return 3;
    console::key_waiting();  // the terminal's input is the library's from here on
    std::cout << "ready\n" << std::flush;
    if (mode == "keys") {
        std::string keys;
        for (int k = 0; k < number; ++k) keys += static_cast<char>(console::read_key());
        std::cout << "keys: " << hex(keys) << "\n";
    } else if (mode == "line") {
        std::array<char, 130> buffer{};
        buffer[0] = static_cast<char>(number);
        const std::string text = console::read_line_echo(buffer.data());
        std::cout << "\nline " << static_cast<int>(static_cast<unsigned char>(buffer[1])) << ": " << hex(text) << "\n";
        std::cout << "next: " << next_key() << "\n";
    } else if (mode == "hidden") {
        const std::string text = console::read_hidden("PIN: ");
        std::cout << "\nhidden " << text.size() << ": " << hex(text) << "\n";
        std::cout << "next: " << next_key() << "\n";
    } else if (mode == "cin") {
        std::string line;
        std::getline(std::cin, line);
        std::cout << "cin: " << hex(line) << "\n";
    }
    std::cout << "done\n" << std::flush;
    return 0;
}
