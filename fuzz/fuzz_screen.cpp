// SPDX-License-Identifier: MIT
// The input as a program: a sequence of the library's screen and key
// operations with any arguments, run on a console in memory whose output is a
// terminal, so that every change is drawn.
//
// The first byte chooses the terminal's size, whether the input is that
// terminal or a file, whether the output is that terminal or a file, and
// whether the model starts at once or with the program's first screen call,
// and whether the terminal erases in the current background (as the
// emulator does) or only in the default colours;
// the rest is read operation by operation.
//
// Checked after every operation:
//   - it returned, with the result console.hpp promises (put_string the
//     length, move_text 0, read_key what was pushed, ...);
//   - the model keeps width x height cells, of the size it had, unless the
//     terminal grew since;
//   - text_info is consistent: the window's width and height follow from
//     its edges, and when the window is not empty the cursor lies inside it;
//   - a copied rectangle holds what the model holds there, a pasted one is
//     what the model then holds; the caller's buffer is exactly 2 x w x h
//     bytes on the heap, so AddressSanitizer reports any access past it;
//   - keys come back in the order they were pushed, entries end on Enter,
//     at their maximum or at the end of the input.
// The "compare" operation may instead hold or release the drawing (frames,
// nested). At a compare outside frames and at the end, once every frame has
// ended, every byte the terminal received is replayed in a terminal emulator (libvterm) of the terminal's size, and
// each cell it shows must be the model's cell: its character and its colours
// (the normal attribute 15 as the default colours, any background 0 as the
// default background, console colours with their blue and red bits swapped),
// and the cursor where the model has it. When the output is a file, it holds
// exactly the text written to the standard output, and nothing else.
#include "testing/memory_device.hpp"
#include "fuzz/fuzz_screen.hpp"
#include "fuzz/fuzz_support.hpp"
#include "tests/support/emulated_terminal.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace posix = console::posix;
using console::text_info;

// ---- The console ----------------------------------------------------------------

struct Size {
    int columns;
    int rows;
};
// The classic console, smaller and larger terminals; the model is never
// smaller than 80 x 25, so a small terminal shows only part of it.
constexpr Size terminal_sizes[] = {{80, 25}, {40, 12}, {100, 30}, {132, 43}, {80, 24}};

// ---- The emulator -----------------------------------------------------------------

using Emulator = test_support::EmulatedTerminal;

// The code point the terminal shows for a cell's byte: a blank for 0 (a cell
// never written), the control pictures U+2401-U+241F and U+2421 for the
// control bytes, '?' for the five bytes code page 1252 leaves out.
std::uint32_t shown_character(std::uint8_t byte) {
    if (byte == 0) return ' ';
    if (byte < 0x20) return 0x2400 + byte;
    if (byte == 0x7F) return 0x2421;
    const std::uint32_t code_point = fuzz_support::code_point_of(byte);
    return code_point == 0 ? '?' : code_point;
}

// Every cell the terminal shows of the model, through the view where the
// terminal is the smaller, and the cursor, which the view holds (or shows
// on its bottom row, after a wrap to the row below the view).
void compare(Emulator& emulator, posix::StandIn& console, posix::MemoryDevice& terminal) {
    emulator.catch_up(terminal.output);
    const posix::ScreenBuffer& model = console.screen();
    const posix::Coord origin = console.view_origin();
    FUZZ_CHECK(origin.column >= 0 && origin.row >= 0 &&
                   origin.column <= std::max(model.width - emulator.columns(), 0) &&
                   origin.row <= std::max(model.height - emulator.rows(), 0),
               "the view starts at column %d, row %d of a %d x %d model on a %d x %d terminal", origin.column,
               origin.row, model.width, model.height, emulator.columns(), emulator.rows());
    const int rows = std::min(emulator.rows(), model.height);
    const int columns = std::min(emulator.columns(), model.width);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const posix::Cell wanted =
                model.cells[static_cast<std::size_t>(origin.row + row) * model.width + origin.column + column];
            const VTermScreenCell shown = emulator.cell(column, row);
            const std::uint32_t character = shown.chars[0] == 0 ? ' ' : shown.chars[0];
            const test_support::ShownColours colours = test_support::shown_colours(shown);
            const test_support::ShownColours expected = test_support::expected_colours(wanted.attribute);
            FUZZ_CHECK(character == shown_character(wanted.character) && colours == expected,
                       "cell at column %d, row %d (from 0): the model holds byte %02x in attribute %04x, "
                       "so U+%04X in fg %d bg %d; the terminal shows U+%04X in fg %d bg %d",
                       column, row, wanted.character, wanted.attribute, shown_character(wanted.character),
                       expected.foreground, expected.background, character, colours.foreground, colours.background);
        }
    }
    posix::Coord cursor{model.cursor.column - origin.column, model.cursor.row - origin.row};
    // A write that filled the view's bottom row and wrapped to the row below
    // leaves the terminal's cursor at the start of the view's bottom row.
    if (model.wrapped && cursor.row == rows) cursor.row = rows - 1;
    const VTermPos shown = emulator.cursor();
    FUZZ_CHECK(shown.col == cursor.column && shown.row == cursor.row,
               "the model's cursor is at column %d, row %d of the view; the terminal's at column %d, row %d",
               cursor.column, cursor.row, shown.col, shown.row);
}

