// SPDX-License-Identifier: MIT
// The corpus of programs and the report of a run. Nothing here depends on
// the platform but the ReadConsole the caller passes.
#include "tests/differential/programs.hpp"

#include "console/console.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace differential {

namespace {

// ---- Building programs ----------------------------------------------------------------

Step call(Call which, std::vector<std::int32_t> arguments = {}, std::string text = {}) {
    // The numbers stay in the order the library call takes them, since describe() prints them in
    // that order. Calls without numbers or text leave the defaults, which are empty.
    return {which, std::move(arguments), std::move(text)};
}

Step put(std::string text) { return call(Call::put_string, {}, std::move(text)); }
Step stream(std::string text) { return call(Call::stream_text, {}, std::move(text)); }
// Column first, then row, both counted from 1, so at(80, 25) is the bottom-right cell of an 80 by
// 25 window.
Step at(std::int32_t x, std::int32_t y) { return call(Call::move_cursor, {x, y}); }
Step window(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return call(Call::set_window, {left, top, right, bottom});
}
Step colour(std::int32_t attribute) { return call(Call::set_text_attribute, {attribute}); }
Step copy(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return call(Call::copy_screen_area, {left, top, right, bottom});
}
Step paste(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return call(Call::paste_screen_area, {left, top, right, bottom});
}
// The first four numbers are the source rectangle and the last two the top-left corner of its
// destination. In the examples, move(1, 1, 10, 3, 4, 2) lands on part of its own source, which
// tests the order in which cells are copied.
Step move(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t x,
          std::int32_t y) {
    return call(Call::move_text, {left, top, right, bottom, x, y});
}

// Rows of letters to see moves by, in a colour other than the blanks'.
std::vector<Step> letters() {
    // On an 80-column screen the 240 a's fill three rows and the alphabet starts the fourth. The
    // colour is changed again at the end, so cells written or blanked by the steps that follow can
    // be told from these letters by their attribute.
    return {colour(0x1E), put(std::string(80 * 3, 'a') + "bcdefghijklmnopqrstuvwxyz"), colour(0x2F)};
}

std::vector<Program> examples() {
    // Puts the steps of letters() in front of the given ones, so a scroll or block move has
    // visible content to shift. Those opening steps run and are reported like the rest.
    auto with_letters = [](std::vector<Step> steps) {
        std::vector<Step> all = letters();
        all.insert(all.end(), steps.begin(), steps.end());
        return all;
    };
    // Each entry is a name and its steps in the order they run. The steps share one console, so a
    // window, colour or cursor set by one holds for those after it. An entry that reads a key
    // pushes one first, because a read with an empty queue would wait.
    return {
        // Control bytes in the console's processed output.
        {"line feed", {at(3, 2), put("ab\ncd"), at(1, 25), put("x\ny")}},
        {"carriage return", {at(5, 4), put("abc\rX")}},
        {"tab", {at(1, 2), put("a\tb\tc"), at(75, 3), put("\tZ"), at(80, 4), put("\t")}},
        {"backspace", {at(1, 3), put("\bQ"), at(6, 3), put("ab\bc\b\b\bd")}},
        {"bell", {at(2, 2), put("a\ab\a")}},
        {"other control bytes", {put(std::string("\x01\x02\x1b[0m\x7f\x0b\x0c\x1f", 10))}},
        {"control bytes through the stream", {at(4, 5), stream("ab\ncd\r\tx\bq\ay"), stream("\b\b\n")}},
        {"line feed on the window's bottom row", {at(10, 25), stream("end\nnext")}},
        {"line feed on the buffer's bottom row", {window(1, 26, 80, 50), at(10, 25), stream("end\nnext")}},
        {"code page 1252 bytes", {put("\xe9\xe7\xe3\x80\x9f\xa0\xff\x81\x8d\x8f\x90\x9d")}},
        // The wrap at the buffer's right edge and when the scroll happens.
        {"writing the last column", {at(78, 1), put("abc"), at(80, 2), put("d")}},
        {"writing the bottom-right cell", with_letters({at(80, 25), call(Call::put_char, {'x'})})},
        {"writing the bottom-right cell, then the stream",
         with_letters({at(80, 25), call(Call::put_char, {'x'}), stream("below"), at(3, 3), put("y")})},
        {"writing the bottom-right cell of a buffer as tall as the window",
         with_letters({at(80, 25), call(Call::put_char, {'x'})}), true},
        {"a 12-character string at the bottom row's column 75", with_letters({at(75, 25), put("abcdefghijkl")})},
        {"a string ending in the last column of every row", with_letters({at(1, 20), put(std::string(80 * 8, 'e'))})},
        {"a string ending in the bottom-right cell", with_letters({at(75, 25), put("vwxyz")})},
        {"the stream past the right edge", {at(75, 3), stream("abcdefghij")}},
        {"the stream past the bottom-right cell", with_letters({at(75, 25), stream("abcdefghij")})},
        {"a window past the right edge", {window(71, 1, 90, 5), put("abcdefghijklmnopqrstuvwxyz0123456789")}},
        {"a window past the bottom",
         with_letters({window(1, 24, 80, 30), at(1, 2), put("bottom"), at(1, 7), put(std::string(90, 'z'))})},
        // Scrolls with a clip rectangle and a fill.
        {"delete_line in a window",
         with_letters({window(3, 1, 12, 4), colour(0x4E), at(2, 2), call(Call::delete_line)})},
        {"insert_line in a window",
         with_letters({window(3, 1, 12, 4), colour(0x5A), at(2, 2), call(Call::insert_line)})},
        {"delete_line on the bottom row", with_letters({window(1, 1, 20, 4), at(3, 4), call(Call::delete_line)})},
        {"scrolling a small window", with_letters({window(5, 2, 10, 3), put(std::string(15, 'q'))})},
        {"move_text overlapping", with_letters({move(1, 1, 10, 3, 4, 2), move(70, 1, 80, 2, 75, 1)})},
        {"move_text off the buffer", with_letters({move(75, 1, 85, 2, 1, 24), move(-5, -5, 3, 2, 10, 10)})},
        // Block writes clipped at the edges, reads outside the buffer.
        {"copy and paste across the edges",
         with_letters({copy(78, 1, 83, 2), paste(-2, 20, 3, 21), paste(78, 24, 83, 26), paste(1, -1, 6, 0)})},
        {"reads outside the buffer",
         with_letters({copy(-2, -2, 3, 1), copy(79, 24, 82, 27), copy(100, 1, 101, 1), copy(1, 26, 4, 26)})},
        // Windows whose edges came out of order, and 16-bit corners.
        {"a window from column 256",
         with_letters({window(0, 1, 80, 25), put("hidden"), call(Call::insert_line), at(81, 25), put("!")})},
        {"a window 238 columns wide", with_letters({window(30, 6, 11, 15), put(std::string(300, 'w')),
                                                    call(Call::delete_line), at(1, 10), put(std::string(240, 'v'))})},
        {"a left edge that wraps in 16 bits", with_letters({window(11, 1, 80, 25), move(32767, 1, 5, 1, 1, 3)})},
        {"an area wider than 16 bits allow", with_letters({copy(-20000, 1, 20000, 1), paste(-20000, 1, 20000, 1)})},
        // Attributes with bits above the colours.
        {"attribute bits above 8",
         {colour(0x1234), put("hi"), call(Call::set_text_color, {0x1F}), put("x"), call(Call::high_video), put("y"),
          call(Call::low_video), put("z")}},
        // Writes through formatting and the stream in colour, and a key echoed.
        {"print_formatted, print_colored and read_key_echo",
         {at(3, 2), call(Call::print_formatted, {}, "a\tb\nc"), call(Call::print_colored, {2, 0x1E, 1}, "xy\r"),
          call(Call::print_colored, {1, 0x4F, 2, 1}), call(Call::push_key, {'q'}), call(Call::read_key_echo)}},
        // Keys through the console's input queue.
        {"pushed keys",
         {call(Call::key_waiting), call(Call::push_key, {'k'}), call(Call::push_key, {0xE9}), call(Call::key_waiting),
          call(Call::read_key), call(Call::read_key), call(Call::key_waiting)}},
    };
}

// ---- The seeded generator ----------------------------------------------------------------

// splitmix64: the same numbers from the same seed on every platform. Each
// draw is its own statement (or in a braced list, read left to right): the
// order of a call's arguments is the compiler's choice.
struct Numbers {
    // Starts as the seed and moves on with every draw. Adding, removing or reordering a draw
    // anywhere in the generator therefore changes everything drawn after it in the same program.
    std::uint64_t state;

