// Keys straight from the console's input queue, echoed and hidden entries,
// copies of screen areas and the sample text.
#include "console/console.hpp"
#include "console/platform.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace console {

namespace {

constexpr int enter_key = 13;
constexpr int end_of_input = -1;

// ---- Raw input --------------------------------------------------------------------

// Runs `read` with the input mode at 0 (every key at once, no echo, Ctrl+C
// as a character) and sets the mode found back afterwards.
template <typename Read>
auto with_raw_input(Read read) {
    const std::uint32_t saved = platform::console().input_mode();
    platform::console().set_input_mode(0);
    const auto result = read();
    platform::console().set_input_mode(saved);
    return result;
}

// Reads up to `maximum` characters into `text`, echoing each one when asked.
// Enter and the end of the input both end the entry; neither is stored.
// Returns the count stored. There is no line editing.
int read_entry(char* text, int maximum, bool echo) {
    int count = 0;
    while (count < maximum) {
        const int key = platform::console().read_character();
        if (key == end_of_input || key == enter_key) {
            break;
        }
        text[count] = static_cast<char>(key);
        if (echo) {
            put_char(key);
        }
        ++count;
    }
    return count;
}

// ---- Screen areas -------------------------------------------------------------------

// A rectangle given in window coordinates, placed on the screen buffer. Its
// corners (each sum with the window origin included) and its width and
// height are signed 16-bit values, as the console takes them: an area more
// than 32767 cells wide has a negative width and is empty. Only the cell
// count is then worked out in full, so it always matches width x height.
struct ScreenArea {
    platform::Rect rect;
    std::int32_t width;
    std::int32_t height;
};

std::int32_t low_16(std::int32_t value) { return static_cast<std::int16_t>(value); }

ScreenArea screen_area(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    const std::int32_t l = low_16(text_info.window_left + low_16(left) - 1);
    const std::int32_t t = low_16(text_info.window_top + low_16(top) - 1);
    const std::int32_t r = low_16(text_info.window_left + low_16(right) - 1);
    const std::int32_t b = low_16(text_info.window_top + low_16(bottom) - 1);
    return {{l, t, r, b}, low_16(r - l + 1), low_16(b - t + 1)};
}

bool is_empty(const ScreenArea& area) { return area.width <= 0 || area.height <= 0; }

std::size_t cell_count(const ScreenArea& area) {
    return static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
}

// Edges reversed as given: the caller's buffer holds nothing, even where
// the same edges taken as 16 bits (32768 and 32765, say) are in order.
bool is_reversed(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return left > right || top > bottom;
}

void pack_blanks(unsigned char* out, std::int64_t count) {
    for (std::int64_t k = 0; k < count; ++k) {
        out[2 * k] = ' ';
        out[2 * k + 1] = 15;
    }
}

// Packs `width` cells of the screen buffer's row `row` from column `left` on
// as character and attribute bytes, blanks where the buffer has no cell.
// Only the part inside the buffer is read, so a far-off edge costs nothing.
// True when any of them lies inside the buffer.
bool pack_row(platform::Coord size, std::int64_t row, std::int64_t left, std::int32_t width, unsigned char* out) {
    const std::int64_t first = std::max<std::int64_t>(left, 0);
    const std::int64_t last = std::min<std::int64_t>(left + width - 1, std::int64_t{size.column} - 1);
    pack_blanks(out, width);
    if (row < 0 || row >= size.row || first > last) {
        return false;
    }
    thread_local std::vector<platform::Cell> cells;  // kept, so a copy of many rows allocates once
    cells.resize(static_cast<std::size_t>(last - first + 1));
    const platform::Rect inside{static_cast<std::int32_t>(first), static_cast<std::int32_t>(row),
                                static_cast<std::int32_t>(last), static_cast<std::int32_t>(row)};
    if (!platform::console().read_cells(inside, cells.data())) {
        return false;
    }
    unsigned char* to = out + 2 * (first - left);
    for (const platform::Cell& cell : cells) {
        *to++ = cell.character;
        *to++ = static_cast<unsigned char>(cell.attribute & 0xFF);
    }
    return true;
}

}  // namespace

