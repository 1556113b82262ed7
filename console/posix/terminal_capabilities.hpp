// What the terminal's terminfo entry says about it, where the drawing can
// use it. Read once, when the console starts.
#pragma once

namespace console::posix {

// The terminal `term` (a TERM value) fills what it erases (EL, ED, ECH, and
// the lines IL and scrolling bring in) with the current background colour,
// so an erase can stand in for blanks of any colour (terminfo's bce). False
// when the entry says otherwise or there is no entry: erasing then stays
// with the default colours, which every terminal erases to.
bool erases_in_background_colour(const char* term);

}  // namespace console::posix
