// SPDX-License-Identifier: MIT
// Keeps the keys that give no character out of typed text.
//
// A terminal sends the arrows, Home, End, Insert, Delete, the function keys
// and the like as escape sequences. A console hands such keys to nobody who
// reads text, so the program must never see them; they are dropped here,
// on the raw bytes, before they are decoded (the sequences are ASCII).
//
// What is dropped:
//   ESC [ <parameters 0x30-0x3F> <intermediates 0x20-0x2F> <final 0x40-0x7E>
//                  CSI: the arrows ESC [ A and ESC [ 1 ; 5 C, Home ESC [ H,
//                  Insert ESC [ 2 ~, F5 ESC [ 1 5 ~, pasted text's brackets.
//   ESC [ <digits> $
//                  rxvt's Shift and a numbered key (ESC [ 2 $ Shift+Insert):
//                  the '$' that would begin the intermediates ends it.
//   ESC [ [ <one byte>
//                  the Linux console's F1 to F5 (ESC [ [ A to ESC [ [ E).
//   ESC O <one byte>
//                  SS3: F1 to F4 (ESC O P), and the arrows in the keypad's
//                  application mode (ESC O A).
//
// The keys among them are told to the caller by their virtual-key code,
// where it asks for them (the arrows, Home, End, Insert, Delete, Page Up,
// Page Down, F1 to F20, Shift+Tab as CSI Z), with the control keys held:
// xterm's modifier parameter (ESC [ 1 ; 5 C is Ctrl+Right, ESC [ 1 5 ; 2 ~
// Shift+F5) and rxvt's forms (ESC [ a to d Shift and an arrow, ESC O a to
// d Ctrl and an arrow, ESC [ n $ Shift, ESC [ n ^ Ctrl, ESC [ n @ both,
// with the key numbered as before '~'). Other sequences, such as pasted text's
// brackets, stand for no key. No typed sequence can ever be recalled or
// shown. The keypad in application mode (SS3 M Enter, SS3 j to y for
// * + , - . / and 0 to 9) is the exception: its keys type their characters,
// which go into the text, and the caller is told the key that typed them.
//
// The terminal's terminfo entry may spell keys of its own (cons25's F1 is
// CSI M, sun's ESC [ 2 2 4 z): a sequence it names is read as the entry
// says, before this table, and so is an entry's key of two bytes, ESC and
// one more (the Linux console's Shift+Tab, ESC Tab), which would otherwise
// be Alt and a key. An entry's string that these forms do not gather as
// one sequence is never seen whole, and stays unread.
//
// ESC followed by anything else is that key with Alt held (Alt+x sends
// ESC x): the ESC goes, and the caller is told of Alt by a key of
// virtual-key code 0 where the key's text starts. ESC ESC and a sequence
// is that key with Alt. An ESC that nothing follows in time is the Escape
// key. A control byte, DEL or a byte above 0x7F where
// a sequence cannot have one ends the sequence: what was gathered is dropped
// and the byte is taken afresh, so a stray ESC [ cannot swallow an Enter.
//
// A key's bytes may arrive over several reads. What may still become a
// sequence is held back until the next bytes come, or until the caller
// decides nothing more will come in time and calls expire().
#pragma once

#include "console/posix/terminal_capabilities.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console::posix {

// A sequence longer than this is not a key: it is dropped, and what follows
// is text again, so a stray ESC [ cannot hold back the input for ever.
inline constexpr std::size_t longest_key_sequence = 32;

// A key, and where it came among the text: a key without a character,
// before out[offset]; or, with `types_character`, the key that types the
// character starting at out[offset] (the keypad's, or with virtual-key
// code 0 the character's own key, as Alt and a letter).
struct KeyAt {
    std::size_t offset;
    std::uint16_t virtual_key;
    std::uint32_t control_keys = 0;  // as a console's key record holds them
    bool types_character = false;
};

class EscapeFilter {
public:
    // `entry_keys`: the keys as the terminal's entry spells them, read
    // before the filter's own table.
    explicit EscapeFilter(const EntryKeys& entry_keys = {});

    // Appends the bytes of `bytes` that are text to out; escape sequences are
    // dropped, and the keys among them appended to `keys` when the
    // caller wants them. An ESC, or a sequence not yet complete, at the end
    // of `bytes` is held back until more bytes come.
    void feed(std::string_view bytes, std::string& out, std::vector<KeyAt>* keys = nullptr);

    // Something is held back.
    bool holding() const { return state_ != State::text; }

    // Nothing more came in time: a lone held ESC (or ESC ESC) is the Escape
    // key, 27, appended to out; an incomplete sequence is dropped.
    void expire(std::string& out);

private:
    enum class State {
        text,           // between keys
        escape,         // after ESC
        parameters,     // in a CSI, before any intermediate byte
        intermediates,  // in a CSI, after an intermediate byte
        last_byte,      // after ESC O or ESC [ [: one more byte ends it
    };

    void take(char c, std::string& out);
    void take_in_sequence(unsigned char c, std::string& out);
    void end_sequence_before(char c, std::string& out);
    void complete_sequence(std::string& out);
    void tell_key(std::string_view sequence, bool alt, std::string& out);
    bool is_entry_key(std::string_view sequence) const;

    State state_ = State::text;
    std::size_t length_ = 0;                                 // bytes of the sequence so far
    std::array<char, longest_key_sequence + 1> sequence_{};  // its first bytes
    std::vector<KeyAt>* keys_ = nullptr;
    bool alt_ = false;  // an ESC came before the key being gathered
    EntryKeys entry_keys_;
};

}  // namespace console::posix
