#include "console/host/escape_filter.hpp"

#include <algorithm>
#include <optional>

namespace console::host {
namespace {

constexpr char escape = '\x1b';

bool is_intermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool is_parameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// No sequence has a control byte, DEL or a byte above 0x7F after its ESC.
bool fits_in_sequence(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

// The editing key a complete sequence stands for, if any: CSI D, CSI 1;5D
// (with modifiers), SS3 D; Home and End as CSI H / F, SS3 H / F or CSI 1~,
// 7~ / 4~, 8~; Delete as CSI 3~.
std::optional<NamedKey> named_key(std::string_view sequence) {
    if (sequence.size() < 3) return std::nullopt;
    const char final_byte = sequence.back();
    const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    const bool plain = parameters.empty() || parameters.find_first_not_of("0123456789;") == std::string_view::npos;
    if (!plain) return std::nullopt;
    switch (final_byte) {
    case 'C': return NamedKey::right;
    case 'D': return NamedKey::left;
    case 'H': return NamedKey::home;
    case 'F': return NamedKey::end;
    case '~':
        if (sequence[1] != '[') return std::nullopt;
        if (parameters == "1" || parameters == "7") return NamedKey::home;
        if (parameters == "4" || parameters == "8") return NamedKey::end;
        if (parameters == "3") return NamedKey::del;
        return std::nullopt;
    default: return std::nullopt;
    }
}

}  // namespace

void EscapeFilter::complete_sequence(const std::string& out) {
    state_ = State::text;
    if (keys_ == nullptr || length_ > longest_key_sequence) return;
    // ESC [ [ x, the Linux console's function keys, names nothing.
    std::string_view sequence(sequence_.data(), length_);
    if (sequence.size() >= 3 && sequence[1] == '[' && sequence[2] == '[') return;
    if (auto key = named_key(sequence)) keys_->push_back({out.size(), *key});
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
    default:
        take_in_sequence(static_cast<unsigned char>(c), out);
    }
}

void EscapeFilter::feed(std::string_view bytes, std::string& out, std::vector<NamedKeyAt>* keys) {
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

}  // namespace console::host
