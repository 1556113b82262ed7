// A terminal emulator (libvterm) to replay what a program wrote and read
// back the screen it would show: cells, colours, cursor. Header-only, so
// that only the programs that use it link libvterm.
#pragma once

#include <string>
#include <vterm.h>

namespace test_support {

class EmulatedTerminal {
public:
    EmulatedTerminal(int rows, int columns) : terminal_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
        vterm_set_utf8(terminal_, 1);
        screen_ = vterm_obtain_screen(terminal_);
        vterm_screen_reset(screen_, 1);
    }
    ~EmulatedTerminal() { vterm_free(terminal_); }
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    // The terminal window was resized.
    void resize(int rows, int columns) {
        vterm_set_size(terminal_, rows, columns);
        rows_ = rows;
        columns_ = columns;
    }
    // Replays what was written since the last call: `output` is everything
    // written so far.
    void catch_up(const std::string& output) {
        if (fed_ < output.size()) vterm_input_write(terminal_, output.data() + fed_, output.size() - fed_);
        fed_ = output.size();
    }
    VTermScreenCell cell(int column, int row) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        return cell;
    }
    VTermPos cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
        return position;
    }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

private:
    VTerm* terminal_;
    VTermScreen* screen_;
    int rows_;
    int columns_;
    std::size_t fed_ = 0;
};

}  // namespace test_support
