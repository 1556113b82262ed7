#include "console/host/escape_filter.hpp"

#include <algorithm>

namespace console::host {
namespace {

constexpr char escape = '\x1b';

bool is_intermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool is_parameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// No sequence has a control byte, DEL or a byte above 0x7F after its ESC.
bool fits_in_sequence(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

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
    ++length_;
    if (state_ == State::parameters && length_ == 3 && c == '[') {
        state_ = State::last_byte;
    } else if (state_ == State::last_byte || is_final(c)) {
        state_ = State::text;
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
            length_ = 2;
        } else {
            out += escape;
            end_sequence_before(c, out);
        }
        return;
    default:
        take_in_sequence(static_cast<unsigned char>(c), out);
    }
}

void EscapeFilter::feed(std::string_view bytes, std::string& out) {
    while (!bytes.empty()) {
        if (state_ == State::text) {
            std::size_t run = std::min(bytes.find(escape), bytes.size());
            out.append(bytes.substr(0, run));
            bytes.remove_prefix(run);
            if (bytes.empty()) return;
        }
        take(bytes.front(), out);
        bytes.remove_prefix(1);
    }
}

void EscapeFilter::expire(std::string& out) {
    if (state_ == State::escape) out += escape;
    state_ = State::text;
}

}  // namespace console::host
