// Drawing the console's model on a terminal: only what changed, in as few
// bytes as the terminal allows.
#pragma once

#include "console/host/encoding.hpp"
#include "console/host/screen_buffer.hpp"
#include "console/host/terminal_sequences.hpp"

#include <string>
#include <vector>

namespace console::host {

// What the terminal shows: the one record of it, whichever road (the
// attached standard output or the library's drawing) changed it last.
struct TerminalScreen {
    std::int32_t columns = 0;       // the terminal's size
    std::int32_t rows = 0;
    std::vector<Cell> cells;        // columns x rows, as shown
    DrawnColours colours;           // the SGR state
    Coord cursor{-1, -1};           // the terminal's cursor; -1: not known
};

// Clears the terminal (default colours, every cell blank) and records it so.
void start_screen(TerminalScreen& shown, std::int32_t columns, std::int32_t rows, std::string& out);

// Appends the bytes that bring the terminal from `shown` to `model`, and
// updates `shown`. The model's whole-row shifts are replayed first with the
// terminal's own scrolling where the model is as wide as the terminal; then
// only the cells that still differ are written, an SGR sequence only where
// the colours change, a cursor move only where the next cell is not the
// adjacent one; last, the cursor goes to the model's cursor. Cells outside
// the terminal are kept in the model but not drawn. The caller clears
// model.shifts afterwards.
void draw_screen(const ScreenBuffer& model, TerminalScreen& shown, const OutputEncoding& encoding,
                 std::string& out);

}  // namespace console::host
