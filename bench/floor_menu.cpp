// SPDX-License-Identifier: MIT
// The floor of the registry's start-up: its first screen and prompt, as the
// registry writes them to a pipe, with std::cout alone; then it waits for a
// line as the registry does, and ends at the end of the input.
#include "tests/support/registry_texts.hpp"

#include <iostream>
#include <string>

int main() {
    using registry_texts::rule;
    using registry_texts::utf8;
    namespace texts = registry_texts;
    std::cout << rule('=') << '\n'
              << utf8(texts::option_1) << utf8(texts::create_account) << '\n'
              << utf8(texts::option_2) << utf8(texts::show_account) << '\n'
              << utf8(texts::option_3) << utf8(texts::end_program) << '\n'
              << rule('-') << '\n'
              << utf8(texts::main_prompt) << std::flush;
    std::string choice;
    if (!std::getline(std::cin, choice)) std::cout << std::endl;
    return 0;
}
