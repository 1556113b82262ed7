// SPDX-License-Identifier: MIT
// The code page of the library's texts, and UTF-8 text taken to it.
#include "console/code_page_characters.hpp"
#include "console/console.hpp"
#include "console/platform.hpp"

namespace console {

bool set_code_page(std::uint32_t page) { return platform::console().set_code_page(page); }

std::uint32_t code_page() { return platform::console().code_page().number; }

std::string from_utf8(std::string_view text) { return code_pages::from_utf8(text, platform::console().code_page()); }

}  // namespace console
