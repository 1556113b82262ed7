// SPDX-License-Identifier: MIT
// Coordinates as the console takes them: signed 16-bit values, which wrap
// (never clamp) when a sum passes 32767.
#pragma once

#include <cstdint>

namespace console {

// The low 16 bits of a value, as a signed value.
inline std::int32_t low_16(std::int32_t value) { return static_cast<std::int16_t>(value); }

}  // namespace console
