// SPDX-License-Identifier: MIT
// The two screens a line's echo is drawn on: the terminal itself, in
// bytes, or the console's screen model, which the drawing then shows.
#pragma once

#include "console/posix/encoding.hpp"
#include "console/posix/line_editor.hpp"
#include "console/posix/screen_buffer.hpp"

#include <string>
#include <string_view>

namespace console::posix {

// Appends to `out` the bytes that do each step on a terminal: the cells'
// glyphs (a control character as its picture) and relative cursor moves.
// `newline` is what starts the next row: "\n" where the terminal adds the
// carriage return itself, else "\r\n". A plain terminal (no escape
// sequences) moves back by backspaces alone and never between rows: a line
// there is only ever edited at its end.
class TerminalEcho final : public EchoScreen {
public:
    TerminalEcho(std::string& out, const OutputEncoding& encoding, std::string_view newline, bool plain = false)
        : out_(out), encoding_(encoding), newline_(newline), plain_(plain) {}

    void put_cells(std::string_view cells) override;
    void next_row() override;
    void rows_up(int count) override;
    void rows_down(int count) override;
    void to_column(int from, int to) override;

private:
    std::string& out_;
    const OutputEncoding& encoding_;
    std::string_view newline_;
    bool plain_;
};

// Does each step on the model, at its cursor, in its current attribute.
// The console wraps as a write fills a row's last cell, so the next_row that
// follows such a write is the wrap already made, not a row more.
class ModelEcho final : public EchoScreen {
public:
    explicit ModelEcho(ScreenBuffer& screen) : screen_(screen) {}

    void put_cells(std::string_view cells) override;
    void next_row() override;
    void rows_up(int count) override;
    void rows_down(int count) override;
    void to_column(int from, int to) override;

private:
    ScreenBuffer& screen_;
    bool row_filled_ = false;  // the last step filled a row, and the console went on to the next
};

}  // namespace console::posix
