/*
 * Turns console attributes into SGR codes and appends the escape sequences that apply them to a
 * caller's string; nothing is written to the terminal here and no state is kept.
 */
#include "console/host/terminal_sequences.hpp"

namespace console::host {
namespace {

// Bits 1 and 3 stay while bits 0 and 2 trade places: 12 becomes 9, which foreground_code turns
// into 91.
int terminal_colour(int console_colour) {
    return (console_colour & 0b1010) | ((console_colour & 1) << 2) | ((console_colour >> 2) & 1);
}

int foreground_code(int console_colour) {
    int t = terminal_colour(console_colour);
    return t < 8 ? 30 + t : 90 + t - 8;
}

int background_code(int console_colour) {
    if (console_colour == 0) return 49;
    int t = terminal_colour(console_colour);
    return t < 8 ? 40 + t : 100 + t - 8;
}

void append_number(std::string& out, int number) { out += std::to_string(number); }

}  // namespace

DrawnColours colours_of(std::uint16_t attribute) {
    int low = attribute & 0xFF;
    // Compares the whole low byte, so bright white on another background keeps explicit codes:
    // 0x1F gives 97 on 44.
    if (low == 15) return default_colours;
    return {foreground_code(low & 0x0F), background_code(low >> 4)};
}

void append_colour_change(std::string& out, const DrawnColours& from, const DrawnColours& to) {
    if (from == to) return;
    if (to == default_colours) {
        out += "\x1b[0m";
        return;
    }
    // At least one code differs here, so the parameter list is never empty; an empty one would
    // reset all attributes.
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

}  // namespace console::host
