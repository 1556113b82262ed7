// SPDX-License-Identifier: MIT
// The account registry: an interactive dialogue that creates, finds, shows
// and edits accounts kept in memory for one run.
#include "console/console.hpp"
#include "registry.hpp"
#include "secrets.hpp"

#include <clocale>
#include <csignal>
#include <iostream>

int main() {
    // Before the first secret is typed: no core file, no other process
    // reading the table.
    registry::keep_memory_private();
#ifdef SIGPIPE
    // An output whose reader has gone is a failed write like any other:
    // reported in one line and status 1, not an end by a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef _WIN32
    // The texts are Portuguese in code page 1252, which this locale names.
    std::setlocale(LC_ALL, "Portuguese");
#else
    // The user's own locale: it tells the terminal's codeset.
    std::setlocale(LC_ALL, "");
#endif
    console::attach_standard_streams();

    // Static, not on the stack: 200 accounts take 150 KiB, more than a
    // small stack (ulimit -s) has room for.
    static registry::AccountTable table;
    table.count = 0;
    table.capacity = registry::table_capacity;

    {
        // Piped in and out, the dialogue is written in blocks, each before
        // the input is read; with a terminal on either side every prompt
        // goes out as it is written.
        console::DrawingFrame whole_run;
        registry::show_main_menu();
        registry::run_main_menu(table.slots, &table.count, &table.capacity);
    }
    std::cout.flush();
    registry::end_if_output_failed();
    registry::end_if_input_failed();
    return 0;
}
