// SPDX-License-Identifier: MIT
#include "soak/report_text.hpp"

#include <cstdio>

#include "tests/support/process.hpp"

namespace soak {

using test_support::visible;

// Turns seeds, byte strings and termios flags into text for reports. shown_bytes passes its bytes
// to visible, directly or through with_high_bytes_escaped, then drops newlines and shortens, which
// leaves one quoted line.
std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

namespace {

std::string with_high_bytes_escaped(const std::string& bytes) {
    std::string shown;
    std::string low;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            low += c;
            continue;
        }
        // The low bytes gathered so far go out before the escape, to keep the order: "a" and 0xff
        // give "a\xff".
        shown += visible(low);
        low.clear();
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02x", byte);
        shown += code;
    }
    return shown + visible(low);
}

}  // namespace

std::string shown_bytes(const std::string& bytes, bool escape_high) {
    std::string shown = escape_high ? with_high_bytes_escaped(bytes) : visible(bytes);
    std::string::size_type at;
    while ((at = shown.find('\n')) != std::string::npos) shown.erase(at, 1);  // visible keeps a newline after \n
    // The limit applies to the text shown, the count to the bytes given: 50 bytes of 0xff make 200
    // characters, cut to 60 and "... (50 bytes)".
    if (shown.size() > 90) shown = shown.substr(0, 60) + "... (" + std::to_string(bytes.size()) + " bytes)";
    return "\"" + shown + "\"";
}

std::string flags(tcflag_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%#o", static_cast<unsigned>(value));
    return text;
}

}  // namespace soak
