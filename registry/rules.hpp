// SPDX-License-Identifier: MIT
// The rule lines that frame every screen of the dialogue.
#pragma once

#include "registry.hpp"

namespace registry {

inline constexpr std::int32_t rule_colour = 9;
inline constexpr std::int32_t rule_length = 90;

inline void print_rule(const char* dash, std::int32_t line_breaks = 1) {
    print_colored(dash, rule_length, rule_colour, line_breaks);
}

}  // namespace registry
