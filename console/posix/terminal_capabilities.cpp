#include "console/posix/terminal_capabilities.hpp"

// terminfo's reader. Its header defines a macro for every capability name
// (columns, lines, ...), so it is included here alone, after everything else.
#include <term.h>

namespace console::posix {

bool erases_in_background_colour(const char* term) {
    if (term == nullptr || *term == '\0') return false;
    int found = 0;
    // No file descriptor: the entry alone is wanted, not the terminal's size.
    TERMINAL* previous = set_curterm(nullptr);
    bool erases = false;
    if (setupterm(term, -1, &found) == 0 && found == 1) {  // 0: OK, as curses names it
        erases = tigetflag(const_cast<char*>("bce")) == 1;
        del_curterm(cur_term);
    }
    set_curterm(previous);
    return erases;
}

}  // namespace console::posix
