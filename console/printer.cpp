// SPDX-License-Identifier: MIT
// The coloured-text printer: every text of a dialogue goes through it.
#include "console/console.hpp"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

namespace console {
namespace {

// Repetitions are joined into pieces of at most this many bytes.
constexpr std::size_t piece_limit = 64 * 1024;

// Whole repetitions of `text`, as many as fit a piece (one at least).
const std::string& piece_of(const char* text, std::size_t length, std::size_t repeat) {
    thread_local std::string piece;
    std::size_t count = std::max<std::size_t>(1, std::min(repeat, piece_limit / length));
    piece.clear();
    if (length == 1)
        piece.assign(count, text[0]);  // a rule line
    else
        for (std::size_t i = 0; i < count; ++i) piece.append(text, length);
    return piece;
}

// One write for all the repetitions, so a rule line reaches the console as
// one run of text. A huge repeat goes out piece by piece, each flushed
// before the next is written, so neither the printer nor the console holds
// more than a piece; a failed stream ends it early.
void write_repeated(const char* text, std::int32_t repeat) {
    if (text == nullptr || repeat <= 0) return;
    std::size_t length = std::strlen(text);
    if (length == 0) return;
    const std::string& piece = piece_of(text, length, static_cast<std::size_t>(repeat));
    std::size_t per_piece = piece.size() / length;
    for (std::size_t left = static_cast<std::size_t>(repeat); left > 0 && std::cout.good();) {
        std::size_t now = std::min(left, per_piece);
        std::cout.write(piece.data(), static_cast<std::streamsize>(now * length));
        left -= now;
        if (left > 0) std::cout.flush();
    }
}

}  // namespace

void print_colored(const char* text, std::int32_t repeat, std::int32_t colour, std::int32_t line_breaks) {
    set_text_color(colour);
    write_repeated(text, repeat);
    for (std::int32_t i = 0; i < line_breaks; ++i) std::cout << std::endl;
    set_text_color(15);
}

void print_colored(const char* text, const std::int32_t* repeat, std::int32_t colour, std::int32_t line_breaks) {
    print_colored(text, *repeat, colour, line_breaks);
}
void print_colored(const char* text, std::int32_t repeat, const std::int32_t* colour, std::int32_t line_breaks) {
    print_colored(text, repeat, *colour, line_breaks);
}
void print_colored(const char* text, std::int32_t repeat, std::int32_t colour, const std::int32_t* line_breaks) {
    print_colored(text, repeat, colour, *line_breaks);
}
void print_colored(const char* text, const std::int32_t* repeat, const std::int32_t* colour, std::int32_t line_breaks) {
    print_colored(text, *repeat, *colour, line_breaks);
}
void print_colored(const char* text, const std::int32_t* repeat, std::int32_t colour, const std::int32_t* line_breaks) {
    print_colored(text, *repeat, colour, *line_breaks);
}
void print_colored(const char* text, std::int32_t repeat, const std::int32_t* colour, const std::int32_t* line_breaks) {
    print_colored(text, repeat, *colour, *line_breaks);
}
void print_colored(const char* text, const std::int32_t* repeat, const std::int32_t* colour,
                   const std::int32_t* line_breaks) {
    print_colored(text, *repeat, *colour, *line_breaks);
}

}  // namespace console
