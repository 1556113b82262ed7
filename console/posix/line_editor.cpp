// SPDX-License-Identifier: MIT
#include "console/posix/line_editor.hpp"

#include "console/character_width.hpp"
#include "console/code_page_characters.hpp"
#include "console/posix/wipe.hpp"

#include <algorithm>

namespace console::posix {
namespace {

constexpr char tab = '\t';
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t escape = 27;

bool is_blank(char c) { return c == ' ' || c == tab; }

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code point of the UTF-8 at `at` and its bytes; a byte that starts no
// well-formed character is one byte standing for itself.
struct CodePoint {
    char32_t value;
    std::size_t size;
};

CodePoint code_point_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (size == 0 || at + size > text.size()) return {code_pages::no_character, 1};
    char32_t value = size == 1 ? lead : lead & (0x7F >> size);
    for (std::size_t k = 1; k < size; ++k) {
        if (!is_continuation(text[at + k])) return {code_pages::no_character, 1};
        value = value << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    }
    return {value, size};
}

// A code point that joins the cell before it (a combining mark, a joiner).
bool joins(CodePoint point) { return point.value != code_pages::no_character && character_cells(point.value) == 0; }

// The start of the code point that ends at `at`.
std::size_t code_point_before(std::string_view text, std::size_t at) {
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && is_continuation(text[start])) --start;
    return code_point_at(text, start).size == at - start ? start : at - 1;
}

}  // namespace

// ---- The line ------------------------------------------------------------------

// Room for the longest line at once: a line that grew would leave its
// shorter copies behind in the blocks it gave up.
LineEditor::LineEditor(bool utf8) : utf8_(utf8) { text_.reserve(longest_line); }

LineEditor::~LineEditor() { clear(); }

void LineEditor::clear() {
    // Wiped before the clear, which by itself would leave the characters in memory.
    wipe(text_);
    text_.clear();
    cursor_ = 0;
}

// Past the longest line a key is refused: neither stored nor shown. A
// character whose bytes do not all fit is refused whole.
void LineEditor::insert(std::string_view bytes) {
    if (text_.size() + bytes.size() > longest_line) return;
    text_.insert(cursor_, bytes);
    cursor_ += bytes.size();
}

void LineEditor::erase_before(std::size_t count) {
    // Clamped because the sizes are unsigned: cursor_ - count must not go below zero.
    count = std::min(count, cursor_);
    text_.erase(cursor_ - count, count);
    cursor_ -= count;
}

void LineEditor::erase_after(std::size_t count) { text_.erase(cursor_, std::min(count, text_.size() - cursor_)); }

// Where the cell before `at` starts: one byte back, or in page 65001 back
// over the marks to the character they join.
std::size_t LineEditor::cell_before(std::size_t at) const {
    if (at == 0) return 0;
    if (!utf8_) return at - 1;
    std::size_t start = code_point_before(text_, at);
    while (start > 0 && joins(code_point_at(text_, start))) start = code_point_before(text_, start);
    return start;
}

// Where the cell from `at` ends: one byte on, or in page 65001 past the
// character and the marks that join it.
std::size_t LineEditor::cell_after(std::size_t at) const {
    if (at >= text_.size()) return text_.size();
    if (!utf8_) return at + 1;
    std::size_t end = at + code_point_at(text_, at).size;
    while (end < text_.size() && joins(code_point_at(text_, end))) end += code_point_at(text_, end).size;
    return end;
}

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
    QueuedKey key;
    key.record = press;
    return take(key, keys);
}

LineOutcome LineEditor::take(const QueuedKey& key, const EditingKeys& keys) {
    const KeyRecord& press = key.record;
    switch (press.virtual_key) {
    case virtual_key_left: cursor_ = cell_before(cursor_); return LineOutcome::editing;
    case virtual_key_right: cursor_ = cell_after(cursor_); return LineOutcome::editing;
    case virtual_key_home: cursor_ = 0; return LineOutcome::editing;
    case virtual_key_end: cursor_ = text_.size(); return LineOutcome::editing;
    case virtual_key_delete: erase_after(cell_after(cursor_) - cursor_); return LineOutcome::editing;
    case 0: break;
    default:  // no other key without a character edits a line
        return LineOutcome::editing;
    }
    const std::uint8_t c = press.character;
    if (c == '\r' || c == '\n') return LineOutcome::entered;
    if (c == backspace || (keys.erase != 0 && c == keys.erase)) {
        erase_before(cursor_ - cell_before(cursor_));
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
    } else if (utf8_ && key.character != code_pages::no_character && key.character >= 0x80) {
        std::string bytes;  // a typed character, perhaps of a secret
        code_pages::append_utf8(key.character, bytes);
        insert(bytes);
        wipe(bytes);
    } else if (c != 0) {
        const char byte = static_cast<char>(c);
        insert(std::string_view(&byte, 1));
    }
    return LineOutcome::editing;
}

