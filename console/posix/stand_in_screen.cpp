// The console's screen-buffer calls, on the model, and drawing the model
// on the terminal once the library has first changed it.
#include "console/posix/stand_in.hpp"

#include <algorithm>

namespace console::posix {
namespace {

std::int32_t bounded_side(std::int32_t cells) { return std::min(cells, largest_screen_side); }

}  // namespace

// The model covers at least a classic 80 x 25 console, and the terminal as
// far as the bound allows. Text written before keeps its attribute.
void StandIn::make_screen() const {
    if (screen_made_) return;
    screen_made_ = true;
    int columns = 80;
    int rows = 25;
    device_.window_size(columns, rows);
    std::uint16_t attribute = screen_.attribute;
    screen_ = make_screen_buffer(bounded_side(std::max(columns, 80)),
                                 bounded_side(buffer_rows_below_window(std::max(rows, 25))));
    screen_.attribute = attribute;
}

Coord StandIn::visible_size() {
    make_screen();
    int columns = screen_.width;
    int rows = std::max(screen_.height / 2, 1);  // the window's part of the buffer
    if (output_terminal_) device_.window_size(columns, rows);
    return {std::min(columns, screen_.width), std::min(rows, screen_.height)};
}

// The first change of the model: from now on the terminal shows the model,
// so it is cleared once and screen and model agree from then on. What is
// kept of the terminal is no larger than the model: cells past it are
// never drawn, and stay as the clearing left them.
void StandIn::start_model() {
    if (model_live_) return;
    make_screen();
    model_live_ = true;
    screen_.shifts.clear();
    if (!colours_shown_) return;
    // Read now, not at start: a program that only writes text never draws.
    shown_.erases_in_background = device_.erases_in_background_colour();
    drawing_ = true;
    int columns = screen_.width;
    int rows = screen_.height;
    device_.window_size(columns, rows);
    start_screen(shown_, std::min(columns, screen_.width), std::min(rows, screen_.height), pending_);
    shown_.rows_below = rows > screen_.height;
    note_restore_bytes();
}

// Each call that changes the model draws before it returns, in one write.
void StandIn::changed() {
    if (!drawing_)
        screen_.shifts.clear();
    else if (drawing_held_ == 0)
        flush_output();
}

void StandIn::release_drawing() {
    if (--drawing_held_ == 0 && drawing_) flush_output();
}

void StandIn::draw() {
    if (device_.take_lost_screen()) {
        // Stopped and continued, or resized: redraw everything, in the
        // size the terminal has now.
        int columns = shown_.columns;
        int rows = shown_.rows;
        device_.window_size(columns, rows);
        std::int32_t wanted_columns = bounded_side(std::max(columns, screen_.width));
        std::int32_t wanted_rows = bounded_side(std::max(buffer_rows_below_window(rows), screen_.height));
        if (wanted_columns > screen_.width || wanted_rows > screen_.height)
            resize(screen_, wanted_columns, wanted_rows);
        append_reset_colours(pending_);
        shown_.colours = default_colours;
        shown_.cells.clear();
        shown_.columns = std::min(columns, screen_.width);
        shown_.rows = std::min(rows, screen_.height);
        shown_.rows_below = rows > screen_.height;
        if (cursor_changed_) append_cursor_shape(pending_, cursor_visible_, cursor_block_);
    }
    draw_screen(screen_, shown_, encoding_, pending_);
    mark_drawn(screen_);
}

void StandIn::set_cursor_position(Coord position) {
    start_model();
    set_cursor(screen_, position);
    changed();
}

void StandIn::fill_characters(std::uint8_t character, std::int32_t length, Coord start) {
    start_model();
    posix::fill_characters(screen_, character, length, start);
    changed();
}

void StandIn::fill_attributes(std::uint16_t attribute, std::int32_t length, Coord start) {
    start_model();
    posix::fill_attributes(screen_, attribute, length, start);
    changed();
}

void StandIn::scroll(Rect source, const Rect* clip, Coord destination, Cell fill) {
    start_model();
    posix::scroll(screen_, source, clip, destination, fill);
    changed();
}

void StandIn::write_console(const char* text, std::size_t count) {
    start_model();
    write_text(screen_, text, count);
    changed();
}

bool StandIn::read_cells(Rect area, Cell* out) {
    make_screen();
    return posix::read_cells(screen_, area, out);
}

bool StandIn::write_cells(Rect area, const Cell* in) {
    start_model();
    bool written = posix::write_cells(screen_, area, in);
    changed();
    return written;
}

}  // namespace console::posix
