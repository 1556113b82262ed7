#include "console/posix/escape_filter.hpp"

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

// The key a complete sequence stands for, if any. Modifiers are read past:
// Ctrl+Left is Left. Private forms (CSI ? ...) and pasted text's brackets
// (CSI 200~, CSI 201~) are no keys.
std::optional<std::uint16_t> key_of(std::string_view sequence) {
    if (sequence.size() < 3) return std::nullopt;
    const char introducer = sequence[1];
    const std::string_view final_byte = sequence.substr(sequence.size() - 1);
    std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    // ESC [ [ A to ESC [ [ E: the Linux console's F1 to F5.
    if (introducer == '[' && parameters == "[") {
        const char letter = final_byte[0];
        if (letter < 'A' || letter > 'E') return std::nullopt;
        return static_cast<std::uint16_t>(virtual_key_f1 + (letter - 'A'));
    }
    if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) return std::nullopt;
    const std::string_view first = parameters.substr(0, parameters.find(';'));
    if (final_byte == "~") {
        if (introducer != '[') return std::nullopt;
        return look_up(std::begin(numbered_keys), std::end(numbered_keys), first);
    }
    if (!first.empty() && first != "1") return std::nullopt;
    return look_up(std::begin(lettered_keys), std::end(lettered_keys), final_byte);
}

}  // namespace

void EscapeFilter::complete_sequence(const std::string& out) {
    state_ = State::text;
    if (keys_ == nullptr || length_ > longest_key_sequence) return;
    if (auto key = key_of(std::string_view(sequence_.data(), length_))) keys_->push_back({out.size(), *key});
}

// The sequence ends just before `c`, which is not part of it: what was
// gathered is dropped and `c` is taken afresh.
void EscapeFilter::end_sequence_before(char c, std::string& out) {
    state_ = State::text;
    take(c, out);
}

// The next byte after ESC [ or ESC O.
void EscapeFilter::take_in_sequence(unsigned char c, std::string& out) {
    bool misplaced_parameter = state_ == State::intermediates && is_parameter(c);
    if (!fits_in_sequence(c) || misplaced_parameter) return end_sequence_before(static_cast<char>(c), out);
    if (length_ < sequence_.size()) sequence_[length_] = static_cast<char>(c);
    ++length_;
    if (state_ == State::parameters && length_ == 3 && c == '[') {
        state_ = State::last_byte;
    } else if (state_ == State::last_byte || is_final(c)) {
        complete_sequence(out);
    } else {
        if (is_intermediate(c)) state_ = State::intermediates;
        if (length_ > longest_key_sequence) state_ = State::text;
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
        } else if (c != escape) {
            end_sequence_before(c, out);  // Alt and a key: the key alone
        }
        // ESC ESC: Alt and whatever the second ESC begins.
        return;
    default: take_in_sequence(static_cast<unsigned char>(c), out);
    }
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
}

}  // namespace console::posix
