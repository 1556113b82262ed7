#include "console/posix/terminal_sequences.hpp"

#include <charconv>

namespace console::posix {
namespace {

void append_number(std::string& out, int number) {
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

}  // namespace

void append_colour_sequence(std::string& out, const DrawnColours& from, const DrawnColours& to) {
    if (to == default_colours) {
        out += "\x1b[0m";
        return;
    }
    out += "\x1b[";
    bool foreground_changes = from.foreground != to.foreground;
    if (foreground_changes) append_number(out, to.foreground);
    if (from.background != to.background) {
        if (foreground_changes) out += ';';
        append_number(out, to.background);
    }
    out += 'm';
}

void append_cursor_shape(std::string& out, bool visible, bool block) {
    if (!visible) {
        out += "\x1b[?25l";
        return;
    }
    out += block ? "\x1b[?25h\x1b[2 q" : "\x1b[?25h\x1b[4 q";
}

void append_default_cursor(std::string& out) { out += "\x1b[?25h\x1b[0 q"; }

}  // namespace console::posix

namespace console::posix {
namespace {

// CSI n X, or CSI X where n is 1.
void append_move(std::string& out, int count, char final_byte) {
    out += "\x1b[";
    if (count != 1) append_number(out, count);
    out += final_byte;
}

}  // namespace

void append_cursor_up(std::string& out, int count) { append_move(out, count, 'A'); }
void append_cursor_down(std::string& out, int count) { append_move(out, count, 'B'); }
void append_cursor_right(std::string& out, int count) { append_move(out, count, 'C'); }
void append_cursor_left(std::string& out, int count) { append_move(out, count, 'D'); }

}  // namespace console::posix
