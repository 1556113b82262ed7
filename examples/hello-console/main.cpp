// SPDX-License-Identifier: MIT
#include <iostream>

#include <console/console.hpp>

int main() {
    // Attached before anything is written, so that the std::cout line below takes the colour set
    // through the library.
    console::attach_standard_streams();
    console::print_colored("OLA, MUNDO", 1, 10, 1);
    console::set_text_color(14);
    std::cout << "Uma linha em amarelo" << std::endl;
    console::set_text_color(15);
    return 0;
}
