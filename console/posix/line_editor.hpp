// SPDX-License-Identifier: MIT
// The line input a console gives a program that reads whole lines with
// echo: the stand-in reads the keys itself and edits and echoes the line,
// so nothing typed shows before a read takes it and nothing of a hidden
// entry ever shows.
//
// Two pure pieces, with no terminal in them:
//   LineEditor  the line and its cursor, changed key by key;
//   EchoLine    what the line shows on a screen of rows `width` cells wide,
//               and the fewest steps that bring the screen from what it
//               showed to what the line is now, told to an EchoScreen.
//
// What is shown is what is stored: every character takes one cell (a
// control character shows as a picture of itself, a character the terminal
// lacks as '?'), except the tab, which takes the blanks up to the next
// multiple of 8 and is erased as the blanks it took. In code page 65001 the
// line is UTF-8, and a cell holds a character with the marks that follow it
// (e and a combining acute show as one é): the cursor moves, and keys
// erase, over whole cells, and a wide character (East Asian, an emoji)
// takes two, going whole to the next row where only one is left.
#pragma once

#include "console/posix/editing_keys.hpp"
#include "console/posix/key_queue.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console::posix {

enum class LineOutcome {
    editing,  // the line goes on
    entered,  // Enter: the line is done
    ended,    // the end of the input, on an empty line
};

// Left, Right, Home or End: a key that moves the cursor within the line.
bool moves_cursor(const KeyRecord& press);

class LineEditor {
public:
    // The longest line a console line read holds; keys past it are refused.
    static constexpr std::size_t longest_line = 255;

    // `utf8`: the line is of code page 65001, edited a character at a time.
    explicit LineEditor(bool utf8 = false);
    ~LineEditor();
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    // Applies one key press: the byte its record holds, or, in page
    // 65001, the character it was typed as, whole.
    LineOutcome take(const KeyRecord& press, const EditingKeys& keys);
    LineOutcome take(const QueuedKey& press, const EditingKeys& keys);

    const std::string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }

    // Empties the line, wiping what it held.
    void clear();

private:
    void insert(std::string_view bytes);
    void erase_before(std::size_t count);
    void erase_after(std::size_t count);
    std::size_t cell_before(std::size_t at) const;
    std::size_t cell_after(std::size_t at) const;

    std::string text_;
    std::size_t cursor_ = 0;  // where the next character goes, 0..size, between cells
    bool utf8_;
};

// Where a line stands on the screen: `cells` the bytes of its cells one
// after another (tabs as their blanks), `ends` where each cell's bytes end
// in it, `cursor` the cell the line's cursor is on. A cell is one byte of a
// single-byte page; in page 65001 a character and its marks, the right
// half of a wide character a cell of no bytes, and a blank before a wide
// character that would not fit on the row.
struct LineCells {
    std::string cells;
    std::vector<std::size_t> ends;
    std::size_t cursor = 0;

    std::size_t size() const { return ends.size(); }
    std::string_view cell(std::size_t k) const;
    // The bytes of cells `first` to `last`, that one excluded.
    std::string_view bytes(std::size_t first, std::size_t last) const;
    void add(std::string_view bytes);
};

// The cells of `text` with its cursor at `cursor`, the line starting
// `origin` cells into the screen's line (tab stops count from there), on
// rows `width` cells wide (0: as one row, for a single-byte page).
LineCells layout_line(std::string_view text, std::size_t cursor, std::size_t origin, std::size_t width = 0,
                      bool utf8 = false);

// What an echo is drawn on: a terminal, or the console's screen model.
// Positions count cells from the start of the screen's line; every step is
// relative, so the screen may have scrolled under the line.
class EchoScreen {
public:
    virtual ~EchoScreen() = default;
    // Writes cells at the cursor, which moves on; never past the row's end.
    virtual void put_cells(std::string_view cells) = 0;
    // To column 0 of the next row, scrolling at the bottom.
    virtual void next_row() = 0;
    virtual void rows_up(int count) = 0;
    virtual void rows_down(int count) = 0;
    // Within the row, from column `from` to column `to`.
    virtual void to_column(int from, int to) = 0;
};

class EchoLine {
public:
    // The line starts `origin` cells into the screen's line, whose rows are
    // `width` cells wide; the screen's cursor is there now.
    EchoLine(std::size_t origin, int width);
    ~EchoLine();
    EchoLine(const EchoLine&) = delete;
    EchoLine& operator=(const EchoLine&) = delete;

    // Brings the screen from what it shows to `now`.
    void show(const LineCells& now, EchoScreen& screen);
    // The screen forgot the line: it shows nothing of it, and the cursor is
    // `origin` cells into the screen's line again.
    void forget(std::size_t origin, int width);
    // Puts the cursor just past the line's last cell (before Enter's line break).
    void go_to_end(EchoScreen& screen);

    std::size_t origin() const { return origin_; }
    std::size_t width() const { return width_; }

private:
    void move_to(std::size_t position, EchoScreen& screen);
    void put(const LineCells& line, std::size_t first, std::size_t last, EchoScreen& screen);

    std::size_t origin_;
    std::size_t width_;
    LineCells shown_;       // the cells shown, from the origin on
    std::size_t position_;  // the screen's cursor, in cells from the line's start
};

}  // namespace console::posix