// ---- Its cells --------------------------------------------------------------------

std::string_view LineCells::cell(std::size_t k) const { return bytes(k, k + 1); }

std::string_view LineCells::bytes(std::size_t first, std::size_t last) const {
    const std::size_t from = first == 0 ? 0 : ends[first - 1];
    const std::size_t to = last == 0 ? 0 : ends[last - 1];
    return std::string_view(cells).substr(from, to - from);
}

void LineCells::add(std::string_view more) {
    cells.append(more);
    ends.push_back(cells.size());
}

LineCells layout_line(std::string_view text, std::size_t cursor, std::size_t origin, std::size_t width, bool utf8) {
    LineCells line;
    line.cells.reserve(text.size());
    line.ends.reserve(text.size() + 1);
    std::size_t k = 0;
    while (k < text.size()) {
        if (k == cursor) line.cursor = line.size();
        if (text[k] == tab) {
            for (std::size_t blanks = 8 - (origin + line.size()) % 8; blanks > 0; --blanks) line.add(" ");
            ++k;
            continue;
        }
        if (!utf8) {
            line.add(text.substr(k++, 1));
            continue;
        }
        const CodePoint base = code_point_at(text, k);
        std::size_t end = k + base.size;
        while (end < text.size() && joins(code_point_at(text, end))) end += code_point_at(text, end).size;
        const bool wide = base.value != code_pages::no_character && character_cells(base.value) == 2;
        if (wide && width > 1 && (origin + line.size()) % width == width - 1) line.add(" ");
        if (k == cursor) line.cursor = line.size();
        line.add(text.substr(k, end - k));
        if (wide) line.add("");
        k = end;
    }
    if (cursor >= text.size()) line.cursor = line.size();
    return line;
}

// ---- Its echo -----------------------------------------------------------------------

EchoLine::EchoLine(std::size_t origin, int width)
    : origin_(origin), width_(static_cast<std::size_t>(std::max(width, 1))), position_(origin) {}

EchoLine::~EchoLine() { wipe(shown_.cells); }

void EchoLine::forget(std::size_t origin, int width) {
    wipe(shown_.cells);
    shown_ = LineCells{};
    origin_ = origin;
    width_ = static_cast<std::size_t>(std::max(width, 1));
    position_ = origin;
}

// Cells go out a row at a time; a row filled to its last cell is left at
// once for the next, so the screen's cursor never waits to wrap and every
// later step starts from a known cell.
void EchoLine::put(const LineCells& line, std::size_t first, std::size_t last, EchoScreen& screen) {
    while (first < last) {
        const std::size_t room = width_ - position_ % width_;
        const std::size_t count = std::min(room, last - first);
        screen.put_cells(line.bytes(first, first + count));
        first += count;
        position_ += count;
        if (position_ % width_ == 0) screen.next_row();
    }
}

// The row steps must keep the column, because to_column is told the column held before them.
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
    std::size_t first = 0;
    while (first < shown_.size() && first < now.size() && shown_.cell(first) == now.cell(first)) ++first;
    if (first < std::max(shown_.size(), now.size())) {
        move_to(origin_ + first, screen);
        put(now, first, now.size(), screen);
        if (shown_.size() > now.size()) {
            LineCells blanks;
            for (std::size_t k = now.size(); k < shown_.size(); ++k) blanks.add(" ");
            put(blanks, 0, blanks.size(), screen);
        }
    }
    move_to(origin_ + now.cursor, screen);
    wipe(shown_.cells);
    shown_ = now;
}

void EchoLine::go_to_end(EchoScreen& screen) { move_to(origin_ + shown_.size(), screen); }

}  // namespace console::posix
