// SPDX-License-Identifier: MIT
// The screen fuzzer's operations, and a way to watch which it makes and with
// what: the differential corpus (tests/differential) replays each regression
// input of this target so and makes a program of library calls of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzz_screen {

enum class Operation {
    set_window,
    move_cursor,
    clear_window,
    clear_to_end_of_line,
    delete_line,
    insert_line,
    move_text,
    put_char,
    put_string,
    print_formatted,
    print_colored,
    set_text_color,
    set_text_background,
    set_text_attribute,
    high_video,
    low_video,
    normal_video,
    set_cursor_shape,
    push_key,
    read_key,
    read_key_echo,
    key_waiting,
    read_line_echo,
    read_hidden,
    copy_screen_area,
    paste_screen_area,
    test_pattern,
    type_keys,
    resize_terminal,
    compare,
    count
};

// One operation as the input made it: its numbers in the order the library
// call takes them, and its text as the call sees it (to its first zero byte).
struct Made {
    Operation operation;
    std::vector<std::int32_t> numbers;
    std::string text;
};

// Told of each operation just before it runs; empty while fuzzing.
inline std::function<void(const Made&)> watcher;

}  // namespace fuzz_screen
