// SPDX-License-Identifier: MIT
// The C interface (console/console.h): each function hands over to the C++
// operation of the same name. Nothing may throw across into C: each call
// runs in `guarded`, which catches everything (an allocation that failed
// deep in the console) and gives the call's failure value instead.
//
// C's stdout is flushed before every call, so that what a C program printed
// is never overtaken by a colour change or a drawing of the call's.
#include "console/console.h"
#include "console/console.hpp"
#include "console/formatting.hpp"
#include "console/screen_areas.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <iostream>
#include <iterator>
#include <type_traits>
#include <vector>

#if !defined(_WIN32)
#include <sys/types.h>  // ssize_t, which a stream's write gives on POSIX
#endif

namespace {

// The C record is console::TextInfo field for field, so that a pointer to
// the one state can be handed to C.
static_assert(std::is_standard_layout_v<console_text_info> && std::is_standard_layout_v<console::TextInfo>);
static_assert(sizeof(console_text_info) == sizeof(console::TextInfo));
static_assert(offsetof(console_text_info, window_left) == offsetof(console::TextInfo, window_left));
static_assert(offsetof(console_text_info, window_top) == offsetof(console::TextInfo, window_top));
static_assert(offsetof(console_text_info, window_right) == offsetof(console::TextInfo, window_right));
static_assert(offsetof(console_text_info, window_bottom) == offsetof(console::TextInfo, window_bottom));
static_assert(offsetof(console_text_info, attribute) == offsetof(console::TextInfo, attribute));
static_assert(offsetof(console_text_info, normal_attribute) == offsetof(console::TextInfo, normal_attribute));
static_assert(offsetof(console_text_info, mode) == offsetof(console::TextInfo, mode));
static_assert(offsetof(console_text_info, window_height) == offsetof(console::TextInfo, window_height));
static_assert(offsetof(console_text_info, window_width) == offsetof(console::TextInfo, window_width));
static_assert(offsetof(console_text_info, cursor_x) == offsetof(console::TextInfo, cursor_x));
static_assert(offsetof(console_text_info, cursor_y) == offsetof(console::TextInfo, cursor_y));
static_assert(CONSOLE_PROCESSED_INPUT == console::processed_input && CONSOLE_LINE_INPUT == console::line_input &&
              CONSOLE_ECHO_INPUT == console::echo_input);

static_assert(CONSOLE_RIGHT_ALT_PRESSED == console::right_alt_pressed &&
              CONSOLE_LEFT_ALT_PRESSED == console::left_alt_pressed &&
              CONSOLE_RIGHT_CTRL_PRESSED == console::right_ctrl_pressed &&
              CONSOLE_LEFT_CTRL_PRESSED == console::left_ctrl_pressed &&
              CONSOLE_SHIFT_PRESSED == console::shift_pressed);

void keep_order() { std::fflush(stdout); }

// Runs one call of the C interface: stdout first, then the operation, whose
// exception, if any, stops here.
template <typename Result, typename Operation>
Result guarded(Result failure, Operation operation) noexcept {
    try {
        keep_order();
        return operation();
    } catch (...) {
        return failure;
    }
}

template <typename Operation>
void guarded(Operation operation) noexcept {
    try {
        keep_order();
        operation();
    } catch (...) {}
}

// ---- Frames and lendings: the C++ objects, held until their end ------------------
//
// Each begin makes one and each end destroys the last made, so they nest as
// the C++ objects do in their scopes. The lists are never destroyed: a frame
// a C program never ended must not end while the console is being torn down.
template <typename Held>
std::vector<Held*>& held_list() {
    static auto& held = *new std::vector<Held*>;
    return held;
}

// Without memory for it nothing is held, and the matching end ends an outer
// one early, which only draws sooner.
template <typename Held>
void begin_holding() {
    guarded([] {
        auto& held = held_list<Held>();
        held.reserve(held.size() + 1);  // so that the push cannot fail once the object is made
        held.push_back(new Held);
    });
}

template <typename Held>
void end_holding() {
    guarded([] {
        auto& held = held_list<Held>();
        if (held.empty()) return;
        Held* last = held.back();
        held.pop_back();
        delete last;
    });
}

// ---- C's stdout into the console --------------------------------------------
//
// On Windows the library writes its streams through the C runtime's stdout,
// the C program's own. Elsewhere, with the GNU C library, stdout is replaced
// by a stream whose bytes go to the attached std::cout, at each line's end
// and each fflush as a terminal's stdout goes; other C libraries keep theirs.
#if defined(__GLIBC__) && !defined(_WIN32)
ssize_t write_to_console(void*, const char* text, std::size_t count) {
    try {
        std::cout.write(text, static_cast<std::streamsize>(count));
        std::cout.flush();
    } catch (...) {
        return -1;
    }
    if (!std::cout.good()) {
        std::cout.clear();  // the reason stays with last_output_error; a later write may succeed
        return -1;
    }
    return static_cast<ssize_t>(count);
}

// What is left in the stream at exit reaches the console before the library
// puts the terminal back: this handler, registered after the console was
// made, runs before the console's own.
void attach_c_stdout() {
    static bool attached = false;
    if (attached) return;
    cookie_io_functions_t functions{};
    functions.write = write_to_console;
    std::FILE* into_console = fopencookie(nullptr, "w", functions);
    if (into_console == nullptr) return;
    std::setvbuf(into_console, nullptr, _IOLBF, BUFSIZ);
    stdout = into_console;
    attached = true;
    std::atexit([] { std::fflush(stdout); });
}
#else
void attach_c_stdout() {}
#endif

}  // namespace

