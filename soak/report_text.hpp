// SPDX-License-Identifier: MIT
#pragma once

// How the soak shows seeds, bytes and mode flags in its reports.

#include <cstdint>
#include <string>

#include <termios.h>

namespace soak {

// 0x and 16 hex digits: the form --seed and --replay take back.
std::string hex(std::uint64_t value);

// `bytes` in quotes, readable and cut short past 90 characters; with
// `escape_high`, each byte from 0x80 up as \xNN, so that invalid UTF-8 shows
// as what it is.
std::string shown_bytes(const std::string& bytes, bool escape_high = true);

// A termios flag word in octal, as the headers define the flags.
std::string flags(tcflag_t value);

}  // namespace soak
