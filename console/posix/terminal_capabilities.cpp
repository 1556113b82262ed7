// SPDX-License-Identifier: MIT
#include "console/posix/terminal_capabilities.hpp"

#include <cstring>

// terminfo's reader. Its header defines a macro for every capability name
// (columns, lines, ...), so it is included here alone, after everything else.
#include <term.h>

namespace console::posix {
namespace {

bool has_flag(const char* name) { return tigetflag(const_cast<char*>(name)) == 1; }

// tigetstr gives (char*)-1 for a name that is no string capability, and
// null for one the entry lacks.
bool has_string(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// An entry of 8 colours may still be one of xterm's, which names 8 for the
// xterm of old while every terminal that answers to it shows the bright
// colours too (aixterm's SGR 90 to 97 and 100 to 107); the extended flag
// XT marks an entry of xterm's own kind.
ColourDepth colour_depth() {
    const int colours = tigetnum(const_cast<char*>("colors"));
    if (colours < 8 || !has_string("setaf") || !has_string("setab")) return ColourDepth::none;
    if (colours >= 16 || has_flag("XT")) return ColourDepth::sixteen;
    return ColourDepth::eight;
}

TerminalCapabilities from_entry() {
    TerminalCapabilities can;
    can.escapes = has_string("cup");
    can.colours = colour_depth();
    can.bold = has_string("bold");
    can.reverse = has_string("rev");
    can.cursor_visibility = has_string("civis") && has_string("cnorm");
    can.cursor_shape = has_string("Ss") && has_string("Se");
    can.erase_characters = has_string("ech");
    can.scroll_by_count = has_string("indn") && has_string("rin");
    can.insert_delete_lines = has_string("il") && has_string("dl");
    can.moves_to_column = has_string("hpa");
    can.moves_to_row = has_string("vpa");
    can.erases_in_background = has_flag("bce");
    return can;
}

TerminalCapabilities no_escapes() {
    TerminalCapabilities can;
    can.escapes = false;
    can.colours = ColourDepth::none;
    can.bold = can.reverse = can.cursor_visibility = can.cursor_shape = false;
    can.erase_characters = can.scroll_by_count = can.insert_delete_lines = false;
    can.moves_to_column = can.moves_to_row = false;
    return can;
}

}  // namespace

TerminalCapabilities read_terminal_capabilities(const char* term) {
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return no_escapes();
    int found = 0;
    // No file descriptor: the entry alone is wanted, not the terminal's size.
    TERMINAL* previous = set_curterm(nullptr);
    TerminalCapabilities can = no_escapes();
    if (setupterm(term, -1, &found) == 0 && found == 1) {  // 0: OK, as curses names it
        can = from_entry();
        del_curterm(cur_term);
    }
    set_curterm(previous);
    if (!can.escapes) return no_escapes();
    return can;
}

}  // namespace console::posix
