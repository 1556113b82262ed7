// SPDX-License-Identifier: MIT
// ncurses' side of the start-up: the registry's first screen (the main menu
// and its prompt, in its colours) drawn with ncurses, then the end. Run by
// startup on a pseudo-terminal beside the registry; ncurses is a peer to
// measure against, linked by the benchmarks only.
#include "bench/peer_menu.hpp"

#include <clocale>
#include <curses.h>

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    start_color();
    use_default_colors();
    bench::peer_init_pairs();
    for (const bench::MenuLine& line : bench::main_menu_lines()) bench::peer_print_colored(line);
    refresh();
    endwin();
    return 0;
}