// ---- Keys ------------------------------------------------------------------------------

std::int32_t read_key() {
    return with_raw_input([] { return platform::console().read_character(); });
}

// The pause of a program: the mode changes before the prompt is drawn, so
// a key pressed as soon as the prompt shows is taken here and shown nowhere.
bool wait_for_any_key() {
    return with_raw_input([] { return platform::console().read_any_press(); });
}

// The echo is written while the input mode is still 0. At the end of the
// input there is nothing to echo.
std::int32_t read_key_echo() {
    return with_raw_input([] {
        const int key = platform::console().read_character();
        if (key != end_of_input) {
            put_char(key);
        }
        return key;
    });
}

// The queue keeps its count of waiting presses, so nothing is copied; only
// presses that give a character count, so that read_key never waits after
// a 1 here.
std::int32_t key_waiting() { return platform::console().key_press_waiting() ? 1 : 0; }

std::int32_t push_key(std::int32_t key) {
    platform::KeyRecord press;
    press.character = static_cast<std::uint8_t>(key & 0xFF);
    platform::KeyRecord release = press;
    release.key_down = false;
    const platform::KeyRecord records[] = {press, release};
    return platform::console().write_records(records, 2) ? key : -1;
}

// Byte 0 is read as unsigned, so maxima up to 255 are honoured; a maximum of
// 0 reads nothing and returns an empty entry.
char* read_line_echo(char* buffer) {
    const int maximum = static_cast<unsigned char>(buffer[0]);
    char* const text = buffer + 2;
    int count = 0;
    if (maximum > 0) {
        count = with_raw_input([&] { return read_entry(text, maximum, true); });
    }
    buffer[1] = static_cast<char>(count);
    text[count] = '\0';
    return text;
}

char* read_hidden(const char* prompt) {
    static char hidden[9] = {};
    put_string(prompt);
    const int count = with_raw_input([] { return read_entry(hidden, 8, false); });
    hidden[count] = '\0';
    return hidden;
}

// ---- Screen areas -------------------------------------------------------------------------

// Read row by row, each row only where it meets the buffer: cells outside
// the screen buffer copy as blanks in attribute 15. Nonzero when the area
// shares at least one cell with the buffer.
std::int32_t copy_screen_area(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                              unsigned char* buffer) {
    const ScreenArea area = screen_area(left, top, right, bottom);
    if (is_reversed(left, top, right, bottom) || is_empty(area)) {
        return 0;
    }
    const platform::Coord size = platform::console().screen_size();
    bool shared = false;
    for (std::int32_t row = 0; row < area.height; ++row) {
        unsigned char* const packed = buffer + 2 * static_cast<std::size_t>(row) * static_cast<std::size_t>(area.width);
        shared = pack_row(size, std::int64_t{area.rect.top} + row, area.rect.left, area.width, packed) || shared;
    }
    return shared ? 1 : 0;
}

std::int32_t paste_screen_area(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                               const unsigned char* buffer) {
    const ScreenArea area = screen_area(left, top, right, bottom);
    if (is_reversed(left, top, right, bottom) || is_empty(area)) {
        return 0;
    }
    std::vector<platform::Cell> cells(cell_count(area));
    for (std::size_t k = 0; k < cells.size(); ++k) {
        cells[k] = {buffer[2 * k], buffer[2 * k + 1]};
    }
    return platform::console().write_cells(area.rect, cells.data()) ? 1 : 0;
}

// Ten "A " pairs and a line feed, eleven times, then nine pairs more: 249
// characters and the zero. The last 6 bytes of the block are not used.
char* make_test_pattern() {
    char* const text = new char[256];
    char* out = text;
    for (int i = 0; i < 130; ++i) {
        if (i % 11 == 10) {
            *out++ = '\n';
        } else {
            *out++ = 'A';
            *out++ = ' ';
        }
    }
    *out = '\0';
    return text;
}

}  // namespace console
