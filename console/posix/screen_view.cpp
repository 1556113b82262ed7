// SPDX-License-Identifier: MIT
#include "console/posix/screen_view.hpp"

#include <algorithm>
#include <utility>

namespace console::posix {
namespace {

std::int32_t bounded_side(std::int32_t cells) { return std::min(cells, largest_screen_side); }

}  // namespace

// The model covers at least a classic 80 x 25 console, and the terminal as
// far as the bound allows. Text written before keeps its attribute.
void ScreenView::make() const {
    if (life_ != Life::none) return;
    life_ = Life::made;
    int columns = 80;
    int rows = 25;
    device_.window_size(columns, rows);
    std::uint16_t attribute = screen_.attribute;
    bool utf8 = screen_.utf8;  // the page may have changed before
    screen_ = make_screen_buffer(bounded_side(std::max(columns, 80)),
                                 bounded_side(buffer_rows_below_window(std::max(rows, 25))));
    screen_.attribute = attribute;
    screen_.utf8 = utf8;
}

const ScreenBuffer& ScreenView::screen() const {
    make();
    return screen_;
}

Coord ScreenView::screen_size() const {
    make();
    return {screen_.width, screen_.height};
}

Coord ScreenView::visible_size() {
    make();
    int columns = screen_.width;
    int rows = std::max(screen_.height / 2, 1);  // the window's part of the buffer
    if (output_.to_terminal()) device_.window_size(columns, rows);
    return {std::min(columns, screen_.width), std::min(rows, screen_.height)};
}

// The first change of the model: from now on the terminal shows the model,
// so it is cleared once and screen and model agree from then on. What is
// kept of the terminal is no larger than the model: cells past it are
// never drawn, and stay as the clearing left them.
void ScreenView::start_model() {
    if (life_ == Life::live) return;
    make();
    life_ = Life::live;
    screen_.shifts.clear();
    if (!output_.colours_shown()) return;
    output_.start_drawing_model();
    forget_shown();  // news from before the drawing began is no news to it
    if (device_.in_background()) {
        behind_ = true;  // cleared and drawn once in the foreground
        return;
    }
    // Cleared from the colours the stream's text left.
    const Coord terminal = grow_to_terminal();  // first: the model may grow
    output_.start_screen(terminal, {screen_.width, screen_.height});
}

// Each call that changes the model draws before it returns, in one write.
void ScreenView::changed() {
    if (!drawn())
        screen_.shifts.clear();
    else if (held_ == 0)
        flush();
}

bool ScreenView::release() {
    if (--held_ == 0 && drawn()) return flush();
    return output_.error() == 0;
}

// Rare enough (a program sets its page once, at start) that the whole
// screen is drawn again when any cell on it shows otherwise now.
void ScreenView::page_changed(const OutputEncoding& before) {
    if (!drawn()) return;
    const OutputEncoding& now = output_.encoding();
    const CellRows& shown = output_.screen().cells;
    if (std::none_of(shown.begin(), shown.end(),
                     [&](Cell cell) { return before.cell_glyph(cell.character) != now.cell_glyph(cell.character); }))
        return;
    output_.forget_cells();
    changed();
}

void ScreenView::characters_changed(const code_pages::CodePage& before, const code_pages::CodePage& after) {
    const bool utf8 = screen_.utf8;
    change_page(screen_, before, after);
    if (screen_.utf8 != utf8 && life_ != Life::none) changed();
}

bool ScreenView::forget_shown(bool lost) {
    if (!device_.take_lost_screen() && !lost) return false;
    ++losses_;
    output_.forget_screen();  // drawn or not, the program's cursor shape is said again
    if (!drawn()) return true;
    // Redrawn whole, in the size the terminal has now.
    const Coord terminal = grow_to_terminal();  // first: the model may grow
    output_.set_screen_size(terminal, {screen_.width, screen_.height});
    return true;
}

// Grows the model over a terminal larger than it, as far as the bound
// allows, as when it was made; gives the terminal's size (the size the
// drawing had where the terminal cannot tell).
Coord ScreenView::grow_to_terminal() {
    int columns = output_.screen().columns;
    int rows = output_.screen().rows;
    if (columns == 0 || rows == 0) {
        columns = screen_.width;
        rows = screen_.height;
    }
    device_.window_size(columns, rows);
    std::int32_t wanted_columns = bounded_side(std::max(columns, screen_.width));
    std::int32_t wanted_rows = bounded_side(std::max(buffer_rows_below_window(rows), screen_.height));
    if (wanted_columns > screen_.width || wanted_rows > screen_.height) resize(screen_, wanted_columns, wanted_rows);
    return {columns, rows};
}

// In the background the shell's screen is left alone: the model keeps the
// changes, and the first drawing back in the foreground shows them all.
void ScreenView::draw() {
    if (device_.in_background()) {
        behind_ = true;
        mark_drawn(screen_);
        return;
    }
    forget_shown(std::exchange(behind_, false));
    output_.draw(screen_);
    mark_drawn(screen_);
}

// Text leaves with the colours the console has now, in the same write; a
// colour change alone waits for text or a read.
bool ScreenView::flush() {
    if (drawn()) draw();
    if (output_.pending_size() == 0) return true;
    if (!drawn()) show_attribute();
    return output_.write();
}

void ScreenView::show_attribute() {
    if (!output_.colours_shown()) return;
    forget_shown();
    output_.show_colours(screen_.attribute);
}

std::size_t ScreenView::echo_column() const {
    return screen_.wrap_pending ? static_cast<std::size_t>(screen_.width)
                                : static_cast<std::size_t>(screen_.cursor.column);
}

void ScreenView::write_stream(const char* text, std::size_t count) {
    if (life_ != Life::live) return;
    write_text(screen_, text, count);
    if (!drawn()) screen_.shifts.clear();
}

void ScreenView::set_cursor_position(Coord position) {
    start_model();
    set_cursor(screen_, position);
    changed();
}

void ScreenView::fill_characters(std::uint8_t character, std::int32_t length, Coord start) {
    start_model();
    posix::fill_characters(screen_, character, length, start);
    changed();
}

void ScreenView::fill_attributes(std::uint16_t attribute, std::int32_t length, Coord start) {
    start_model();
    posix::fill_attributes(screen_, attribute, length, start);
    changed();
}

void ScreenView::scroll(Rect source, const Rect* clip, Coord destination, Cell fill) {
    start_model();
    posix::scroll(screen_, source, clip, destination, fill);
    changed();
}

void ScreenView::write_console(const char* text, std::size_t count) {
    start_model();
    write_text(screen_, text, count);
    changed();
}

bool ScreenView::read_cells(Rect area, Cell* out) {
    make();
    return posix::read_cells(screen_, area, out);
}

bool ScreenView::write_cells(Rect area, const Cell* in) {
    start_model();
    bool written = posix::write_cells(screen_, area, in);
    changed();
    return written;
}

bool ScreenView::write_screen_cells(Rect area, const ScreenCell* in, const code_pages::CodePage& page) {
    start_model();
    bool written = posix::write_screen_cells(screen_, area, in, page);
    changed();
    return written;
}

}  // namespace console::posix
