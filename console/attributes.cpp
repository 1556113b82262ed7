// SPDX-License-Identifier: MIT
// The text-window state and the colour operations. The console's attribute
// lives in the stand-in; text_info keeps its low 8 bits for readers.
#include "console/console.hpp"
#include "console/platform.hpp"

namespace console {

TextInfo text_info = {0, 0, 79, 24, 15, 15, 3, 25, 80, 1, 1};

namespace {

void give_console(std::uint32_t value) {
    auto attribute = static_cast<std::uint16_t>(value & 0xFFFF);
    platform::console().set_attribute(attribute);
    text_info.attribute = static_cast<std::uint8_t>(attribute & 0xFF);
}

}  // namespace

// Keeps the console's background (not text_info's); bits of `colour` above
// 3 are ORed in, so they can add to the background but never clear it.
void set_text_color(std::int32_t colour) {
    std::uint32_t current = platform::console().attribute();
    give_console((current & 0x00F0) | static_cast<std::uint32_t>(colour));
}

void set_text_background(std::int32_t colour) {
    std::uint32_t current = platform::console().attribute();
    give_console((current & 0x000F) | (static_cast<std::uint32_t>(colour) << 4));
}

void set_text_attribute(std::int32_t value) { give_console(static_cast<std::uint32_t>(value)); }

void high_video() { give_console(text_info.attribute | 0x08u); }

void low_video() { give_console(text_info.attribute & ~0x08u & 0xFFu); }

void normal_video() { give_console(text_info.normal_attribute); }

void get_text_info(TextInfo& out) { out = text_info; }

void set_cursor_shape(std::int32_t kind) {
    switch (kind) {
    case 0: platform::console().set_cursor_info(100, false); break;
    case 1: platform::console().set_cursor_info(100, true); break;
    case 2: platform::console().set_cursor_info(10, true); break;
    default: break;  // no such shape: the cursor stays as it is
    }
}

}  // namespace console
