// SPDX-License-Identifier: MIT
// The calls made on the library; nothing here depends on the platform.
#include "tests/support/library_calls.hpp"

#include "console/console.hpp"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>

namespace library_calls {
namespace {

// Reads the eleven bytes from window_left on as one array, so the text holds only while the record
// keeps eleven one-byte fields in a row from there; a field put among them moves the numbers after
// it. Bytes 0, 0, 79, 24 at the start give "0,0,79,24" and so on.
std::string info_text_of(const console::TextInfo& info) {
    const std::uint8_t* fields = &info.window_left;
    std::string text;
    for (int k = 0; k < 11; ++k) text += (k ? "," : "") + std::to_string(fields[k]);
    return text;
}

// print_colored with each of its arguments by value or by pointer.
void print_colored(const char* text, std::int32_t repeat, std::int32_t colour, std::int32_t line_breaks,
                   std::int32_t by_pointer) {
    // Not a bit mask: 1 to 3 pass one argument by pointer, 4 to 6 two, 7 all three, and any other
    // number none. The pointers are to this function's own copies, so they are good only during
    // the call.
    switch (by_pointer) {
    case 1: console::print_colored(text, &repeat, colour, line_breaks); break;
    case 2: console::print_colored(text, repeat, &colour, line_breaks); break;
    case 3: console::print_colored(text, repeat, colour, &line_breaks); break;
    case 4: console::print_colored(text, &repeat, &colour, line_breaks); break;
    case 5: console::print_colored(text, &repeat, colour, &line_breaks); break;
    case 6: console::print_colored(text, repeat, &colour, &line_breaks); break;
    case 7: console::print_colored(text, &repeat, &colour, &line_breaks); break;
    default: console::print_colored(text, repeat, colour, line_breaks); break;
    }
}

// The three extra bytes are the two ahead of the text and one for its terminator: a maximum of 10
// with a slack of 4 makes 17 bytes.
Returned read_line_echo(std::int32_t maximum, std::int32_t slack) {
    const std::size_t size = static_cast<std::size_t>(maximum) + 3 + static_cast<std::size_t>(slack);
    std::unique_ptr<char[]> buffer(new char[size]);
    // The filler shows in the result which bytes the call left alone, the slack included. It goes
    // in before the maximum, which it would otherwise overwrite.
    std::memset(buffer.get(), '~', size);
    buffer[0] = static_cast<char>(maximum);
    const char* text = console::read_line_echo(buffer.get());
    const bool in_place = text == buffer.get() + 2;
    return {in_place ? 1 : 0, in_place ? std::string(buffer.get(), size) : "another address"};
}

// The entry's buffer is the 9 bytes the library promises; a pushed key of
// character 0 may be in it before its end.
Returned read_hidden(const std::string& prompt) {
    const char* entry = console::read_hidden(prompt.c_str());
    // Built with an explicit length, so that bytes after the first zero are kept for comparison
    // too.
    return {std::memchr(entry, 0, 9) ? 1 : 0, std::string(entry, 9)};
}

// Gives 1 only when the copy equals the library's record and the call left that record as it was,
// hence the text taken beforehand.
Returned get_text_info() {
    console::TextInfo copy{};
    const std::string before = info_text_of(console::text_info);
    console::get_text_info(copy);
    const bool same = info_text_of(copy) == before && before == info_text_of(console::text_info);
    return {same ? 1 : 0, info_text_of(copy)};
}

// The buffers are exactly as long as the area on the heap, so that
// AddressSanitizer reports any access past them.
Returned copy_screen_area(const std::vector<std::int32_t>& a) {
    // Bytes the call doesn't write stay 0xEE in the result.
    std::vector<unsigned char> buffer(area_bytes(a), 0xEE);
    const std::int32_t result = console::copy_screen_area(a[0], a[1], a[2], a[3], buffer.data());
    return {result, std::string(buffer.begin(), buffer.end())};
}

// The given pairs are repeated or cut to fill the area. Without any, the bytes are generated: 11,
// 48, 85 and on, modulo 256; as 37 is odd, all 256 values come up before one repeats.
Returned paste_screen_area(const std::vector<std::int32_t>& a, const std::string& pairs) {
    std::vector<unsigned char> buffer(area_bytes(a));
    for (std::size_t k = 0; k < buffer.size(); ++k)
        buffer[k] = static_cast<unsigned char>(pairs.empty() ? k * 37 + 11 : pairs[k % pairs.size()]);
    // The buffer is returned after the call, so a change made to it by the library would show.
    const std::int32_t result = console::paste_screen_area(a[0], a[1], a[2], a[3], buffer.data());
    return {result, std::string(buffer.begin(), buffer.end())};
}

// The stream's error flags last until cleared, so a 0 may come from an earlier write.
Returned stream_state() { return {std::cout.good() ? 1 : 0, {}}; }

}  // namespace

// Indexed by the enumerator's value, so the names must stand in the order of Call, counted from 0;
// a new call needs its name at the same place.
const char* name_of(Call call) {
    static const char* const names[] = {"set_window",
                                        "move_cursor",
                                        "cursor_column",
                                        "cursor_row",
                                        "clear_window",
                                        "clear_to_end_of_line",
                                        "delete_line",
                                        "insert_line",
                                        "move_text",
                                        "put_char",
                                        "put_string",
                                        "stream_text",
                                        "print_formatted",
                                        "print_formatted_number",
                                        "print_colored",
                                        "set_text_color",
                                        "set_text_background",
                                        "set_text_attribute",
                                        "high_video",
                                        "low_video",
                                        "normal_video",
                                        "set_cursor_shape",
                                        "get_text_info",
                                        "attribute_by_other_means",
                                        "push_key",
                                        "key_waiting",
                                        "read_key",
                                        "read_key_echo",
                                        "read_line_echo",
                                        "read_hidden",
                                        "copy_screen_area",
                                        "paste_screen_area",
                                        "make_test_pattern"};
    return names[static_cast<int>(call)];
}

// Both corners belong to the area, and a cell takes two bytes: 0, 0, 79, 24 gives 2 * 80 * 25 =
// 4000. Corners in reverse order give 0. The subtraction is done in 64 bits, as extreme 32-bit
// corners would overflow. Needs at least four numbers.
std::size_t area_bytes(const std::vector<std::int32_t>& a) {
    const std::int64_t width = std::int64_t{a[2]} - a[0] + 1;
    const std::int64_t height = std::int64_t{a[3]} - a[1] + 1;
    if (width <= 0 || height <= 0) return 0;
    return static_cast<std::size_t>(2 * width * height);
}

std::string info_text() { return info_text_of(console::text_info); }

Returned perform(const Made& made) {
    std::vector<std::int32_t> a = made.numbers;
    // Missing numbers become 0, so that each case may read up to a[5] whatever the caller gave.
    a.resize(std::max<std::size_t>(a.size(), 6));
    const char* text = made.text.c_str();
    switch (made.call) {
    case Call::set_window:
        // The casts keep the low eight bits: 256 arrives as 0 and -1 as 255.
        console::set_window(static_cast<std::uint8_t>(a[0]), static_cast<std::uint8_t>(a[1]),
                            static_cast<std::uint8_t>(a[2]), static_cast<std::uint8_t>(a[3]));
        return {};
    case Call::move_cursor: console::move_cursor(a[0], a[1]); return {};
    case Call::cursor_column: return {console::cursor_column()};
    case Call::cursor_row: return {console::cursor_row()};
    case Call::clear_window: console::clear_window(); return {};
    case Call::clear_to_end_of_line: console::clear_to_end_of_line(); return {};
    case Call::delete_line: console::delete_line(); return {};
    case Call::insert_line: console::insert_line(); return {};
    case Call::move_text: return {console::move_text(a[0], a[1], a[2], a[3], a[4], a[5])};
    case Call::put_char: return {console::put_char(a[0])};
    case Call::put_string: return {console::put_string(text)};
    // Flushed first, so that a failure to write shows in the state returned. Unlike the calls
    // given a C string, this writes zero bytes within the text too.
    case Call::stream_text: std::cout << made.text << std::flush; return stream_state();
    case Call::print_formatted: return {console::print_formatted("%s", text)};
    case Call::print_formatted_number: return {console::print_formatted("%s%d", text, a[0])};
    // A fourth number of 1 stands for a null text; the fifth picks the arguments passed by
    // pointer.
    case Call::print_colored: print_colored(a[3] == 1 ? nullptr : text, a[0], a[1], a[2], a[4]); return stream_state();
    case Call::set_text_color: console::set_text_color(a[0]); return {};
    case Call::set_text_background: console::set_text_background(a[0]); return {};
    case Call::set_text_attribute: console::set_text_attribute(a[0]); return {};
    case Call::high_video: console::high_video(); return {};
    case Call::low_video: console::low_video(); return {};
    case Call::normal_video: console::normal_video(); return {};
    case Call::set_cursor_shape: console::set_cursor_shape(a[0]); return {};
    case Call::get_text_info: return get_text_info();
    // Makes no call on the library and returns an empty result.
    case Call::attribute_by_other_means: return {};
    case Call::push_key: return {console::push_key(a[0])};
    case Call::key_waiting: return {console::key_waiting()};
    case Call::read_key: return {console::read_key()};
    case Call::read_key_echo: return {console::read_key_echo()};
    case Call::read_line_echo: return read_line_echo(a[0], a[1]);
    case Call::read_hidden: return read_hidden(made.text);
    case Call::copy_screen_area: return copy_screen_area(a);
    case Call::paste_screen_area: return paste_screen_area(a, made.text);
    case Call::make_test_pattern: {
        // Takes ownership of the pattern and frees it with delete[]; the returned copy includes
        // the terminating zero.
        std::unique_ptr<char[]> pattern(console::make_test_pattern());
        return {{}, std::string(pattern.get(), std::strlen(pattern.get()) + 1)};
    }
    }
    // Reached only by a value that matches no case, as each case returns. Having no default lets
    // compilers warn of an enumerator left out.
    return {};
}

}  // namespace library_calls