// ---- What the program expects --------------------------------------------------------

// The keys pushed and not yet read, while nothing was typed: typed keys are
// decoded and filtered by the console, which its own target checks.
struct Keys {
    std::deque<int> pushed;
    bool typed = false;
    bool ended = false;  // the console has seen the end of the input

    // The next key a read gives, -1 at the end of the input.
    int next() {
        if (pushed.empty()) {
            ended = true;
            return -1;
        }
        const int key = pushed.front();
        pushed.pop_front();
        return key;
    }
};

// As set_window stores it: wrapped to a byte, edges out of order included.
std::uint8_t span_of(std::uint8_t first, std::uint8_t last) { return static_cast<std::uint8_t>(last - first + 1); }

// The model reaches below the terminal's rows by as many again.
std::int32_t model_rows(std::int32_t terminal_rows) {
    return std::min(posix::buffer_rows_below_window(std::max(terminal_rows, 25)), posix::largest_screen_side);
}

struct Expected {
    std::int32_t most_columns;  // the model may grow to the largest terminal seen
    std::int32_t most_rows;
    std::int32_t width;  // the model's size before the operation
    std::int32_t height;
};

void check_state(const posix::StandIn& console, Expected& expected, int step) {
    const posix::ScreenBuffer& model = console.screen();
    FUZZ_CHECK(model.width >= expected.width && model.height >= expected.height &&
                   model.width <= expected.most_columns && model.height <= expected.most_rows,
               "step %d: the model is %d x %d, was %d x %d", step, model.width, model.height, expected.width,
               expected.height);
    FUZZ_CHECK(model.cells.size() == static_cast<std::size_t>(model.width) * static_cast<std::size_t>(model.height),
               "step %d: %zu cells in a %d x %d model", step, model.cells.size(), model.width, model.height);
    expected.width = model.width;
    expected.height = model.height;

    console::TextInfo info{};
    console::get_text_info(info);
    FUZZ_CHECK(std::memcmp(&info, &text_info, sizeof info) == 0, "step %d: get_text_info copied something else", step);
    FUZZ_CHECK(info.window_width == span_of(info.window_left, info.window_right) &&
                   info.window_height == span_of(info.window_top, info.window_bottom),
               "step %d: window %d..%d x %d..%d is %d wide, %d high", step, info.window_left, info.window_right,
               info.window_top, info.window_bottom, info.window_width, info.window_height);
    if (info.window_width > 0 && info.window_height > 0) {
        FUZZ_CHECK(info.cursor_x >= 1 && info.cursor_x <= info.window_width && info.cursor_y >= 1 &&
                       info.cursor_y <= info.window_height,
                   "step %d: cursor (%d, %d) outside a %d x %d window", step, info.cursor_x, info.cursor_y,
                   info.window_width, info.window_height);
    }
    FUZZ_CHECK(info.mode == 3 && info.normal_attribute == 15, "step %d: mode %d, normal attribute %d", step, info.mode,
               info.normal_attribute);
    FUZZ_CHECK(info.attribute == (console.attribute() & 0xFF), "step %d: text_info.attribute %02x, console's %04x",
               step, info.attribute, console.attribute());
}

// ---- Arguments ----------------------------------------------------------------------------

