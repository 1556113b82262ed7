// SPDX-License-Identifier: MIT
#include "console/posix/line_editor.hpp"

#include "console/posix/wipe.hpp"

#include <algorithm>

namespace console::posix {
namespace {

constexpr char tab = '\t';
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t escape = 27;

bool is_blank(char c) { return c == ' ' || c == tab; }

}  // namespace

// ---- The line ------------------------------------------------------------------

// Room for the longest line at once: a line that grew would leave its
// shorter copies behind in the blocks it gave up.
LineEditor::LineEditor() { text_.reserve(longest_line); }

LineEditor::~LineEditor() { clear(); }

void LineEditor::clear() {
    wipe(text_);
    text_.clear();
    cursor_ = 0;
}

// Past the longest line a key is refused: neither stored nor shown.
void LineEditor::insert(char c) {
    if (text_.size() >= longest_line) return;
    text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(cursor_), c);
    ++cursor_;
}

void LineEditor::erase_before(std::size_t count) {
    count = std::min(count, cursor_);
    text_.erase(cursor_ - count, count);
    cursor_ -= count;
}

void LineEditor::erase_after(std::size_t count) { text_.erase(cursor_, std::min(count, text_.size() - cursor_)); }

bool moves_cursor(const KeyRecord& press) {
    switch (press.virtual_key) {
    case virtual_key_left:
    case virtual_key_right:
    case virtual_key_home:
    case virtual_key_end: return true;
    default: return false;
    }
}

LineOutcome LineEditor::take(const KeyRecord& press, const EditingKeys& keys) {
    switch (press.virtual_key) {
    case virtual_key_left:
        if (cursor_ > 0) --cursor_;
        return LineOutcome::editing;
    case virtual_key_right:
        if (cursor_ < text_.size()) ++cursor_;
        return LineOutcome::editing;
    case virtual_key_home: cursor_ = 0; return LineOutcome::editing;
    case virtual_key_end: cursor_ = text_.size(); return LineOutcome::editing;
    case virtual_key_delete: erase_after(1); return LineOutcome::editing;
    case 0: break;
    default:  // no other key without a character edits a line
        return LineOutcome::editing;
    }
    const std::uint8_t c = press.character;
    if (c == '\r' || c == '\n') return LineOutcome::entered;
    if (c == backspace || (keys.erase != 0 && c == keys.erase)) {
        erase_before(1);
    } else if (keys.kill != 0 && c == keys.kill) {
        erase_before(cursor_);
    } else if (keys.word_erase != 0 && c == keys.word_erase) {
        std::size_t start = cursor_;
        while (start > 0 && is_blank(text_[start - 1])) --start;
        while (start > 0 && !is_blank(text_[start - 1])) --start;
        erase_before(cursor_ - start);
    } else if (keys.end_of_file != 0 && c == keys.end_of_file) {
        if (text_.empty()) return LineOutcome::ended;
    } else if (c == escape) {
        clear();  // a console's line input clears the line on Escape
    } else if (c != 0) {
        insert(static_cast<char>(c));
    }
    return LineOutcome::editing;
}

// ---- Its cells --------------------------------------------------------------------

LineCells layout_line(std::string_view text, std::size_t cursor, std::size_t origin) {
    LineCells line;
    line.cells.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (k == cursor) line.cursor = line.cells.size();
        if (text[k] == tab)
            line.cells.append(8 - (origin + line.cells.size()) % 8, ' ');
        else
            line.cells += text[k];
    }
    if (cursor >= text.size()) line.cursor = line.cells.size();
    return line;
}

// ---- Its echo -----------------------------------------------------------------------

EchoLine::EchoLine(std::size_t origin, int width)
    : origin_(origin), width_(static_cast<std::size_t>(std::max(width, 1))), position_(origin) {}

EchoLine::~EchoLine() { wipe(shown_); }

void EchoLine::forget(std::size_t origin, int width) {
    wipe(shown_);
    shown_.clear();
    origin_ = origin;
    width_ = static_cast<std::size_t>(std::max(width, 1));
    position_ = origin;
}

// Cells go out a row at a time; a row filled to its last cell is left at
// once for the next, so the screen's cursor never waits to wrap and every
// later step starts from a known cell.
void EchoLine::put(std::string_view cells, EchoScreen& screen) {
    while (!cells.empty()) {
        const std::size_t room = width_ - position_ % width_;
        const std::size_t count = std::min(room, cells.size());
        screen.put_cells(cells.substr(0, count));
        cells.remove_prefix(count);
        position_ += count;
        if (position_ % width_ == 0) screen.next_row();
    }
}

void EchoLine::move_to(std::size_t position, EchoScreen& screen) {
    const auto row_from = static_cast<long>(position_ / width_);
    const auto row_to = static_cast<long>(position / width_);
    if (row_to < row_from) screen.rows_up(static_cast<int>(row_from - row_to));
    if (row_to > row_from) screen.rows_down(static_cast<int>(row_to - row_from));
    const auto column_from = static_cast<int>(position_ % width_);
    const auto column_to = static_cast<int>(position % width_);
    if (column_to != column_from) screen.to_column(column_from, column_to);
    position_ = position;
}

// Only what changed is written: from the first cell that differs to the
// end of the line, then blanks over whatever the line no longer covers.
void EchoLine::show(const LineCells& now, EchoScreen& screen) {
    const auto differ = std::mismatch(shown_.begin(), shown_.end(), now.cells.begin(), now.cells.end());
    const auto first = static_cast<std::size_t>(differ.first - shown_.begin());
    if (first < std::max(shown_.size(), now.cells.size())) {
        move_to(origin_ + first, screen);
        put(std::string_view(now.cells).substr(first), screen);
        if (shown_.size() > now.cells.size()) put(std::string(shown_.size() - now.cells.size(), ' '), screen);
    }
    move_to(origin_ + now.cursor, screen);
    wipe(shown_);
    shown_ = now.cells;
}

void EchoLine::go_to_end(EchoScreen& screen) { move_to(origin_ + shown_.size(), screen); }

}  // namespace console::posix
