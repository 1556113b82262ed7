// SPDX-License-Identifier: MIT
// Reading the lines of every dialogue from the standard input.
#include "console/console.hpp"
#include "registry.hpp"
#include "secrets.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace registry {
namespace {

// Reads one line straight from the stream's buffer, so that neither an
// over-long line nor the end of the input ever leaves the stream failed.
// False when the input has ended before any character or newline. The
// line may be a secret: the field is wiped whole before it takes the line
// (a shorter text would leave the old one's tail behind it), and the copy
// on the way and what the stream's buffer held of it are wiped once stored.
bool read_line(char* field) {
    std::cout.flush();
    end_if_output_failed();
    std::streambuf* input = std::cin.rdbuf();
    int c = input->sbumpc();
    if (c == std::char_traits<char>::eof()) return false;
    char line[field_size];
    std::size_t length = 0;
    while (c != std::char_traits<char>::eof() && c != '\n') {
        if (length < field_size - 1) line[length++] = static_cast<char>(c);
        c = input->sbumpc();
    }
    line[length] = '\0';
    wipe(field, field_size);
    std::memcpy(field, line, length + 1);
    wipe(line);
    input->pubsync();
    return true;
}

void write_line_break() {
    std::cout << std::endl;
    end_if_output_failed();
}

}  // namespace

void end_if_input_failed() {
    const int error = console::last_input_error();
    if (error == 0) return;
    std::fprintf(stderr, "registry: standard input: %s\n", std::strerror(error));
    std::exit(1);
}

bool read_field(char* field) {
    if (read_line(field)) return true;
    write_line_break();
    return false;
}

// With echo off the terminal shows neither the text nor the Enter, so the
// line break written afterwards puts the next text on a new line.
bool read_hidden_field(char* field) {
    if (!console::input_is_console()) return read_field(field);
    const std::uint32_t saved = console::input_mode();
    console::set_input_mode(saved & ~console::echo_input);
    bool got_line = read_line(field);
    console::set_input_mode(saved);
    write_line_break();
    return got_line;
}

}  // namespace registry
