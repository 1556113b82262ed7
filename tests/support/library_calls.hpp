// SPDX-License-Identifier: MIT
// The library's calls as plain records, and the one place that makes them:
// the table of examples, the differential corpus and the screen fuzzer all
// say which call with what, and perform() makes it on the library and gives
// back what it returned. Each harness checks what it gets its own way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace library_calls {

enum class Call {
    set_window,  // numbers: left, top, right, bottom, each taken to a byte
    move_cursor,
    cursor_column,
    cursor_row,
    clear_window,
    clear_to_end_of_line,
    delete_line,
    insert_line,
    move_text,
    put_char,
    put_string,
    stream_text,             // std::cout << text << std::flush
    print_formatted,         // print_formatted("%s", text)
    print_formatted_number,  // print_formatted("%s%d", text, numbers[0])
    // print_colored(text, numbers[0..2]); a null text when numbers[3] is 1;
    // numbers[4] passes by pointer: 1 the count, 2 the colour, 3 the line
    // breaks, 4 the count and colour, 5 the count and line breaks, 6 the
    // colour and line breaks, 7 all three; by value otherwise
    print_colored,
    set_text_color,
    set_text_background,
    set_text_attribute,
    high_video,
    low_video,
    normal_video,
    set_cursor_shape,
    get_text_info,  // the copy must equal text_info, which it leaves as it was
    // Not the library's: the console's attribute set behind its back, which
    // the harness does (perform() does nothing)
    attribute_by_other_means,
    push_key,
    key_waiting,
    read_key,
    read_key_echo,
    // numbers[0]: the maximum; the caller's buffer is numbers[0] + 3 bytes on
    // the heap and numbers[1] more, as '~' past the first
    read_line_echo,
    read_hidden,        // text: the prompt
    copy_screen_area,   // numbers: left, top, right, bottom
    paste_screen_area,  // numbers: left, top, right, bottom; text: the pairs, repeated
    make_test_pattern,
};

// The call's name, as the enumerator spells it.
const char* name_of(Call call);

struct Made {
    Call call;
    std::vector<std::int32_t> numbers{};
    std::string text{};
};

struct Returned {
    std::optional<std::int32_t> result{};  // what the call returned, or whether the stream stays good
    std::optional<std::string> bytes{};    // the caller's buffer after the call, or the text returned
};

// The caller's buffer for a screen area: 2 bytes a cell, none for edges out
// of order, the width and height counted without cutting them to 16 bits.
std::size_t area_bytes(const std::vector<std::int32_t>& numbers);

// Makes the call on the library.
//   - copy_screen_area: bytes is the whole buffer, which starts as 0xEE bytes;
//   - paste_screen_area: bytes is the buffer pasted, text repeated, or bytes
//     k * 37 + 11 when there is no text;
//   - read_line_echo: result 1 when it returned the buffer's third byte, bytes
//     the whole buffer (or "another address");
//   - read_hidden: result 1 when the entry ends within 9 bytes, bytes those 9;
//   - get_text_info: result 1 when the copy is text_info, bytes the copy;
//   - make_test_pattern: bytes its 250 bytes, the zero included.
Returned perform(const Made& made);

// text_info's fields, comma-separated.
std::string info_text();

}  // namespace library_calls