// Mostly near the screen, often on an edge of the window or of the screen
// buffer (where whole rows move and runs stop), sometimes at the edges of 16
// and 32 bits, sometimes anything at all.
std::int32_t any_number(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: return in.ConsumeIntegral<std::int32_t>();
    case 1:
        return in.PickValueInArray<std::int32_t>(
            {INT32_MIN, INT32_MAX, -65536, -32769, -32768, -1, 0, 255, 256, 32767, 32768, 65535, 65536, 65537});
    case 2:
    case 3: {
        const std::int32_t edges[] = {1,
                                      text_info.window_width,
                                      text_info.window_height,
                                      1 - text_info.window_left,
                                      1 - text_info.window_top,
                                      80 - text_info.window_left,
                                      25 - text_info.window_top,
                                      posix::stand_in().screen().width - text_info.window_left,
                                      posix::stand_in().screen().height - text_info.window_top};
        return in.PickValueInArray(edges) + in.ConsumeIntegralInRange(-1, 1);
    }
    default: return in.ConsumeIntegralInRange<std::int32_t>(-4, 140);
    }
}

// A caller's buffer of up to this many cells: enough for any window, small
// enough to allocate at every step.
constexpr std::int64_t most_cells = 4096;

struct Rectangle {
    std::int32_t left, top, right, bottom;
    std::int64_t width() const { return std::int64_t{right} - left + 1; }
    std::int64_t height() const { return std::int64_t{bottom} - top + 1; }
    bool empty() const { return width() <= 0 || height() <= 0; }
    std::size_t bytes() const { return empty() ? 0 : static_cast<std::size_t>(2 * width() * height()); }
    // The library takes window coordinates as the console does, in 16 bits;
    // the cells are checked where no coordinate is cut.
    bool within_16_bits() const {
        auto fits = [](std::int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
        return fits(left) && fits(top) && fits(right) && fits(bottom);
    }
};

std::int32_t clamp_to_32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

Rectangle any_rectangle(FuzzedDataProvider& in) {
    const std::int32_t left = any_number(in);
    const std::int32_t top = any_number(in);
    const std::int64_t width = in.ConsumeIntegralInRange<std::int64_t>(-2, 200);
    const std::int64_t height = in.ConsumeIntegralInRange<std::int64_t>(-2, width > 0 ? most_cells / width : 200);
    return {left, top, clamp_to_32(std::int64_t{left} + width - 1), clamp_to_32(std::int64_t{top} + height - 1)};
}

// The model's cell at window position (x, y); a blank in 15 outside the buffer.
posix::Cell cell_in_window(const posix::ScreenBuffer& model, std::int64_t x, std::int64_t y, bool& inside) {
    const std::int64_t column = text_info.window_left + x - 1;
    const std::int64_t row = text_info.window_top + y - 1;
    inside = column >= 0 && column < model.width && row >= 0 && row < model.height;
    if (!inside) return {' ', 15};
    return model.cells[static_cast<std::size_t>(row * model.width + column)];
}

// ---- The operations ------------------------------------------------------------------------

using library_calls::Call;
using library_calls::Made;
using library_calls::Returned;

// What an operation's byte chooses, in the order inputs found before keep
// the meaning of: the library's calls (the test pattern made and then
// written), then the fuzzer's own doings on the terminal.
constexpr Call library_operations[] = {
    Call::set_window,          Call::move_cursor,        Call::clear_window,      Call::clear_to_end_of_line,
    Call::delete_line,         Call::insert_line,        Call::move_text,         Call::put_char,
    Call::put_string,          Call::print_formatted,    Call::print_colored,     Call::set_text_color,
    Call::set_text_background, Call::set_text_attribute, Call::high_video,        Call::low_video,
    Call::normal_video,        Call::set_cursor_shape,   Call::push_key,          Call::read_key,
    Call::read_key_echo,       Call::key_waiting,        Call::read_line_echo,    Call::read_hidden,
    Call::copy_screen_area,    Call::paste_screen_area,  Call::make_test_pattern,
};
constexpr int library_operation_count = static_cast<int>(std::size(library_operations));
enum class Own { type_keys = library_operation_count, resize_terminal, compare, count };

struct Run {
    FuzzedDataProvider& in;
    posix::MemoryDevice& device;
    posix::StandIn& console;
    Emulator& emulator;
    Keys keys;
    Expected expected;
    int step = 0;
    std::string stream_text{};  // all text written to the standard output
    int frames = 0;             // drawing held this many times over (frames)

