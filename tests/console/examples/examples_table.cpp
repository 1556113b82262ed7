// SPDX-License-Identifier: MIT
// The table, and the one runner both platforms use. Nothing here depends on
// the platform but the ConsoleAccess the caller passes.
#include "tests/console/examples/examples_table.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace examples {
namespace {

// ---- Building rows -----------------------------------------------------------------

Call call(Op op, std::vector<std::int32_t> arguments = {}, std::optional<std::int32_t> result = {}) {
    return {op, std::move(arguments), {}, result};
}
Call at(std::int32_t x, std::int32_t y) { return call(Op::move_cursor, {x, y}); }
Call put(std::string text) { return {Op::put_string, {}, text, static_cast<std::int32_t>(text.size())}; }
Call stream(std::string text) { return {Op::stream_text, {}, std::move(text)}; }
Call colored(std::string text, std::int32_t repeat, std::int32_t colour, std::int32_t line_breaks) {
    return {Op::print_colored, {repeat, colour, line_breaks}, std::move(text)};
}
Call attribute(std::int32_t value) { return call(Op::set_text_attribute, {value}); }
Call push(char key) { return call(Op::push_key, {static_cast<unsigned char>(key)}, static_cast<unsigned char>(key)); }
std::vector<Call> push_all(const std::string& keys) {
    std::vector<Call> calls;
    for (char key : keys) calls.push_back(push(key));
    return calls;
}
std::vector<Call> operator+(std::vector<Call> a, const std::vector<Call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

console::TextInfo starting_info() { return {0, 0, 79, 24, 15, 15, 3, 25, 80, 1, 1}; }
console::TextInfo with_attribute(std::uint8_t attribute) {
    console::TextInfo info = starting_info();
    info.attribute = attribute;
    return info;
}

const std::string blank_row(80, ' ');

// Text of words, "word1 word2 ...", cut to `length` characters.
std::string words(std::size_t length) {
    std::string text;
    for (int n = 1; text.size() < length; ++n) text += "word" + std::to_string(n) + " ";
    return text.substr(0, length);
}

// The rows `first`..`last` (from 1) of `text` laid out 80 characters a
// row, shown from window row `top` on.
std::vector<Cells> rows_of(const std::string& text, std::int32_t first, std::int32_t last, std::int32_t top) {
    std::vector<Cells> cells;
    for (std::int32_t row = first; row <= last; ++row)
        cells.push_back({1, top + row - first, text.substr(static_cast<std::size_t>(row - 1) * 80, 80)});
    return cells;
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += piece;
    return text;
}

const std::string pattern_line = "A A A A A A A A A A \n";

std::vector<Example> make_table() {
    const std::string ten_times = repeated(words(280), 10);
    std::vector<Cells> ten_times_cells = rows_of(ten_times, 12, 35, 1);  // 35 rows written, the last 24 kept
    ten_times_cells.push_back({1, 25, blank_row});
    ten_times_cells.push_back({1, 26, blank_row});
    return {
        // ---- Text state and colour attributes ----
        {"a program starts with the classic 80 x 25 window, the cursor at its top left",
         {call(Op::get_text_info)},
         starting_info()},
        {"a background colour stays the console's",
         {call(Op::set_text_background, {1})},
         with_attribute(31),
         {},
         {},
         31},
        {"a change of foreground keeps the background",
         {call(Op::set_text_background, {1}), call(Op::set_text_color, {12})},
         with_attribute(28),
         {},
         {},
         28},
        {"a colour above 15 adds its excess bits to the background",
         {call(Op::set_text_color, {25})},
         with_attribute(25),
         {},
         {},
         25},
        {"... and they stay: colour 15 then gives 31",
         {call(Op::set_text_color, {25}), call(Op::set_text_color, {15})},
         with_attribute(31),
         {},
         {},
         31},
        {"a background above 15 reaches the console's upper attribute bits, not text_info",
         {call(Op::set_text_background, {17})},
         with_attribute(31),
         {},
         {},
         287},
        {"a whole attribute above 255 keeps its upper bits in the console only",
         {attribute(286)},
         with_attribute(30),
         {},
         {},
         286},
        {"intensity on", {attribute(7), call(Op::high_video)}, with_attribute(15), {}, {}, 15},
        {"intensity off", {attribute(15), call(Op::low_video)}, with_attribute(7), {}, {}, 7},
        {"intensity off when it is off already", {attribute(7), call(Op::low_video)}, with_attribute(7), {}, {}, 7},
        {"normal video is always white on black",
         {attribute(0x1C), call(Op::normal_video)},
         with_attribute(15),
         {},
         {},
         15},
        {"intensity starts from text_info, not from the console's attribute",
         {attribute(7), call(Op::attribute_by_other_means, {0x1C}), call(Op::high_video)},
         with_attribute(15),
         {},
         {},
         15},
        {"attribute calls leave the window and the cursor alone",
         {at(5, 6), attribute(0x2E), call(Op::high_video), call(Op::low_video), call(Op::get_text_info)},
         console::TextInfo{0, 0, 79, 24, 0x26, 15, 3, 25, 80, 5, 6},
         {},
         Position{5, 6}},

        // ---- The coloured printer ----
        {"a rule line runs on past the window's 80 columns",
         {colored("-", 90, 9, 1)},
         with_attribute(15),
         {},
         Position{1, 3},
         15,
         {{1, 1, std::string(80, '-'), 9}, {1, 2, std::string(10, '-'), 9}, {11, 2, std::string(70, ' '), 15}}},
        {"no repeats and no line breaks write nothing, the colour still set back",
         {colored("x", 0, 12, 0)},
         with_attribute(15),
         {},
         Position{1, 1},
         15,
         {{1, 1, "  ", 15}}},
        {"negative counts count as 0",
         {colored("x", -3, 12, -1)},
         with_attribute(15),
         {},
         Position{1, 1},
         15,
         {{1, 1, "  ", 15}}},
        {"two line breaks", {colored("ab", 1, 10, 2)}, {}, {}, Position{1, 3}, 15, {{1, 1, "ab", 10}}},
        {"an empty text is not a null one: the stream stays good",
         {colored("", 3, 10, 0), stream("ok")},
         {},
         {},
         Position{3, 1},
         15,
         {{1, 1, "ok", 15}}},
        {"a line feed inside the text is written as it is",
         {colored("a\nb", 1, 10, 0)},
         {},
         {},
         Position{2, 2},
         15,
         {{1, 1, "a ", -1}, {1, 2, "b", 10}}},
        {"colour 25 is light blue on blue, and the background stays",
         {colored("x", 1, 25, 0)},
         with_attribute(31),
         {},
         {},
         31,
         {{1, 1, "x", 25}}},
        {"a background set before survives the printer",
         {call(Op::set_text_background, {4}), colored("x", 1, 10, 0), colored("y", 1, 12, 0)},
         with_attribute(0x4F),
         {},
         {},
         0x4F,
         {{1, 1, "x", 0x4A}, {2, 1, "y", 0x4C}}},
        // A stream left bad would silence every later write of the program:
        // the library writes no text for a null one and keeps the stream good.
        {"a null text writes no text; its line breaks go out and the stream stays good",
         {Call{Op::print_colored, {1, 10, 1, 1}}, stream("z")},
         with_attribute(15),
         {},
         Position{2, 2},
         15,
         {{1, 1, " "}, {1, 2, "z"}}},

        // ---- Cursor and window ----
        {"a cursor position outside the window changes nothing",
         {at(3, 4), at(0, 5), at(5, 0), at(81, 1), at(1, 26)},
         {},
         Position{3, 4},
         Position{3, 4}},
        {"the window's bottom-right cell is a cursor position",
         {at(80, 25), call(Op::cursor_column, {}, 80), call(Op::cursor_row, {}, 25)},
         {},
         Position{80, 25},
         Position{80, 25}},
        {"set_window stores the window, clears it and puts the cursor at its top left",
         {put(std::string(80 * 24, 'x')), call(Op::set_window, {11, 6, 30, 15})},
         console::TextInfo{10, 5, 29, 14, 15, 15, 3, 10, 20, 1, 1},
         {},
         Position{11, 6},
         {},
         {{10, 6, "x" + std::string(20, ' ') + "x"}, {10, 15, "x" + std::string(20, ' ') + "x"}, {11, 16, "xx"}}},
        {"clear_window keeps the cursor where it is",
         {put(std::string(100, 'x')), at(7, 3), call(Op::clear_window)},
         {},
         Position{7, 3},
         Position{7, 3},
         {},
         {{1, 1, blank_row}, {1, 2, blank_row}}},
        {"clear_to_end_of_line blanks from the cursor to the window's edge",
         {at(1, 4), put(std::string(80, 'x')), at(75, 4), call(Op::clear_to_end_of_line)},
         {},
         Position{75, 4},
         Position{75, 4},
         {},
         {{1, 4, std::string(74, 'x') + "      "}}},
        {"delete_line moves the rows below up and blanks the bottom row",
         {at(1, 2), put("second"), at(1, 3), put("third"), at(1, 25), put("last"), at(3, 2), call(Op::delete_line)},
         {},
         Position{1, 2},
         Position{1, 2},
         {},
         {{1, 2, "third "}, {1, 24, "last"}, {1, 25, blank_row}}},
        {"insert_line on the bottom row blanks it and writes nothing below the window",
         {at(1, 25), put("bottom"),
          Call{Op::paste_screen_area,
               {1, 26, 3, 26},
               std::string("a\x1E"
                           "b\x1E"
                           "c\x1E"),
               1},
          at(4, 25), call(Op::insert_line)},
         {},
         Position{1, 25},
         Position{1, 25},
         {},
         {{1, 25, blank_row}, {1, 26, "abc", 0x1E}}},
        {"move_text moves a block and blanks what it leaves",
         {put("abc"), call(Op::move_text, {1, 1, 3, 1, 5, 2}, 0)},
         {},
         Position{4, 1},
         {},
         {},
         {{1, 1, "   "}, {5, 2, "abc"}}},

        // ---- Text output: wrap and scroll ----
        {"put_char in the last column of a row goes on to the next row",
         {at(80, 3), call(Op::put_char, {'z'}, 0)},
         {},
         Position{1, 4},
         {},
         {},
         {{80, 3, "z"}, {1, 4, " "}}},
        {"put_char in the bottom-right cell scrolls the window once",
         {at(1, 24), put("above"), at(1, 25), put("last"), at(80, 25), call(Op::put_char, {'z'}, 0)},
         {},
         Position{1, 25},
         Position{1, 26},
         {},
         {{1, 23, "above"}, {1, 24, "last"}, {80, 24, "z"}, {1, 25, blank_row}, {1, 26, blank_row}}},
        {"text written by std::cout after that lands below the window",
         {at(1, 24), put("above"), at(1, 25), put("last"), at(80, 25), call(Op::put_char, {'z'}, 0), stream("cout")},
         {},
         Position{1, 25},
         Position{5, 26},
         {},
         {{1, 23, "above"}, {1, 24, "last"}, {80, 24, "z"}, {1, 25, blank_row}, {1, 26, "cout "}}},
        {"a 12-character string at (75, 3) wraps to the next row",
         {at(75, 3), put("abcdefghijkl")},
         {},
         Position{7, 4},
         {},
         {},
         {{75, 3, "abcdef"}, {1, 4, "ghijkl "}}},
        {"a 12-character string at (75, 25) scrolls the window once between its pieces",
         {at(1, 24), put("above"), at(1, 25), put("before"), at(75, 25), put("abcdefghijkl")},
         {},
         Position{7, 25},
         {},
         {},
         {{1, 23, "above"}, {1, 24, "before"}, {75, 24, "abcdef"}, {1, 25, "ghijkl "}, {1, 26, blank_row}}},
        {"a string ending in the last column goes on to the next row at once",
         {at(77, 5), put("abcd")},
         {},
         Position{1, 6},
         {},
         {},
         {{77, 5, "abcd"}, {1, 6, " "}}},
        {"... and on the bottom row scrolls the window at once",
         {at(1, 25), put("before"), at(77, 25), put("wxyz")},
         {},
         Position{1, 25},
         {},
         {},
         {{1, 24, "before"}, {77, 24, "wxyz"}, {1, 25, blank_row}, {1, 26, blank_row}}},
        {"a text ten times as long as 3.5 rows fills the window with no blank row",
         std::vector<Call>{call(Op::clear_window)} + std::vector<Call>(10, put(words(280))),
         {},
         Position{1, 25},
         {},
         {},
         ten_times_cells},
        {"an empty string writes nothing and puts the console's cursor on the stored one",
         {at(5, 6), stream("abc"), put("")},
         {},
         Position{5, 6},
         Position{5, 6},
         {},
         {{5, 6, "abc"}}},
        {"a line feed inside a string advances the stored cursor by one column",
         {at(1, 2), put("ab\ncd")},
         {},
         Position{6, 2},
         {},
         {},
         {{1, 2, "ab "}, {1, 3, "cd "}}},
        {"print_formatted writes as put_string would and returns the count",
         {at(75, 3), Call{Op::print_formatted_number, {42}, "abcdefghij", 12}},
         {},
         Position{7, 4},
         {},
         {},
         {{75, 3, "abcdef"}, {1, 4, "ghij42 "}}},

        // ---- Keys and screen areas ----
        {"read_line_echo with a maximum of 1 ends without Enter",
         push_all("q\r") + std::vector<Call>{{Op::read_line_echo, {1, 3}, {}, {}, std::string("\x01\x01q\0~~~", 7)},
                                             call(Op::key_waiting, {}, 1)},
         {},
         Position{2, 1},
         {},
         {},
         {{1, 1, "q "}}},
        {"read_line_echo answered with Enter at once stores nothing and echoes nothing",
         push_all("\r") +
             std::vector<Call>{{Op::read_line_echo, {5, 3}, {}, {}, std::string("\x05\x00\x00~~~~~~~~", 11)}},
         {},
         Position{1, 1},
         {},
         {},
         {{1, 1, " "}}},
        {"read_line_echo of a, b, Enter leaves the bytes past the zero as they were",
         push_all("ab\r") + std::vector<Call>{{Op::read_line_echo,
                                               {5, 3},
                                               {},
                                               {},
                                               std::string("\x05\x02"
                                                           "ab\0~~~~~~",
                                                           11)},
                                              call(Op::key_waiting, {}, 0)},
         {},
         Position{3, 1},
         {},
         {},
         {{1, 1, "ab "}}},
        {"read_hidden ends after 8 characters and leaves the Enter waiting",
         push_all("abcdefgh\r") +
             std::vector<Call>{{Op::read_hidden, {}, "PIN: ", {}, "abcdefgh"}, call(Op::key_waiting, {}, 1)},
         {},
         Position{6, 1},
         {},
         {},
         {{1, 1, "PIN:  "}}},
        {"read_hidden answered with Enter at once gives an empty text",
         push_all("\r") + std::vector<Call>{{Op::read_hidden, {}, "?", {}, ""}},
         {},
         Position{2, 1}},
        {"a pushed key waits and is read",
         {call(Op::key_waiting, {}, 0), push('k'), call(Op::key_waiting, {}, 1), call(Op::read_key, {}, 'k'),
          call(Op::key_waiting, {}, 0)}},
        {"read_key_echo of Enter returns 13 and moves the cursor one column",
         {at(5, 5), push('\r'), call(Op::read_key_echo, {}, 13)},
         {},
         Position{6, 5}},
        {"a 3 x 2 area copied out and pasted back keeps bright backgrounds",
         {at(2, 2), attribute(0xCE), put("abc"), at(2, 3), attribute(0x9F), put("def"),
          Call{Op::copy_screen_area,
               {2, 2, 4, 3},
               {},
               1,
               std::string("a\xCE"
                           "b\xCE"
                           "c\xCE"
                           "d\x9F"
                           "e\x9F"
                           "f\x9F")},
          attribute(15), call(Op::clear_window),
          Call{Op::paste_screen_area,
               {2, 2, 4, 3},
               std::string("a\xCE"
                           "b\xCE"
                           "c\xCE"
                           "d\x9F"
                           "e\x9F"
                           "f\x9F"),
               1}},
         {},
         Position{5, 3},
         {},
         {},
         {{2, 2, "abc", 0xCE}, {2, 3, "def", 0x9F}, {1, 2, " ", 15}, {5, 3, " ", 15}}},
        {"the test pattern: eleven lines of ten pairs, then nine pairs",
         {{Op::make_test_pattern, {}, {}, {}, repeated(pattern_line, 11) + repeated("A ", 9) + std::string(1, '\0')}}},
    };
}

// ---- Running a row -----------------------------------------------------------------

std::string shown(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    return text;
}

std::string info_text(const console::TextInfo& info) {
    const std::uint8_t* fields = &info.window_left;
    std::string text;
    for (int k = 0; k < 11; ++k) text += (k ? "," : "") + std::to_string(fields[k]);
    return text;
}

bool same_info(const console::TextInfo& a, const console::TextInfo& b) { return info_text(a) == info_text(b); }

library_calls::Returned perform(const Call& c, const ConsoleAccess& access) {
    if (c.op == Op::attribute_by_other_means) {
        access.set_attribute(static_cast<std::uint16_t>(c.arguments.at(0)));
        return {};
    }
    return library_calls::perform({c.op, c.arguments, c.text});
}

}  // namespace

const std::vector<Example>& table() {
    static const std::vector<Example> rows = make_table();
    return rows;
}

std::vector<std::string> run(const Example& example, const ConsoleAccess& access) {
    std::vector<std::string> faults;
    // A console's model on POSIX starts with the first call that draws, and
    // text written through the stream before that is not in it: each row
    // starts by placing the cursor where it already is.
    console::move_cursor(1, 1);
    int step = 0;
    for (const Call& c : example.calls) {
        ++step;
        library_calls::Returned out = perform(c, access);
        // The entry ends at its zero; past it the buffer holds what it held.
        if (c.op == Op::read_hidden) out.bytes = out.bytes->c_str();
        const std::string where = "call " + std::to_string(step) + ": ";
        // Some calls give only a yes or no of the harness's own, no result.
        const bool has_result = c.op != Op::get_text_info && c.op != Op::read_line_echo && c.op != Op::read_hidden;
        if (c.result && (!has_result || out.result != c.result))
            faults.push_back(where + "returned " + std::to_string(out.result.value_or(0)) + ", not " +
                             std::to_string(*c.result));
        if (c.bytes && out.bytes != c.bytes)
            faults.push_back(where + "gave \"" + shown(out.bytes.value_or("")) + "\", not \"" + shown(*c.bytes) + "\"");
        if (c.op == Op::get_text_info && out.result == 0) faults.push_back(where + "the copy differs: " + *out.bytes);
    }
    std::cout.clear();
    if (example.text_info && !same_info(console::text_info, *example.text_info))
        faults.push_back("text_info is " + info_text(console::text_info) + ", not " + info_text(*example.text_info));
    if (example.cursor &&
        (console::text_info.cursor_x != example.cursor->column || console::text_info.cursor_y != example.cursor->row))
        faults.push_back("the cursor is at (" + std::to_string(console::text_info.cursor_x) + ", " +
                         std::to_string(console::text_info.cursor_y) + "), not (" +
                         std::to_string(example.cursor->column) + ", " + std::to_string(example.cursor->row) + ")");
    if (example.console_cursor) {
        const Position found = access.cursor();
        if (found.column + 1 != example.console_cursor->column || found.row + 1 != example.console_cursor->row)
            faults.push_back("the console's cursor is at (" + std::to_string(found.column + 1) + ", " +
                             std::to_string(found.row + 1) + "), not (" +
                             std::to_string(example.console_cursor->column) + ", " +
                             std::to_string(example.console_cursor->row) + ")");
    }
    if (example.console_attribute && access.attribute() != *example.console_attribute)
        faults.push_back("the console's attribute is " + std::to_string(access.attribute()) + ", not " +
                         std::to_string(*example.console_attribute));
    for (const Cells& cells : example.cells) {
        std::string text;
        bool colours_right = true;
        for (std::size_t k = 0; k < cells.text.size(); ++k) {
            const auto [character, attribute] =
                access.cell(cells.column - 1 + static_cast<std::int32_t>(k), cells.row - 1);
            text += character;
            if (cells.attribute >= 0 && attribute != cells.attribute) colours_right = false;
        }
        const std::string place = "(" + std::to_string(cells.column) + ", " + std::to_string(cells.row) + ")";
        if (text != cells.text)
            faults.push_back("at " + place + " the cells read \"" + shown(text) + "\", not \"" + shown(cells.text) +
                             "\"");
        if (!colours_right)
            faults.push_back("at " + place + " the cells are not all in attribute " + std::to_string(cells.attribute));
    }
    return faults;
}

}  // namespace examples
