// SPDX-License-Identifier: MIT
#include "console/posix/terminal_capabilities.hpp"

#include "console/console_records.hpp"
#include "console/posix/virtual_keys.hpp"

#include <cstring>
#include <string>

// terminfo's reader. Its header defines a macro for every capability name
// (columns, lines, ...), so it is included here alone, after everything else.
#include <term.h>

namespace console::posix {
namespace {

struct NamedKey {
    const char* name;
    std::uint16_t virtual_key;
    std::uint32_t control_keys;
};

constexpr std::uint32_t shift = records::shift_pressed;
constexpr std::uint32_t alt = records::left_alt_pressed;
constexpr std::uint32_t ctrl = records::left_ctrl_pressed;

constexpr NamedKey unmodified_keys[] = {
    {"kcuu1", virtual_key_up, 0},      {"kcud1", virtual_key_down, 0},   {"kcub1", virtual_key_left, 0},
    {"kcuf1", virtual_key_right, 0},   {"khome", virtual_key_home, 0},   {"kend", virtual_key_end, 0},
    {"kich1", virtual_key_insert, 0},  {"kdch1", virtual_key_delete, 0}, {"kpp", virtual_key_page_up, 0},
    {"knp", virtual_key_page_down, 0}, {"kf1", virtual_key_f1, 0},       {"kf2", virtual_key_f1 + 1, 0},
    {"kf3", virtual_key_f1 + 2, 0},    {"kf4", virtual_key_f1 + 3, 0},   {"kf5", virtual_key_f1 + 4, 0},
    {"kf6", virtual_key_f1 + 5, 0},    {"kf7", virtual_key_f1 + 6, 0},   {"kf8", virtual_key_f1 + 7, 0},
    {"kf9", virtual_key_f1 + 8, 0},    {"kf10", virtual_key_f1 + 9, 0},  {"kf11", virtual_key_f1 + 10, 0},
    {"kf12", virtual_key_f1 + 11, 0},  {"kcbt", virtual_key_tab, shift},
};

// The modified keys are named as xterm's entries name them: kUP alone is
// Shift and Up, kUP3 to kUP7 number the control keys as xterm's modifier
// parameter does.
constexpr NamedKey modified_keys[] = {
    {"kUP", virtual_key_up, 0},     {"kDN", virtual_key_down, 0},  {"kLFT", virtual_key_left, 0},
    {"kRIT", virtual_key_right, 0}, {"kHOM", virtual_key_home, 0}, {"kEND", virtual_key_end, 0},
};

struct Modifier {
    const char* suffix;
    std::uint32_t control_keys;
};

constexpr Modifier modifiers[] = {
    {"", shift}, {"3", alt}, {"4", shift | alt}, {"5", ctrl}, {"6", shift | ctrl}, {"7", alt | ctrl},
};

bool has_flag(const char* name) { return tigetflag(const_cast<char*>(name)) == 1; }

// tigetstr gives (char*)-1 for a name that is no string capability, and
// null for one the entry lacks.
bool has_string(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// The entry's string for one key, kept where it begins with ESC and fits:
// a key sent as a bare control byte (a DEL for Delete) is a character, and
// stays one.
void add_entry_key(EntryKeys& keys, const char* name, std::uint16_t virtual_key, std::uint32_t control_keys) {
    if (keys.count == keys.keys.size() || !has_string(name)) return;
    const char* value = tigetstr(const_cast<char*>(name));
    const std::size_t length = std::strlen(value);
    EntryKey& key = keys.keys[keys.count];
    if (length < 2 || length > key.bytes.size() || value[0] != '\x1b') return;
    std::memcpy(key.bytes.data(), value, length);
    key.length = static_cast<std::uint8_t>(length);
    key.virtual_key = virtual_key;
    key.control_keys = control_keys;
    ++keys.count;
}

EntryKeys entry_keys() {
    EntryKeys keys;
    for (const NamedKey& named : unmodified_keys)
        add_entry_key(keys, named.name, named.virtual_key, named.control_keys);
    for (const NamedKey& named : modified_keys)
        for (const Modifier& modifier : modifiers)
            add_entry_key(keys, (std::string(named.name) + modifier.suffix).c_str(), named.virtual_key,
                          modifier.control_keys);
    return keys;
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
    can.keys = entry_keys();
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
