// SPDX-License-Identifier: MIT
// A terminal emulator (libvterm) to replay what a program wrote and read
// back the screen it would show: cells, colours, cursor. Header-only, so
// that only the programs that use it link libvterm.
#pragma once

#include <cstdint>
#include <string>
#include <vterm.h>

namespace test_support {

// Colours as a terminal shows them: -1 for the terminal's default, an
// indexed colour 0 to 15, or -2 for anything else (an RGB colour).
struct ShownColours {
    int foreground = -1;
    int background = -1;
    friend bool operator==(const ShownColours&, const ShownColours&) = default;
};

// A console colour as the terminal numbers it, written out: the console
// counts blue, green, red (bits 0, 1, 2), the terminal red, green, blue.
inline int terminal_colour(unsigned console_colour) {
    static constexpr int table[16] = {
        0,   // black
        4,   // blue
        2,   // green
        6,   // cyan
        1,   // red
        5,   // magenta
        3,   // brown (dark yellow)
        7,   // light grey
        8,   // dark grey
        12,  // bright blue
        10,  // bright green
        14,  // bright cyan
        9,   // bright red
        13,  // bright magenta
        11,  // yellow
        15,  // white
    };
    return table[console_colour & 15];
}

// What a model cell's attribute must look like: the normal attribute, 15 on
// 0, is the terminal's default colours, and any background 0 is the default
// background; bits 8 to 15 are not drawn.
inline ShownColours expected_colours(std::uint16_t attribute) {
    const unsigned low = attribute & 0xFF;
    if (low == 15) return {};
    const unsigned background = low >> 4;
    return {terminal_colour(low & 15), background == 0 ? -1 : terminal_colour(background)};
}

inline int shown_colour(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;
}

inline ShownColours shown_colours(const VTermScreenCell& cell) {
    return {shown_colour(cell.fg, true), shown_colour(cell.bg, false)};
}

class EmulatedTerminal {
public:
    EmulatedTerminal(int rows, int columns) : terminal_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
        vterm_set_utf8(terminal_, 1);
        screen_ = vterm_obtain_screen(terminal_);
        callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
            static_cast<EmulatedTerminal*>(self)->set_property(prop, *value);
            return 1;
        };
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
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
        if (fed_ < output.size() && line_feed_returns) {
            std::string processed;
            for (std::size_t i = fed_; i < output.size(); ++i) {
                if (output[i] == '\n') processed += '\r';
                processed += output[i];
            }
            vterm_input_write(terminal_, processed.data(), processed.size());
        } else if (fed_ < output.size()) {
            vterm_input_write(terminal_, output.data() + fed_, output.size() - fed_);
        }
        fed_ = output.size();
    }
    // The output reaches the terminal through a terminal driver that sends
    // LF as CR LF (OPOST and ONLCR), as a program's own writes to a terminal
    // in memory would reach a real one.
    bool line_feed_returns = false;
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
    // A row as text: each cell's first character, a blank where none was
    // written; a character past ASCII as `other`.
    std::string row_text(int row, char other = '?') const {
        std::string text;
        for (int column = 0; column < columns_; ++column) {
            const std::uint32_t c = cell(column, row).chars[0];
            text += c == 0 ? ' ' : c < 0x80 ? static_cast<char>(c) : other;
        }
        return text;
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // The colours the next text would be written in.
    ShownColours pen() const {
        VTermValue foreground{};
        VTermValue background{};
        VTermState* state = vterm_obtain_state(terminal_);
        vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
        vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
        return {shown_colour(foreground.color, true), shown_colour(background.color, false)};
    }
    bool cursor_visible() const { return cursor_visible_; }
    // VTERM_PROP_CURSORSHAPE_BLOCK, _UNDERLINE or _BAR_LEFT.
    int cursor_shape() const { return cursor_shape_; }

private:
    void set_property(VTermProp prop, const VTermValue& value) {
        if (prop == VTERM_PROP_CURSORVISIBLE) cursor_visible_ = value.boolean != 0;
        if (prop == VTERM_PROP_CURSORSHAPE) cursor_shape_ = value.number;
    }

    VTermScreenCallbacks callbacks_{};
    bool cursor_visible_ = true;
    int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
    VTerm* terminal_;
    VTermScreen* screen_;
    int rows_;
    int columns_;
    std::size_t fed_ = 0;
};

}  // namespace test_support
