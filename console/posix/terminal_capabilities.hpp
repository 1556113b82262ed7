// SPDX-License-Identifier: MIT
// What the terminal can do, as its terminfo entry says, for everything the
// stand-in sends: read once per run, when the output starts, and kept by
// the output (Output) alone; the sequence writers and the drawing consult
// it and send nothing the terminal lacks. The keys the entry names go,
// once, to the key input, whose escape filter reads them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console::posix {

// A key as the entry spells it (kcuu1, kf5, kUP5...): the bytes the
// terminal sends for it, and the console's key and control keys for them.
struct EntryKey {
    std::array<char, 16> bytes{};  // the first `length`
    std::uint8_t length = 0;
    std::uint16_t virtual_key = 0;
    std::uint32_t control_keys = 0;
    friend bool operator==(const EntryKey&, const EntryKey&) = default;
};

inline std::string_view bytes_of(const EntryKey& key) { return {key.bytes.data(), key.length}; }

// Every key the stand-in asks an entry for has room here.
inline constexpr std::size_t most_entry_keys = 64;

// The entry's keys that begin with ESC, in the order asked for: the
// cursor keys, Home, End, Insert, Delete, Page Up and Down, F1 to F12,
// Shift+Tab, then the modified arrows, Home and End where the entry has
// them. None in an xterm's defaults: the escape filter's own table reads
// all of xterm's.
struct EntryKeys {
    std::array<EntryKey, most_entry_keys> keys{};
    std::size_t count = 0;
    friend bool operator==(const EntryKeys&, const EntryKeys&) = default;
};

// How many colours the terminal shows with SGR. `sixteen` also takes the
// bright ones, SGR 90 to 97 and 100 to 107; `eight` only 30 to 37 and 40 to
// 47; `none` no colour at all.
enum class ColourDepth { none, eight, sixteen };

// The defaults are an xterm's, which is what the drawing was made for and
// what a terminal in memory is unless a test says otherwise.
struct TerminalCapabilities {
    bool escapes = true;                         // an entry with cursor addressing (cup): false for dumb or none
    ColourDepth colours = ColourDepth::sixteen;  // colors with setaf and setab
    bool bold = true;                            // bold
    bool reverse = true;                         // rev
    bool cursor_visibility = true;               // civis and cnorm: CSI ? 25 l / h
    bool cursor_shape = true;                    // Ss and Se: CSI n SP q
    bool erase_characters = true;                // ech: CSI n X
    bool scroll_by_count = true;                 // indn and rin: CSI n S / T
    bool insert_delete_lines = true;             // il and dl: CSI n L / M
    bool moves_to_column = true;                 // hpa: CSI n G
    bool moves_to_row = true;                    // vpa: CSI n d
    bool erases_in_background = false;           // bce
    EntryKeys keys;                              // kcuu1 ... kf12, kcbt, kUP ... kEND7
    friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

// What the entry of `term` (a TERM value) says. TERM unset, empty or
// "dumb", or a terminal with no entry, or one without cursor addressing,
// takes no escape sequences (escapes false) and gets plain text.
TerminalCapabilities read_terminal_capabilities(const char* term);

// The terminal `term` fills what it erases (EL, ED, ECH, and the lines IL
// and scrolling bring in) with the current background colour, so an erase
// can stand in for blanks of any colour (terminfo's bce).
inline bool erases_in_background_colour(const char* term) {
    return read_terminal_capabilities(term).erases_in_background;
}

}  // namespace console::posix