    // The model has started, and the terminal shows it from then on: the
    // screen was cleared for it. Before, only the stream's text, which holds
    // no control byte then, reaches the terminal.
    // Tells the call before making it, so that one that never returns is told too.
    Returned make(const Made& made) {
        if (fuzz_screen::watcher) fuzz_screen::watcher(made);
        return library_calls::perform(made);
    }

    bool model_shown() const { return device.output.find("\x1b[2J") != std::string::npos; }

    void compare_output() {
        std::cout.flush();  // the stream's text goes into the model and is drawn
        // Inside a frame, text for a file may wait for the frame's end (where
        // no one at a terminal watches for a prompt), as it is written in blocks.
        if (!device.output_terminal && frames > 0) return;
        if (!device.output_terminal) {
            const std::string wanted = fuzz_support::utf8_of_cp1252(stream_text);
            FUZZ_CHECK(device.output == wanted,
                       "step %d: the output file holds %zu bytes, not the %zu of the text written", step,
                       device.output.size(), wanted.size());
            return;
        }
        // Held, the terminal is brought up to date only when the last frame ends.
        if (model_shown() && frames == 0) compare(emulator, console, device);
    }

    void release_every_frame() {
        for (; frames > 0; --frames) console.release_drawing();
    }

    void print_colored() {
        const bool null_text = in.ConsumeIntegralInRange(0, 7) == 0;
        std::string text = in.ConsumeRandomLengthString(120);
        text.resize(std::strlen(text.c_str()));
        if (device.output_terminal && !model_shown()) {
            // Before the model starts, the text goes to the terminal as it
            // is, and a control byte in it would be the program's own escape
            // sequence, not the library's.
            for (char& c : text)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '.';
        }
        // Counts stay small: a repeat count of millions is a caller's choice
        // of memory, not something to find out here.
        const std::int32_t repeat = in.ConsumeIntegralInRange(-2, 6);
        const std::int32_t colour = any_number(in);
        const std::int32_t line_breaks = in.ConsumeIntegralInRange(-2, 3);
        const std::int32_t by_pointer = in.ConsumeIntegralInRange(0, 7);
        const Returned made = make({Call::print_colored, {repeat, colour, line_breaks, null_text, by_pointer}, text});
        FUZZ_CHECK(made.result == 1, "step %d: print_colored left the stream failed", step);
        if (!null_text)
            for (std::int32_t i = 0; i < repeat; ++i) stream_text += text;
        stream_text.append(static_cast<std::size_t>(std::max(line_breaks, 0)), '\n');
    }

    void read_keys(bool echo) {
        const std::int32_t key = *make({echo ? Call::read_key_echo : Call::read_key}).result;
        FUZZ_CHECK(key >= -1 && key <= 255, "step %d: read_key gave %d", step, key);
        if (keys.typed) return;
        const int wanted = keys.next();
        FUZZ_CHECK(key == wanted, "step %d: read_key gave %d, %d was pushed", step, key, wanted);
    }

    // The entry a read of at most `maximum` keys makes of the pushed keys.
    std::string entry_of_pushed(int maximum) {
        std::string entry;
        while (static_cast<int>(entry.size()) < maximum) {
            const int key = keys.next();
            if (key == -1 || key == 13) break;
            entry += static_cast<char>(key);
        }
        return entry;
    }

    void read_line_echo() {
        const int maximum = in.ConsumeIntegral<std::uint8_t>();
        // The buffer is maximum + 3 bytes on the heap, no more.
        const Returned made = make({Call::read_line_echo, {maximum, 0}});
        FUZZ_CHECK(made.result == 1, "step %d: read_line_echo returned elsewhere", step);
        const std::string& buffer = *made.bytes;
        const int count = static_cast<unsigned char>(buffer[1]);
        const char* const text = buffer.data() + 2;
        FUZZ_CHECK(count <= maximum && text[count] == '\0', "step %d: entry of %d for a maximum of %d", step, count,
                   maximum);
        if (keys.typed) return;
        const std::string wanted = maximum == 0 ? std::string() : entry_of_pushed(maximum);
        FUZZ_CHECK(std::string(text, count) == wanted, "step %d: read_line_echo read %d keys, %zu expected", step,
                   count, wanted.size());
    }

