// The account registry: an interactive dialogue that creates, finds, shows
// and edits accounts kept in memory for one run.
#include "console/console.hpp"
#include "registry/registry.hpp"

#include <clocale>

int main() {
    // The user's own locale: it tells the terminal's codeset.
    std::setlocale(LC_ALL, "");
    console::attach_standard_streams();

    registry::AccountTable table;
    table.count = 0;
    table.capacity = registry::table_capacity;

    registry::show_main_menu();
    registry::run_main_menu(table.slots, &table.count, &table.capacity);
    return 0;
}
