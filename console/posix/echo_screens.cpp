// SPDX-License-Identifier: MIT
#include "console/posix/echo_screens.hpp"

#include "console/posix/terminal_sequences.hpp"

#include <algorithm>
#include <utility>

namespace console::posix {

// ---- The terminal -------------------------------------------------------------

// In page 65001 the cells' bytes are UTF-8, a character of several bytes
// to a cell.
void TerminalEcho::put_cells(std::string_view cells) {
    if (encoding_.utf8_page()) return encoding_.convert_for_terminal(cells, out_);
    for (char c : cells) out_ += encoding_.cell_glyph(static_cast<unsigned char>(c));
}

void TerminalEcho::next_row() { out_ += newline_; }

void TerminalEcho::rows_up(int count) {
    if (!plain_) append_cursor_up(out_, count);
}

void TerminalEcho::rows_down(int count) {
    if (!plain_) append_cursor_down(out_, count);
}

// A carriage return or a few backspaces are shorter than a sequence.
void TerminalEcho::to_column(int from, int to) {
    if (to == 0) {
        out_ += '\r';
    } else if (plain_ && to > from) {
        return;  // never asked for at the line's end
    } else if (to < from && (plain_ || from - to <= 3)) {
        out_.append(static_cast<std::size_t>(from - to), '\b');
    } else if (to < from) {
        append_cursor_left(out_, from - to);
    } else {
        append_cursor_right(out_, to - from);
    }
}

// ---- The model ----------------------------------------------------------------

// Cells never run past a row's end, so a write that leaves the cursor in
// column 0 filled its row to the end.
void ModelEcho::put_cells(std::string_view cells) {
    write_characters(screen_, cells.data(), cells.size());
    row_filled_ = !cells.empty() && screen_.cursor.column == 0;
}

void ModelEcho::next_row() {
    if (!std::exchange(row_filled_, false)) write_text(screen_, "\n", 1);
}

void ModelEcho::rows_up(int count) {
    row_filled_ = false;
    set_cursor(screen_, {screen_.cursor.column, std::max(screen_.cursor.row - count, 0)});
}

void ModelEcho::rows_down(int count) {
    row_filled_ = false;
    set_cursor(screen_, {screen_.cursor.column, std::min(screen_.cursor.row + count, screen_.height - 1)});
}

void ModelEcho::to_column(int, int to) {
    row_filled_ = false;
    set_cursor(screen_, {std::clamp(to, 0, screen_.width - 1), screen_.cursor.row});
}

}  // namespace console::posix