    void read_hidden() {
        const std::string prompt = in.ConsumeRandomLengthString(40);
        const Returned made = make({Call::read_hidden, {}, prompt.c_str()});
        FUZZ_CHECK(made.result == 1, "step %d: read_hidden's entry is not ended within 9 bytes", step);
        if (keys.typed) return;
        const std::string wanted = entry_of_pushed(8);
        FUZZ_CHECK(made.bytes->compare(0, wanted.size() + 1, wanted.c_str(), wanted.size() + 1) == 0,
                   "step %d: read_hidden gave other keys than the %zu pushed", step, wanted.size());
    }

    void copy_screen_area() {
        const Rectangle area = any_rectangle(in);
        // The buffer is exactly 2 x w x h bytes on the heap.
        const Returned made = make({Call::copy_screen_area, {area.left, area.top, area.right, area.bottom}});
        const std::int32_t result = *made.result;
        const auto* buffer = reinterpret_cast<const unsigned char*>(made.bytes->data());
        if (area.empty()) {
            FUZZ_CHECK(result == 0, "step %d: copying an empty rectangle gave %d", step, result);
            return;
        }
        if (!area.within_16_bits()) return;
        const posix::ScreenBuffer& model = console.screen();
        std::size_t k = 0;
        for (std::int64_t y = area.top; y <= area.bottom; ++y) {
            for (std::int64_t x = area.left; x <= area.right; ++x, ++k) {
                bool inside = false;
                const posix::Cell cell = cell_in_window(model, x, y, inside);
                FUZZ_CHECK(buffer[2 * k] == cell.character && buffer[2 * k + 1] == (cell.attribute & 0xFF),
                           "step %d: copied cell (%lld, %lld) is %02x/%02x, the model holds %02x/%04x", step,
                           static_cast<long long>(x), static_cast<long long>(y), buffer[2 * k], buffer[2 * k + 1],
                           cell.character, cell.attribute);
            }
        }
    }

    void paste_screen_area() {
        const Rectangle area = any_rectangle(in);
        const std::string pattern = in.ConsumeBytesAsString(64);
        // A terminal that grew since the last drawing makes the model grow
        // when the paste is drawn: the cells it adds were not there to paste on.
        // A paste that starts the model finds it in the terminal's size of
        // then, as the model starts there before the first cell changes.
        const bool starts_model = !model_shown();
        std::int32_t width_before = console.screen().width;
        std::int32_t height_before = console.screen().height;
        const Returned made = make({Call::paste_screen_area, {area.left, area.top, area.right, area.bottom}, pattern});
        if (starts_model) {
            width_before = console.screen().width;
            height_before = console.screen().height;
        }
        const std::int32_t result = *made.result;
        const auto* buffer = reinterpret_cast<const unsigned char*>(made.bytes->data());
        if (area.empty()) {
            FUZZ_CHECK(result == 0, "step %d: pasting an empty rectangle gave %d", step, result);
            return;
        }
        if (!area.within_16_bits()) return;
        const posix::ScreenBuffer& model = console.screen();
        std::size_t k = 0;
        bool any_inside = false;
        for (std::int64_t y = area.top; y <= area.bottom; ++y) {
            for (std::int64_t x = area.left; x <= area.right; ++x, ++k) {
                bool inside = false;
                const posix::Cell cell = cell_in_window(model, x, y, inside);
                inside = inside && text_info.window_left + x - 1 < width_before &&
                         text_info.window_top + y - 1 < height_before;
                any_inside = any_inside || inside;
                if (!inside) continue;
                FUZZ_CHECK(cell.character == buffer[2 * k] && cell.attribute == buffer[2 * k + 1],
                           "step %d: pasted cell (%lld, %lld) holds %02x/%04x, not %02x/%02x", step,
                           static_cast<long long>(x), static_cast<long long>(y), cell.character, cell.attribute,
                           buffer[2 * k], buffer[2 * k + 1]);
            }
        }
        FUZZ_CHECK((result != 0) == any_inside, "step %d: paste gave %d with%s a cell on the screen", step, result,
                   any_inside ? "" : "out");
    }

