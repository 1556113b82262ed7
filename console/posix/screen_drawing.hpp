// SPDX-License-Identifier: MIT
// Drawing the console's model on a terminal: only what changed, in as few
// bytes as the terminal allows.
#pragma once

#include "console/posix/cell_rows.hpp"
#include "console/posix/encoding.hpp"
#include "console/posix/screen_buffer.hpp"
#include "console/posix/terminal_sequences.hpp"

#include <optional>
#include <string>
#include <vector>

namespace console::posix {

// The cursor's shape as a program sets it.
struct CursorShape {
    bool visible = true;
    bool block = false;
    friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// What the terminal shows: the one record of it, whichever road (the
// attached standard output or the library's drawing) changed it last. The
// output (Output) keeps it; the drawing works on it in place.
struct TerminalScreen {
    std::int32_t columns = 0;  // the terminal's size, or the model's where that is smaller
    std::int32_t rows = 0;
    Coord origin{0, 0};                 // the model's cell in the terminal's top-left: on a terminal smaller
                                        // than the model, a view that follows the console cursor
    CellRows cells;                     // columns x rows, as shown
    DrawnColours colours;               // the SGR state
    Coord cursor{-1, -1};               // the terminal's cursor; -1: not known
    std::int32_t wrap_row = -1;         // cursor not known, as the last column of this row was just
                                        // written and the terminal waits to wrap; -1: not so
    bool compare_all = true;            // the next drawing compares every row, not only the model's changed ones
    bool line_feed_returns = false;     // the terminal's output processing sends LF as CR LF (OPOST and ONLCR),
                                        // so a line feed alone goes to the start of the next row
    bool rows_below = false;            // the terminal has rows below these, past the model's bound, so a line feed
                                        // on the last of them moves down rather than scrolling
    bool columns_right = false;         // the terminal has columns right of these, past the model's width, so
                                        // writing the last of them moves on rather than waiting to wrap
    bool erases_in_background = false;  // the terminal erases in the current background colour (terminfo's
                                        // bce), so blanks of any colour may be erased, not only default ones
    std::optional<CursorShape> cursor_shape;  // the cursor's shape as the program set it; none: the terminal's own
    bool model_drawn = false;                 // the screen model is drawn here (see ScreenView)
    // What the terminal can do, and the colours each attribute shows in
    // there: the output's (Output::capabilities), an xterm's until it says.
    const TerminalCapabilities* capabilities = &xterm_capabilities;
    const ColourTable* colour_table = &colour_detail::colour_table;

    static constexpr TerminalCapabilities xterm_capabilities{};
};

// Clears the terminal (default colours, every cell blank) and records it so;
// the next drawing compares every row with the model.
void start_screen(TerminalScreen& shown, std::int32_t columns, std::int32_t rows, std::string& out);

// Appends the bytes that bring the terminal from `shown` to `model`, and
// updates `shown`. The model's whole-row shifts are replayed first with the
// terminal's own scrolling where the model is as wide as the terminal; then
// only the cells that still differ are written, an SGR sequence only where
// the colours change, a cursor move only where the next cell is not the
// adjacent one, in its shortest form; runs of blanks in colours the
// terminal erases to are erased rather than written where that is shorter; last, the cursor
// goes to the model's cursor. A terminal smaller than the model shows a
// view onto it, as a console window does over a larger buffer: the view
// moves only when the console cursor leaves it, and only as far as it
// must, and a move up or down is one scroll of the terminal. Cells outside
// the view are kept in the model but not drawn.
//
// Only the model's changed rows are compared (with the rows of any shift
// not replayed), unless `shown` asks for every row: the terminal then shows
// the model as long as `shown` and the model agreed, outside the changed
// rows, when the model was last drawn. So the caller calls mark_drawn(model)
// afterwards, and a `shown` changed by other means is cleared or started.
void draw_screen(const ScreenBuffer& model, TerminalScreen& shown, const OutputEncoding& encoding, std::string& out);

}  // namespace console::posix
