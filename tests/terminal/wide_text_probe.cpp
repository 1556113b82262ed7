// SPDX-License-Identifier: MIT
// A small program on the console library for the tests of wide characters
// at a real terminal: in code page 65001 it writes text that reaches the
// right edge of a 20-column window and of the whole 80-column screen with
// a wide character that does not fit there, says where the cursor went,
// and ends at the first key.
#include <console/console.hpp>

#include <clocale>

int main() {
    std::setlocale(LC_ALL, "");
    if (!console::set_code_page(65001)) return 1;
    console::move_cursor(79, 10);
    console::put_string("x\xED\x95\x9C|");  // x in column 79, 한 cannot fit in 80
    const int wide_column = console::cursor_column();
    const int wide_row = console::cursor_row();
    console::set_window(1, 1, 20, 5);                                    // each window cleared alone
    console::put_string("abcdefghijklmnopqrs\xE4\xB8\xAD\xE6\x96\x87");  // 19 letters, then 中文
    const int narrow_column = console::cursor_column();
    const int narrow_row = console::cursor_row();
    console::set_window(1, 20, 80, 20);
    console::print_formatted("[%d,%d] [%d,%d]", narrow_column, narrow_row, wide_column, wide_row);
    console::read_key();
    return 0;
}