    void resize_terminal() {
        const Size size = in.PickValueInArray(terminal_sizes);
        device.columns = size.columns;
        device.rows = size.rows;
        device.lost_screen = true;
        // What was written before the resize reached the terminal before it.
        emulator.catch_up(device.output);
        emulator.resize(size.rows, size.columns);
        expected.most_columns = std::max(expected.most_columns, size.columns);
        expected.most_rows = std::max(expected.most_rows, model_rows(size.rows));
    }

    // A call with no result to check.
    void plain(Call call) { make({call}); }

    // A library call: its arguments from the input, then what it returned.
    void call(Call call) {
        switch (call) {
        case Call::set_window: {
            const auto left = in.ConsumeIntegral<std::uint8_t>();
            const auto top = in.ConsumeIntegral<std::uint8_t>();
            const auto right = in.ConsumeIntegral<std::uint8_t>();
            const auto bottom = in.ConsumeIntegral<std::uint8_t>();
            make({call, {left, top, right, bottom}});
            if (text_info.window_width > 0 && text_info.window_height > 0)
                FUZZ_CHECK(text_info.cursor_x == 1 && text_info.cursor_y == 1,
                           "step %d: set_window left the cursor "
                           "at (%d, %d)",
                           step, text_info.cursor_x, text_info.cursor_y);
            break;
        }
        case Call::move_cursor: {
            const console::TextInfo before = text_info;
            const std::int32_t x = any_number(in);
            const std::int32_t y = any_number(in);
            make({call, {x, y}});
            const bool inside = x >= 1 && y >= 1 && x <= before.window_width && y <= before.window_height;
            FUZZ_CHECK(inside ? console::cursor_column() == x && console::cursor_row() == y
                              : console::cursor_column() == before.cursor_x && console::cursor_row() == before.cursor_y,
                       "step %d: move_cursor(%d, %d) put the cursor at (%d, %d)", step, x, y, console::cursor_column(),
                       console::cursor_row());
            break;
        }
        case Call::move_text: {
            std::vector<std::int32_t> a(6);
            for (auto& value : a) value = any_number(in);
            if (in.ConsumeBool()) {
                // Whole rows of the screen buffer, which the terminal scrolls
                // itself rather than having them redrawn.
                const posix::ScreenBuffer& model = posix::stand_in().screen();
                a[0] = a[4] = 1 - text_info.window_left;
                a[2] = model.width - text_info.window_left;
                for (int i : {1, 3, 5})
                    a[static_cast<std::size_t>(i)] =
                        in.ConsumeIntegralInRange(-1 - text_info.window_top, model.height + 1 - text_info.window_top);
            }
            const std::int32_t result = *make({call, a}).result;
            FUZZ_CHECK(result == 0, "step %d: move_text gave %d", step, result);
            break;
        }
        case Call::put_char: {
            const std::int32_t result = *make({call, {any_number(in)}}).result;
            FUZZ_CHECK(result == 0, "step %d: put_char gave %d", step, result);
            break;
        }
        case Call::put_string: {
            const std::string text = in.ConsumeRandomLengthString(300);
            const Made made{call, {}, text.c_str()};
            const std::int32_t result = *make(made).result;
            FUZZ_CHECK(result == static_cast<std::int32_t>(made.text.size()), "step %d: put_string gave %d", step,
                       result);
            break;
        }
        case Call::print_formatted: {
            // Longer than the library's 1024 bytes now and then.
            std::string text = in.ConsumeRandomLengthString(200);
            text.resize(std::strlen(text.c_str()));
            const int copies = in.ConsumeIntegralInRange(1, 12);
            std::string long_text;
            for (int i = 0; i < copies; ++i) long_text += text;
            const std::int32_t result = *make({call, {}, long_text}).result;
            FUZZ_CHECK(result == static_cast<std::int32_t>(long_text.size()),
                       "step %d: print_formatted gave %d for %zu", step, result, long_text.size());
            break;
        }
        case Call::print_colored: print_colored(); break;
        case Call::set_text_color:
        case Call::set_text_background:
        case Call::set_text_attribute: make({call, {any_number(in)}}); break;
        case Call::set_cursor_shape: make({call, {in.ConsumeIntegralInRange(-1, 3)}}); break;
        case Call::push_key: {
            const std::int32_t key = any_number(in);
            const std::int32_t result = *make({call, {key}}).result;
            FUZZ_CHECK(result == key || result == -1, "step %d: push_key(%d) gave %d", step, key, result);
            if (result == key) keys.pushed.push_back(key & 0xFF);
            if (!device.input_terminal && device.input.empty()) keys.ended = true;
            break;
        }
        case Call::read_key: read_keys(false); break;
        case Call::read_key_echo: read_keys(true); break;
        case Call::key_waiting: {
            const std::int32_t waiting = *make({call}).result;
            FUZZ_CHECK(waiting == 0 || waiting == 1, "step %d: key_waiting gave %d", step, waiting);
            if (keys.typed) break;
            if (!device.input_terminal) keys.ended = true;  // a file that has run out has ended
            const int wanted = !keys.pushed.empty() || keys.ended ? 1 : 0;
            FUZZ_CHECK(waiting == wanted, "step %d: key_waiting gave %d with %zu keys pushed%s", step, waiting,
                       keys.pushed.size(), keys.ended ? " after the end" : "");
            break;
        }
        case Call::read_line_echo: read_line_echo(); break;
        case Call::read_hidden: read_hidden(); break;
        case Call::copy_screen_area: copy_screen_area(); break;
        case Call::paste_screen_area: paste_screen_area(); break;
        case Call::make_test_pattern: {
            const std::string pattern = *make({call}).bytes;
            FUZZ_CHECK(pattern.size() == 250, "step %d: the test pattern has %zu characters", step, pattern.size() - 1);
            make({Call::put_string, {}, pattern.c_str()});
            break;
        }
        default: plain(call); break;
        }
    }

