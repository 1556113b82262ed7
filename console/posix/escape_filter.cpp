// SPDX-License-Identifier: MIT
#include "console/posix/escape_filter.hpp"

#include "console/console_records.hpp"
#include "console/posix/virtual_keys.hpp"

#include <algorithm>
#include <iterator>
#include <optional>

namespace console::posix {
namespace {

constexpr char escape = '\x1b';

bool is_intermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool is_parameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// No sequence has a control byte, DEL or a byte above 0x7F after its ESC.
bool fits_in_sequence(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

struct SequenceKey {
    std::string_view form;  // the final byte, or the number before '~'
    std::uint16_t virtual_key;
};

// CSI <modifiers> x and SS3 x: the arrows, Home and End, F1 to F4.
constexpr SequenceKey lettered_keys[] = {
    {"A", virtual_key_up},     {"B", virtual_key_down},   {"C", virtual_key_right}, {"D", virtual_key_left},
    {"H", virtual_key_home},   {"F", virtual_key_end},    {"P", virtual_key_f1},    {"Q", virtual_key_f1 + 1},
    {"R", virtual_key_f1 + 2}, {"S", virtual_key_f1 + 3},
};

// CSI n ~ and CSI n ; <modifiers> ~ (VT220 numbering; 1 and 7 are Home,
// 4 and 8 End, as terminals differ).
constexpr SequenceKey numbered_keys[] = {
    {"1", virtual_key_home},     {"2", virtual_key_insert},    {"3", virtual_key_delete},   {"4", virtual_key_end},
    {"5", virtual_key_page_up},  {"6", virtual_key_page_down}, {"7", virtual_key_home},     {"8", virtual_key_end},
    {"11", virtual_key_f1},      {"12", virtual_key_f1 + 1},   {"13", virtual_key_f1 + 2},  {"14", virtual_key_f1 + 3},
    {"15", virtual_key_f1 + 4},  {"17", virtual_key_f1 + 5},   {"18", virtual_key_f1 + 6},  {"19", virtual_key_f1 + 7},
    {"20", virtual_key_f1 + 8},  {"21", virtual_key_f1 + 9},   {"23", virtual_key_f1 + 10}, {"24", virtual_key_f1 + 11},
    {"25", virtual_key_f1 + 12}, {"26", virtual_key_f1 + 13},  {"28", virtual_key_f1 + 14}, {"29", virtual_key_f1 + 15},
    {"31", virtual_key_f1 + 16}, {"32", virtual_key_f1 + 17},  {"33", virtual_key_f1 + 18}, {"34", virtual_key_f1 + 19},
};

std::optional<std::uint16_t> look_up(const SequenceKey* begin, const SequenceKey* end, std::string_view form) {
    const SequenceKey* found = std::find_if(begin, end, [form](const SequenceKey& key) { return key.form == form; });
    if (found == end) return std::nullopt;
    return found->virtual_key;
}

struct FoundKey {
    std::uint16_t virtual_key;
    std::uint32_t control_keys;
    char character = 0;  // what the key types, for the keypad's keys
};

// The keypad in application mode, SS3 M and SS3 j to y: Enter, then
// * + , - . / and 0 to 9, each with its character.
std::optional<FoundKey> keypad_key(char final_byte) {
    if (final_byte == 'M') return FoundKey{virtual_key_return, 0, '\r'};
    if (final_byte < 'j' || final_byte > 'y') return std::nullopt;
    constexpr char typed[] = "*+,-./0123456789";
    const int index = final_byte - 'j';
    if (index >= 6) return FoundKey{static_cast<std::uint16_t>(virtual_key_numpad0 + index - 6), 0, typed[index]};
    return FoundKey{static_cast<std::uint16_t>(virtual_key_multiply + index), 0, typed[index]};
}

// The entry's word for a sequence, where it has one.
std::optional<FoundKey> entry_key_of(const EntryKeys& keys, std::string_view sequence) {
    for (std::size_t k = 0; k < keys.count; ++k)
        if (bytes_of(keys.keys[k]) == sequence) return FoundKey{keys.keys[k].virtual_key, keys.keys[k].control_keys};
    return std::nullopt;
}

std::optional<FoundKey> with_control_keys(std::optional<std::uint16_t> key, std::uint32_t control_keys) {
    if (!key) return std::nullopt;
    return FoundKey{*key, control_keys};
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4 and Meta 8
// (a key a console has not: read past). None is 0.
std::optional<std::uint32_t> control_keys_of(std::string_view modifier) {
    if (modifier.empty()) return 0;
    if (modifier.size() > 2 || modifier.find(';') != std::string_view::npos) return std::nullopt;
    int value = 0;
    for (char digit : modifier) value = value * 10 + (digit - '0');
    if (value < 1 || value > 16) return std::nullopt;
    const int held = value - 1;
    std::uint32_t keys = 0;
    if ((held & 1) != 0) keys |= records::shift_pressed;
    if ((held & 2) != 0) keys |= records::left_alt_pressed;
    if ((held & 4) != 0) keys |= records::left_ctrl_pressed;
    return keys;
}

// rxvt's arrows with a modifier: ESC [ a to d with Shift, ESC O a to d
// with Ctrl, in the order of A to D.
std::optional<FoundKey> rxvt_arrow(char introducer, char letter) {
    if (letter < 'a' || letter > 'd') return std::nullopt;
    constexpr std::uint16_t arrows[] = {virtual_key_up, virtual_key_down, virtual_key_right, virtual_key_left};
    const std::uint32_t held = introducer == '[' ? records::shift_pressed : records::left_ctrl_pressed;
    return FoundKey{arrows[letter - 'a'], held};
}

// rxvt's numbered keys end in '$' with Shift, '^' with Ctrl, '@' with both.
std::optional<std::uint32_t> rxvt_control_keys(char final_byte) {
    switch (final_byte) {
    case '$': return records::shift_pressed;
    case '^': return records::left_ctrl_pressed;
    case '@': return records::shift_pressed | records::left_ctrl_pressed;
    default: return std::nullopt;
    }
}

// The key a complete sequence stands for, if any, and the control keys
// held with it. Private forms (CSI ? ...) and pasted text's brackets
// (CSI 200~, CSI 201~) are no keys.
std::optional<FoundKey> key_of(std::string_view sequence) {
    if (sequence.size() < 3) return std::nullopt;
    const char introducer = sequence[1];
    const char final_byte = sequence.back();
    std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    // ESC [ [ A to ESC [ [ E: the Linux console's F1 to F5.
    if (introducer == '[' && parameters == "[") {
        if (final_byte < 'A' || final_byte > 'E') return std::nullopt;
        return FoundKey{static_cast<std::uint16_t>(virtual_key_f1 + (final_byte - 'A')), 0};
    }
    if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) return std::nullopt;
    if (parameters.empty()) {
        if (auto arrow = rxvt_arrow(introducer, final_byte)) return arrow;
        if (introducer == 'O')
            if (auto pad = keypad_key(final_byte)) return pad;
        // CSI Z: Shift and Tab, which has no other form.
        if (introducer == '[' && final_byte == 'Z') return FoundKey{virtual_key_tab, records::shift_pressed};
    }
    const std::size_t separator = parameters.find(';');
    const std::string_view first = parameters.substr(0, separator);
    const std::string_view modifier =
        separator == std::string_view::npos ? std::string_view() : parameters.substr(separator + 1);
    const std::optional<std::uint32_t> held = control_keys_of(modifier);
    if (!held) return std::nullopt;
    if (introducer == '[' && modifier.empty())
        if (auto rxvt_held = rxvt_control_keys(final_byte))
            return with_control_keys(look_up(std::begin(numbered_keys), std::end(numbered_keys), first), *rxvt_held);
    if (final_byte == '~') {
        if (introducer != '[') return std::nullopt;
        return with_control_keys(look_up(std::begin(numbered_keys), std::end(numbered_keys), first), *held);
    }
    if (!first.empty() && first != "1") return std::nullopt;
    return with_control_keys(
        look_up(std::begin(lettered_keys), std::end(lettered_keys), std::string_view(&final_byte, 1)), *held);
}

// rxvt's Shift and a numbered key, ESC [ n $, ends in what is otherwise an
// intermediate byte: after ESC [ and digits alone it ends the sequence.
bool ends_rxvt_shifted_key(std::string_view gathered, unsigned char c) {
    if (c != '$' || gathered.size() < 3) return false;
    return gathered.substr(2).find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

EscapeFilter::EscapeFilter(const EntryKeys& entry_keys) : entry_keys_(entry_keys) {}

// The entry's word comes first: a terminal may send for one key what
// another sends for another (cons25's CSI P is F4, xterm's F1).
void EscapeFilter::tell_key(std::string_view sequence, bool alt, std::string& out) {
    std::optional<FoundKey> key = entry_key_of(entry_keys_, sequence);
    if (!key) key = key_of(sequence);
    if (!key) return;
    const std::uint32_t held = key->control_keys | (alt ? records::left_alt_pressed : 0);
    if (keys_ != nullptr) keys_->push_back({out.size(), key->virtual_key, held, key->character != 0});
    if (key->character != 0) out += key->character;
}

void EscapeFilter::complete_sequence(std::string& out) {
    state_ = State::text;
    const bool alt = alt_;
    alt_ = false;
    if (length_ > longest_key_sequence) return;
    tell_key(std::string_view(sequence_.data(), length_), alt, out);
}

// The sequence ends just before `c`, which is not part of it: what was
// gathered is dropped and `c` is taken afresh.
void EscapeFilter::end_sequence_before(char c, std::string& out) {
    state_ = State::text;
    alt_ = false;
    take(c, out);
}

// The next byte after ESC [ or ESC O.
void EscapeFilter::take_in_sequence(unsigned char c, std::string& out) {
    bool misplaced_parameter = state_ == State::intermediates && is_parameter(c);
    if (!fits_in_sequence(c) || misplaced_parameter) return end_sequence_before(static_cast<char>(c), out);
    const bool rxvt_shifted = state_ == State::parameters && length_ <= longest_key_sequence &&
                              ends_rxvt_shifted_key(std::string_view(sequence_.data(), length_), c);
    if (length_ < sequence_.size()) sequence_[length_] = static_cast<char>(c);
    ++length_;
    if (rxvt_shifted) {
        complete_sequence(out);
    } else if (state_ == State::parameters && length_ == 3 && c == '[') {
        state_ = State::last_byte;
    } else if (state_ == State::last_byte || is_final(c)) {
        complete_sequence(out);
    } else {
        if (is_intermediate(c)) state_ = State::intermediates;
        if (length_ > longest_key_sequence) {
            state_ = State::text;
            alt_ = false;
        }
    }
}

void EscapeFilter::take(char c, std::string& out) {
    switch (state_) {
    case State::text:
        if (c == escape) {
            state_ = State::escape;
            length_ = 1;
        } else {
            out += c;
        }
        return;
    case State::escape:
        if (c == '[' || c == 'O') {
            state_ = c == '[' ? State::parameters : State::last_byte;
            sequence_[0] = escape;
            sequence_[1] = c;
            length_ = 2;
        } else if (const char pair[] = {escape, c}; c != escape && is_entry_key(std::string_view(pair, 2))) {
            // An entry's key of two bytes (the Linux console's Shift+Tab,
            // ESC Tab), rather than Alt and the second.
            state_ = State::text;
            const bool alt = alt_;
            alt_ = false;
            tell_key(std::string_view(pair, 2), alt, out);
        } else if (c != escape) {
            // Alt and a key: the key, with Alt.
            state_ = State::text;
            alt_ = false;
            if (keys_ != nullptr) keys_->push_back({out.size(), 0, records::left_alt_pressed, true});
            take(c, out);
        } else {
            alt_ = true;  // ESC ESC: Alt and whatever the second ESC begins
        }
        return;
    default: take_in_sequence(static_cast<unsigned char>(c), out);
    }
}

bool EscapeFilter::is_entry_key(std::string_view sequence) const {
    return entry_key_of(entry_keys_, sequence).has_value();
}

void EscapeFilter::feed(std::string_view bytes, std::string& out, std::vector<KeyAt>* keys) {
    keys_ = keys;
    while (!bytes.empty()) {
        if (state_ == State::text) {
            std::size_t run = std::min(bytes.find(escape), bytes.size());
            out.append(bytes.substr(0, run));
            bytes.remove_prefix(run);
            if (bytes.empty()) break;
        }
        take(bytes.front(), out);
        bytes.remove_prefix(1);
    }
    keys_ = nullptr;
}

void EscapeFilter::expire(std::string& out) {
    if (state_ == State::escape) out += escape;
    state_ = State::text;
    alt_ = false;
}

}  // namespace console::posix
