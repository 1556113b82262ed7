// The coloured-text printer: every text of a dialogue goes through it.
#include "console/console.hpp"

#include <cstring>
#include <iostream>
#include <string>

namespace console {
namespace {

// One write for all the repetitions, so a rule line reaches the console as
// one run of text.
void write_repeated(const char* text, std::int32_t repeat) {
    if (text == nullptr || repeat <= 0) return;
    std::size_t length = std::strlen(text);
    if (length == 0) return;
    thread_local std::string repeated;
    if (length == 1) {
        repeated.assign(static_cast<std::size_t>(repeat), text[0]);  // a rule line
    } else {
        repeated.clear();
        for (std::int32_t i = 0; i < repeat; ++i) repeated.append(text, length);
    }
    std::cout.write(repeated.data(), static_cast<std::streamsize>(repeated.size()));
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
void print_colored(const char* text, const std::int32_t* repeat, const std::int32_t* colour,
                   std::int32_t line_breaks) {
    print_colored(text, *repeat, *colour, line_breaks);
}
void print_colored(const char* text, const std::int32_t* repeat, std::int32_t colour,
                   const std::int32_t* line_breaks) {
    print_colored(text, *repeat, colour, *line_breaks);
}
void print_colored(const char* text, std::int32_t repeat, const std::int32_t* colour,
                   const std::int32_t* line_breaks) {
    print_colored(text, repeat, *colour, *line_breaks);
}
void print_colored(const char* text, const std::int32_t* repeat, const std::int32_t* colour,
                   const std::int32_t* line_breaks) {
    print_colored(text, *repeat, *colour, *line_breaks);
}

}  // namespace console