extern "C" {

console_text_info* console_text_info_state(void) { return reinterpret_cast<console_text_info*>(&console::text_info); }

void console_get_text_info(console_text_info* out) {
    if (out != nullptr) *out = *console_text_info_state();
}

void console_set_text_color(int32_t colour) {
    guarded([=] { console::set_text_color(colour); });
}
void console_set_text_background(int32_t colour) {
    guarded([=] { console::set_text_background(colour); });
}
void console_set_text_attribute(int32_t value) {
    guarded([=] { console::set_text_attribute(value); });
}
void console_high_video(void) {
    guarded([] { console::high_video(); });
}
void console_low_video(void) {
    guarded([] { console::low_video(); });
}
void console_normal_video(void) {
    guarded([] { console::normal_video(); });
}
void console_set_cursor_shape(int32_t kind) {
    guarded([=] { console::set_cursor_shape(kind); });
}

void console_print_colored(const char* text, int32_t repeat, int32_t colour, int32_t line_breaks) {
    guarded([=] { console::print_colored(text, repeat, colour, line_breaks); });
}
void console_print_colored_pr(const char* text, const int32_t* repeat, int32_t colour, int32_t line_breaks) {
    guarded([=] { console::print_colored(text, repeat, colour, line_breaks); });
}
void console_print_colored_pc(const char* text, int32_t repeat, const int32_t* colour, int32_t line_breaks) {
    guarded([=] { console::print_colored(text, repeat, colour, line_breaks); });
}
void console_print_colored_pl(const char* text, int32_t repeat, int32_t colour, const int32_t* line_breaks) {
    guarded([=] { console::print_colored(text, repeat, colour, line_breaks); });
}
void console_print_colored_prc(const char* text, const int32_t* repeat, const int32_t* colour, int32_t line_breaks) {
    guarded([=] { console::print_colored(text, repeat, colour, line_breaks); });
}
void console_print_colored_prl(const char* text, const int32_t* repeat, int32_t colour, const int32_t* line_breaks) {
    guarded([=] { console::print_colored(text, repeat, colour, line_breaks); });
}
void console_print_colored_pcl(const char* text, int32_t repeat, const int32_t* colour, const int32_t* line_breaks) {
    guarded([=] { console::print_colored(text, repeat, colour, line_breaks); });
}
void console_print_colored_prcl(const char* text, const int32_t* repeat, const int32_t* colour,
                                const int32_t* line_breaks) {
    guarded([=] { console::print_colored(text, repeat, colour, line_breaks); });
}

void console_move_cursor(int32_t x, int32_t y) {
    guarded([=] { console::move_cursor(x, y); });
}
int32_t console_cursor_column(void) {
    return guarded(1, [] { return console::cursor_column(); });
}
int32_t console_cursor_row(void) {
    return guarded(1, [] { return console::cursor_row(); });
}
int32_t console_visible_columns(void) {
    return guarded(80, [] { return console::visible_columns(); });
}
int32_t console_visible_rows(void) {
    return guarded(25, [] { return console::visible_rows(); });
}
void console_set_window(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    guarded([=] { console::set_window(left, top, right, bottom); });
}
void console_clear_window(void) {
    guarded([] { console::clear_window(); });
}
void console_clear_to_end_of_line(void) {
    guarded([] { console::clear_to_end_of_line(); });
}
void console_delete_line(void) {
    guarded([] { console::delete_line(); });
}
void console_insert_line(void) {
    guarded([] { console::insert_line(); });
}
int32_t console_move_text(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t to_x, int32_t to_y) {
    return guarded(0, [=] { return console::move_text(left, top, right, bottom, to_x, to_y); });
}

int32_t console_put_char(int32_t c) {
    return guarded(0, [=] { return console::put_char(c); });
}
int32_t console_put_string(const char* s) {
    return guarded(-1, [=] { return console::put_string(s); });
}
int32_t console_print_formatted(const char* format, ...) {
    va_list values;
    va_start(values, format);
    const int32_t count = console_vprint_formatted(format, values);
    va_end(values);
    return count;
}
// The values are read once only, inside the formatting.
int32_t console_vprint_formatted(const char* format, va_list values) {
    return guarded(-1, [&] { return console::print_formatted_list(format, values); });
}

int32_t console_read_key(void) {
    return guarded(-1, [] { return console::read_key(); });
}
int32_t console_read_key_echo(void) {
    return guarded(-1, [] { return console::read_key_echo(); });
}
struct console_key_event console_read_key_event(void) {
    return guarded(console_key_event{0, 0, 0}, [] {
        const console::KeyEvent key = console::read_key_event();
        return console_key_event{key.virtual_key, key.character, key.control_keys};
    });
}
int32_t console_key_waiting(void) {
    return guarded(0, [] { return console::key_waiting(); });
}
int32_t console_push_key(int32_t key) {
    return guarded(-1, [=] { return console::push_key(key); });
}
bool console_wait_for_any_key(void) {
    return guarded(false, [] { return console::wait_for_any_key(); });
}
char* console_read_line_echo(char* buffer) {
    return guarded(static_cast<char*>(nullptr), [=] { return console::read_line_echo(buffer); });
}
char* console_read_hidden(const char* prompt) {
    return guarded(static_cast<char*>(nullptr), [=] { return console::read_hidden(prompt); });
}

int32_t console_copy_screen_area(int32_t left, int32_t top, int32_t right, int32_t bottom, unsigned char* buffer) {
    return guarded(0, [=] { return console::copy_screen_area(left, top, right, bottom, buffer); });
}
int32_t console_paste_screen_area(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  const unsigned char* buffer) {
    return guarded(0, [=] { return console::paste_screen_area(left, top, right, bottom, buffer); });
}
// The C record and the C++ one hold the same values under other types, so
// each cell is copied across rather than the array reinterpreted.
int32_t console_copy_screen_cells(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  console_screen_cell* cells) {
    return guarded(0, [=] {
        std::vector<console::ScreenCell> copied(console::screen_area_cells(left, top, right, bottom));
        if (copied.empty()) return std::int32_t{0};
        const std::int32_t result = console::copy_screen_cells(left, top, right, bottom, copied.data());
        for (std::size_t k = 0; k < copied.size(); ++k) {
            std::copy(std::begin(copied[k].character), std::end(copied[k].character), cells[k].character);
            cells[k].attribute = copied[k].attribute;
        }
        return result;
    });
}
int32_t console_paste_screen_cells(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const console_screen_cell* cells) {
    return guarded(0, [=] {
        std::vector<console::ScreenCell> pasted(console::screen_area_cells(left, top, right, bottom));
        for (std::size_t k = 0; k < pasted.size(); ++k) {
            std::copy(std::begin(cells[k].character), std::end(cells[k].character), pasted[k].character);
            pasted[k].attribute = cells[k].attribute;
        }
        if (pasted.empty()) return std::int32_t{0};
        return console::paste_screen_cells(left, top, right, bottom, pasted.data());
    });
}
static_assert(CONSOLE_SCREEN_CELL_CODE_POINTS == console::screen_cell_code_points);
// C releases with free(), so the pattern is copied into memory of malloc's.
char* console_make_test_pattern(void) {
    return guarded(static_cast<char*>(nullptr), [] {
        char* const pattern = console::make_test_pattern();
        const std::size_t size = std::strlen(pattern) + 1;
        char* const copy = static_cast<char*>(std::malloc(size));
        if (copy != nullptr) std::memcpy(copy, pattern, size);
        delete[] pattern;
        return copy;
    });
}

void console_attach_standard_streams(void) {
    guarded([] {
        console::attach_standard_streams();
        attach_c_stdout();
    });
}
uint32_t console_input_mode(void) {
    return guarded(0u, [] { return console::input_mode(); });
}
void console_set_input_mode(uint32_t mode) {
    guarded([=] { console::set_input_mode(mode); });
}
bool console_input_is_console(void) {
    return guarded(false, [] { return console::input_is_console(); });
}
int32_t console_last_output_error(void) {
    return guarded(0, [] { return console::last_output_error(); });
}
int32_t console_last_input_error(void) {
    return guarded(0, [] { return console::last_input_error(); });
}

bool console_set_code_page(uint32_t page) {
    return guarded(false, [=] { return console::set_code_page(page); });
}
uint32_t console_code_page(void) {
    return guarded(1252u, [] { return console::code_page(); });
}
// The length is the whole result's, as snprintf's; `out` gets what fits and
// its zero byte. With no memory for the result, `out` is left empty and the
// length is 0.
size_t console_from_utf8(const char* text, size_t length, char* out, size_t capacity) {
    if (capacity > 0) out[0] = '\0';
    return guarded(std::size_t{0}, [=] {
        const std::string bytes = console::from_utf8(length == 0 ? std::string_view() : std::string_view(text, length));
        if (capacity > 0) {
            const std::size_t written = bytes.size() < capacity ? bytes.size() : capacity - 1;
            std::memcpy(out, bytes.data(), written);
            out[written] = '\0';
        }
        return bytes.size();
    });
}

void console_begin_frame(void) { begin_holding<console::DrawingFrame>(); }
void console_end_frame(void) { end_holding<console::DrawingFrame>(); }
void console_lend_terminal(void) { begin_holding<console::TerminalLent>(); }
void console_take_terminal_back(void) { end_holding<console::TerminalLent>(); }

}  // extern "C"