    void one(int operation) {
        if (operation < library_operation_count) return call(library_operations[operation]);
        switch (static_cast<Own>(operation)) {
        case Own::type_keys: {
            const std::string typed = in.ConsumeRandomLengthString(40);
            if (fuzz_screen::typing_watcher) fuzz_screen::typing_watcher(typed);
            device.input += typed;
            keys.typed = keys.typed || !typed.empty();
            break;
        }
        case Own::resize_terminal: resize_terminal(); break;
        case Own::compare:
            // One operation with three uses, so that the inputs found before
            // frames came keep their meaning: compare, or hold or release
            // the drawing.
            switch (in.ConsumeIntegralInRange(0, 2)) {
            case 0:
                FUZZ_CHECK(console::input_is_console() == device.input_terminal, "step %d: input_is_console is wrong",
                           step);
                compare_output();
                break;
            case 1:
                console.hold_drawing();
                ++frames;
                break;
            default:
                if (frames > 0) {
                    console.release_drawing();
                    --frames;
                }
                break;
            }
            break;
        case Own::count: break;
        }
    }
};

constexpr int most_steps = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choices = data[0];
    const Size size_at_start = terminal_sizes[choices & 3];
    const bool input_terminal = (choices & 4) != 0;
    const bool output_terminal = (choices & 8) == 0;
    const bool model_at_once = (choices & 16) == 0;
    const bool background_erase = (choices & 32) != 0;
    FuzzedDataProvider in(data + 1, size - 1);

    posix::MemoryDevice device(input_terminal, output_terminal);
    device.background_erase = background_erase;
    device.columns = size_at_start.columns;
    device.rows = size_at_start.rows;
    fuzz_support::ConsoleInPlace console(device);
    Emulator emulator(size_at_start.rows, size_at_start.columns);
    emulator.line_feed_returns = input_terminal && (device.mode.c_oflag & OPOST) && (device.mode.c_oflag & ONLCR);

    // The model starts with the first screen call.
    if (model_at_once) console::move_cursor(1, 1);

    const posix::ScreenBuffer& model = console.stand_in.screen();
    const bool sized = output_terminal;  // a file has no size: the model is the classic console
    Run run{in,
            device,
            console.stand_in,
            emulator,
            {},
            {sized ? std::max(80, size_at_start.columns) : 80, model_rows(sized ? size_at_start.rows : 25), model.width,
             model.height}};
    check_state(console.stand_in, run.expected, 0);
    while (in.remaining_bytes() > 0 && run.step < most_steps) {
        ++run.step;
        run.one(in.ConsumeIntegralInRange<int>(0, static_cast<int>(Own::count) - 1));
        check_state(console.stand_in, run.expected, run.step);
    }
    run.release_every_frame();
    run.compare_output();
    return 0;
}