    std::uint64_t next() {
        // The additions and multiplications are meant to wrap modulo 2^64, which unsigned
        // arithmetic guarantees.
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // From `low` to `high` inclusive.
    std::int32_t in(std::int32_t low, std::int32_t high) {
        // Needs low <= high: with high one below low the divisor would be zero. For in(1, 6) the
        // remainder is 0 to 5 and the result 1 to 6. The span is computed in 32 bits, so it must
        // fit there too.
        return low + static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool one_in(int n) { return in(1, n) == 1; }
};

// A coordinate: mostly on or near the buffer, at times on an edge of 16 bits.
std::int32_t coordinate(Numbers& numbers, std::int32_t size) {
    // One coordinate in 25 comes from the list of extremes. Some lie outside 16 bits: 65537
    // becomes 1 if it is cut down to 16 bits, so a wrapped value can look like a valid column.
    if (numbers.one_in(25)) {
        const std::int32_t far[] = {-32768, -32767, 32767, 32766, 65537, -1, 0};
        return far[numbers.in(0, 6)];
    }
    // Within two of the far edge: 78 to 82 for a size of 80, so both sides of the boundary are hit
    // often.
    if (numbers.one_in(4)) return size + numbers.in(-2, 2);
    return numbers.in(-2, size + 3);
}

std::string text(Numbers& numbers) {
    static const char controls[] = {'\n', '\r', '\t', '\b', '\a'};
    std::string out;
    // One text in five is long enough to wrap: 170 characters cover more than two rows of 80. The
    // short ones can be empty, which tests writing nothing.
    const int length = numbers.one_in(5) ? numbers.in(40, 170) : numbers.in(0, 12);
    for (int k = 0; k < length; ++k) {
        // Of twenty values, one gives a control byte, one a byte from 0xA0 up, and the other
        // eighteen a character between '0' and 'z', which includes the punctuation between the
        // digits and the letters.
        const int kind = numbers.in(0, 19);
        if (kind == 0) {
            out += controls[numbers.in(0, 4)];
        } else if (kind == 1) {
            out += static_cast<char>(numbers.in(0xA0, 0xFF));
        } else {
            out += static_cast<char>(numbers.in('0', 'z'));
        }
    }
    return out;
}

// A rectangle small enough to copy, at times reversed or off the buffer.
std::vector<std::int32_t> area(Numbers& numbers) {
    const std::int32_t left = coordinate(numbers, 80);
    const std::int32_t top = coordinate(numbers, 25);
    // An offset of -1 puts the right or bottom edge before the left or top one. At most the area
    // is 13 columns by 6 rows. The sums are 32-bit, so a left edge of 32767 can give a right edge
    // beyond 16 bits.
    return {left, top, left + numbers.in(-1, 12), top + numbers.in(-1, 5)};
}

// keys_pushed counts the keys pushed and not yet read. The caller keeps it across steps, and it
// must change with every push_key and read_key produced here, or a program could wait for a key
// that never comes.
Step random_step(Numbers& numbers, int& keys_pushed) {
    switch (numbers.in(0, 19)) {
    case 0: {
        // Edges in any order at times, mostly a window on the buffer.
        const bool any_edges = numbers.one_in(6);
        // With any_edges, all four edges are drawn independently, so left may exceed right and 0
        // may occur. Otherwise right and bottom are offsets from left and top and are never
        // smaller, though they can pass the screen: 80 + 30 gives 110.
        const std::int32_t left = any_edges ? numbers.in(0, 90) : numbers.in(1, 80);
        const std::int32_t top = any_edges ? numbers.in(0, 30) : numbers.in(1, 25);
        const std::int32_t right = any_edges ? numbers.in(0, 90) : left + numbers.in(0, 30);
        const std::int32_t bottom = any_edges ? numbers.in(0, 30) : top + numbers.in(0, 10);
        return window(left, top, right, bottom);
    }
    case 1:
    case 2: {
        // Drawn in its own statement because at() would otherwise receive two draws in an
        // unspecified order, and the programs would differ between compilers.
        const std::int32_t x = coordinate(numbers, 20);
        return at(x, coordinate(numbers, 8));
    }
    case 3: return call(numbers.one_in(2) ? Call::clear_to_end_of_line : Call::clear_window);
    case 4: return call(numbers.one_in(2) ? Call::delete_line : Call::insert_line);
    case 5: {
        std::vector<std::int32_t> arguments = area(numbers);
        arguments.push_back(coordinate(numbers, 80));
        arguments.push_back(coordinate(numbers, 25));
        return call(Call::move_text, arguments);
    }
    case 6: return call(Call::put_char, {numbers.one_in(8) ? numbers.in(0, 31) : numbers.in(32, 255)});
    case 7:
    case 8:
    case 9: return put(text(numbers));
    case 10: return stream(text(numbers));
    case 11: return call(Call::set_text_color, {numbers.in(0, 31)});
    case 12: return call(Call::set_text_background, {numbers.in(0, 15)});
    case 13: return colour(numbers.one_in(4) ? numbers.in(0, 0xFFFF) : numbers.in(0, 0xFF));
    case 14: {
        if (numbers.one_in(2)) return call(Call::high_video);
        return call(numbers.one_in(2) ? Call::low_video : Call::normal_video);
    }
    case 15: return call(Call::copy_screen_area, area(numbers));
    case 16: return call(Call::paste_screen_area, area(numbers));
    case 17: ++keys_pushed; return call(Call::push_key, {numbers.in(1, 255)});
    case 18: return call(Call::key_waiting);
    default:
        // Never a read with nothing waiting: it would wait for a key.
        if (keys_pushed == 0) return call(Call::key_waiting);
        // Reached only with at least one key waiting, so the count cannot go below zero.
        --keys_pushed;
        return call(Call::read_key);
    }
}

Program random_program(int index) {
    // The seed depends on the index alone. Random program 7 is the same whether 8 or 1000 are
    // asked for, so a failing one can be rebuilt by its number.
    Numbers numbers{0x5EED0000ULL + static_cast<std::uint64_t>(index)};
    Program program{"random " + std::to_string(index), {}};
    int keys_pushed = 0;
    // Two to fourteen drawn steps; the reads that drain the key queue come on top of these.
    const int count = numbers.in(2, 14);
    for (int k = 0; k < count; ++k) program.steps.push_back(random_step(numbers, keys_pushed));
    // Keys left waiting would be read by the next program.
    while (keys_pushed-- > 0) program.steps.push_back(call(Call::read_key));
    return program;
}

// ---- The report -------------------------------------------------------------------------------

}  // namespace

namespace {

// How many numbers describe() prints for a call. A call not listed prints none, so a new one that
// takes numbers must be added here or its arguments will be missing from the report.
int argument_count(Call which) {
    switch (which) {
    case Call::set_window:
    case Call::copy_screen_area:
    case Call::paste_screen_area: return 4;
    case Call::move_cursor: return 2;
    case Call::move_text: return 6;
    case Call::print_colored: return 4;
    case Call::put_char:
    case Call::set_text_color:
    case Call::set_text_background:
    case Call::set_text_attribute:
    case Call::push_key: return 1;
    default: return 0;
    }
}

std::string hex(const unsigned char* bytes, std::size_t count) {
    std::string out;
    // Two hex digits and the terminating zero. The bytes must be unsigned: a negative char would
    // be widened to more than two digits and cut off.
    char two[3];
    for (std::size_t k = 0; k < count; ++k) {
        std::snprintf(two, sizeof two, "%02x", bytes[k]);
        out += two;
    }
    return out;
}

std::string describe(const Step& step) {
    std::string out = library_calls::name_of(step.call);
    out += '(';
    for (int k = 0; k < argument_count(step.call); ++k) {
        const std::size_t at = static_cast<std::size_t>(k);
        // Numbers the step leaves out are shown as 0: print_colored given {2, 0x1E, 1} is reported
        // with 2,30,1,0.
        out += (k ? "," : "") + std::to_string(at < step.numbers.size() ? step.numbers[at] : 0);
    }
    out += ')';
    // Text is shown as hex so that line feeds and other control bytes cannot break the one line
    // per step: "xy\r" becomes 78790d.
    if (step.call == Call::put_string || step.call == Call::stream_text || step.call == Call::print_formatted ||
        step.call == Call::print_colored)
        out += " " + hex(reinterpret_cast<const unsigned char*>(step.text.data()), step.text.size());
    return out;
}

// A long buffer is shown by a checksum, a short one whole.
std::string contents(const std::vector<unsigned char>& buffer) {
    if (buffer.size() <= 256) return hex(buffer.data(), buffer.size());
    // FNV-1a in 32 bits: each byte is mixed in by exclusive or before the multiplication, which
    // wraps modulo 2^32. The order of the bytes therefore matters, not just their values.
    std::uint32_t sum = 2166136261u;
    for (unsigned char byte : buffer) sum = (sum ^ byte) * 16777619u;
    return std::to_string(buffer.size()) + " bytes, fnv " + std::to_string(sum);
}

// What a call returned, as the report shows it.
std::string outcome(const Step& step) {
    // This is where the step really runs, so outcome() must be called exactly once for each step.
    const library_calls::Returned returned = library_calls::perform(step);
    switch (step.call) {
    case Call::stream_text:
    // An empty result does not equal 1 and so counts as "failed".
    case Call::print_colored: return returned.result == 1 ? "good" : "failed";
    case Call::copy_screen_area:
        // Both the result and the bytes are dereferenced without a test, so perform() must fill in
        // both for this call, even when the copy itself fails.
        return std::to_string(*returned.result) + " " + contents({returned.bytes->begin(), returned.bytes->end()});
    default: return returned.result ? std::to_string(*returned.result) : "";
    }
}

std::string window_state() {
    // Zeroed first, so a field that get_text_info leaves alone prints as 0 and not as a random
    // value.
    console::TextInfo info{};
    console::get_text_info(info);
    // The order of these fields is the order of the numbers after "text_info" in the report;
    // reports can only be compared if both were made with the same order.
    const int fields[] = {info.window_left,  info.window_top,       info.window_right, info.window_bottom,
                          info.attribute,    info.normal_attribute, info.mode,         info.window_height,
                          info.window_width, info.cursor_x,         info.cursor_y};
    std::string out;
    for (int field : fields) out += (out.empty() ? "" : " ") + std::to_string(field);
    return out;
}

std::string cells(const ConsoleState& state) {
    std::string out;
    // Holds a space, six hex digits and the terminating zero, with one byte to spare. An 'a' with
    // attribute 0x1E prints as " 61001e".
    char six[9];
    for (std::int32_t row = 0; row < state.height; ++row) {
        out += "  row " + std::to_string(row) + ":";
        for (std::int32_t column = 0; column < state.width; ++column) {
            // Cells are stored row by row, so row 2, column 5 of an 80-column screen is index 165.
            // Both vectors must hold width times height entries. Rows and columns count from 0
            // here, unlike the coordinates in the steps.
            const std::size_t k = static_cast<std::size_t>(row) * state.width + column;
            std::snprintf(six, sizeof six, " %02x%04x", state.characters[k], state.attributes[k]);
            out += six;
        }
        out += '\n';
    }
    return out;
}

}  // namespace

std::vector<Program> corpus(int random_count) {
    std::vector<Program> all = examples();
    for (Program& program : regression_programs()) all.push_back(std::move(program));
    // The random programs come last, so changing their number leaves the reports before them as
    // they were. A count of zero or less adds none.
    for (int k = 0; k < random_count; ++k) all.push_back(random_program(k));
    return all;
}

std::string run(const Program& program, const ReadConsole& read_console) {
    // On a POSIX terminal the model starts with the first call that draws,
    // and text written through the stream before it is not in the model: a
    // Windows console holds everything from the start. Both start here.
    console::move_cursor(1, 1);
    std::string report = "program " + program.name + "\n";
    for (const Step& step : program.steps) {
        // Kept as a separate statement so the call is finished before the console is read. Inside
        // the long expression below, window_state() could be evaluated first and show the state
        // before the step.
        const std::string result = outcome(step);
        // After each step only the cursor position is used from this state, which is why the
        // callback gets false.
        const ConsoleState state = read_console(false);
        report += "  " + describe(step) + " -> " + result + " | text_info " + window_state() + " | cursor " +
                  std::to_string(state.cursor_column) + "," + std::to_string(state.cursor_row) + "\n";
    }
    // The full screen is printed once, after the last step, and this is the only read whose cells
    // are used. A wrong cell thus shows here, not at the step that caused it.
    report += cells(read_console(true));
    return report;
}

}  // namespace differential
