/* SPDX-License-Identifier: MIT */
/* The C interface from a C99 program: it draws in a window with colours,
 * put_string, print_formatted, printf through the attached stdout, the
 * printer, a frame, and a copy pasted elsewhere, then reads its own screen
 * back with console_copy_screen_area and compares every cell with the cells
 * written out below. The same program runs on the POSIX stand-in's model
 * (its output a pipe) and on Wine's console (tests/windows).
 *
 *   c_interface_test [RESULTS]
 *
 * Failures, and a last line saying how many checks ran, go to RESULTS (or
 * to the standard error); the status is 0 when every check held. */
#include <console/console.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static FILE* results;
static int checks;
static int failures;

static void check(int holds, const char* what, long got, long expected) {
    ++checks;
    if (holds) return;
    ++failures;
    fprintf(results, "FAIL: %s: got %ld, expected %ld\n", what, got, expected);
}

static void check_number(const char* what, long got, long expected) { check(got == expected, what, got, expected); }

/* The window: columns 11 to 30, rows 5 to 8 of the screen, 20 x 4. */
enum { window_left = 11, window_top = 5, window_right = 30, window_bottom = 8 };
enum { window_width = window_right - window_left + 1, window_height = window_bottom - window_top + 1 };

/* What the window holds once drawn, cell by cell: its characters, and the
 * foreground of each cell as a hex digit, every background blue (1).
 *   row 1  put_string in yellow on blue, then print_formatted in light red
 *   row 2  put_string; printf's "p" before the colour changes to light green and
 *          its "7" after; the printer's "===" in yellow, which leaves 15
 *   row 3  put_string and put_char in 15, inside two nested frames
 *   row 4  the first five cells of row 1 pasted from column 6 */
static const char* const expected_text[window_height] = {
    "Conta42/ok          ",
    "> p7===             ",
    "quadro!             ",
    "     Conta          ",
};
static const char* const expected_foreground[window_height] = {
    "EEEEECCCCCEEEEEEEEEE",
    "CCCAEEEEEEEEEEEEEEEE",
    "FFFFFFFEEEEEEEEEEEEE",
    "EEEEEEEEEEEEEEEEEEEE",
};

static int hex_value(char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; }

static void draw(void) {
    const int32_t three = 3;
    int32_t count;

    console_attach_standard_streams();
    console_set_text_attribute(0x1E); /* yellow on blue */
    console_set_window(window_left, window_top, window_right, window_bottom);
    check_number("put_string's result", console_put_string("Conta"), 5);
    console_set_text_color(CONSOLE_BRIGHT_RED);
    count = console_print_formatted("%d/%s", 42, "ok");
    check_number("print_formatted's result", count, 5);
    check_number("cursor column after row 1", console_cursor_column(), 11);
    check_number("text_info's cursor_x", console_text_info_state()->cursor_x, 11);
    check_number("text_info's window_left (from 0)", console_text_info_state()->window_left, window_left - 1);
    check_number("text_info's window_width", console_text_info_state()->window_width, window_width);

    console_move_cursor(1, 2);
    console_put_string("> ");
    printf("p");
    console_set_text_color(CONSOLE_BRIGHT_GREEN);
    printf("7");
    fflush(stdout);
    console_print_colored_pr("=", &three, CONSOLE_YELLOW, 0);

    console_begin_frame();
    console_move_cursor(1, 3);
    console_put_string("quadro");
    console_begin_frame();
    check_number("put_char's result", console_put_char('!'), 0);
    console_end_frame();
    console_end_frame();
    console_end_frame(); /* one too many: nothing to end */
}

static void copy_and_paste(void) {
    unsigned char cells[2 * 5];
    check(console_copy_screen_area(1, 1, 5, 1, cells) != 0, "copy of row 1's first cells", 0, 1);
    check(console_paste_screen_area(6, 4, 10, 4, cells) != 0, "paste onto row 4", 0, 1);
    check_number("copy with left > right", console_copy_screen_area(5, 1, 1, 1, cells), 0);
}

/* The window read back with one cell around it: the cells around are
 * blank, whatever colour the console began with. */
static void compare_screen(void) {
    enum { width = window_width + 2, height = window_height + 2 };
    unsigned char cells[2 * width * height];
    int row, column;
    char what[96];
    check(console_copy_screen_area(0, 0, window_width + 1, window_height + 1, cells) != 0, "copy of the window", 0, 1);
    for (row = 0; row < height; ++row) {
        for (column = 0; column < width; ++column) {
            const unsigned char* cell = cells + 2 * (row * width + column);
            const int inside = row > 0 && row <= window_height && column > 0 && column <= window_width;
            sprintf(what, "character at window column %d, row %d", column, row);
            check_number(what, cell[0], inside ? (unsigned char)expected_text[row - 1][column - 1] : ' ');
            if (!inside) continue;
            sprintf(what, "attribute at window column %d, row %d", column, row);
            check_number(what, cell[1], 0x10 | hex_value(expected_foreground[row - 1][column - 1]));
        }
    }
}

/* from_utf8 writes as snprintf does: the whole length is the result, and
 * what fits goes out with its zero byte. "Ol\xC3\xA1" is "Ola" with an
 * acute a, 0xE1 in page 1252 and 0xA0 in page 437. */
static void from_utf8_as_snprintf(void) {
    static const char text[] = "Ol\xC3\xA1";
    char out[8];
    check_number("page at start", (long)console_code_page(), 1252);

    memset(out, 'x', sizeof out);
    check_number("length at capacity 0", (long)console_from_utf8(text, 4, NULL, 0), 3);
    check_number("length at capacity 0, a buffer given", (long)console_from_utf8(text, 4, out, 0), 3);
    check_number("buffer untouched at capacity 0", out[0], 'x');

    check_number("length at capacity 2", (long)console_from_utf8(text, 4, out, 2), 3);
    check_number("capacity 2: first byte", out[0], 'O');
    check_number("capacity 2: ended", out[1], '\0');
    check_number("capacity 2: nothing beyond", out[2], 'x');

    memset(out, 'x', sizeof out);
    check_number("length at capacity 3 (cut)", (long)console_from_utf8(text, 4, out, 3), 3);
    check_number("capacity 3: ended after two", out[2], '\0');

    memset(out, 'x', sizeof out);
    check_number("length at capacity 4 (enough)", (long)console_from_utf8(text, 4, out, 4), 3);
    check(memcmp(out, "Ol\xE1", 4) == 0, "capacity 4: the whole text and its zero", (unsigned char)out[2], 0xE1);

    memset(out, 'x', sizeof out);
    check_number("a zero byte inside the text", (long)console_from_utf8("a\0b", 3, out, sizeof out), 3);
    check(memcmp(out, "a\0b", 4) == 0, "a zero byte inside: kept", out[1], 0);

    check(console_set_code_page(437), "page 437 taken", 0, 1);
    check_number("length in page 437", (long)console_from_utf8(text, 4, out, sizeof out), 3);
    check_number("acute a in page 437", (unsigned char)out[2], 0xA0);
    check(console_set_code_page(65001), "UTF-8 taken as a page", 0, 1);
    check_number("length in page 65001", (long)console_from_utf8(text, 4, out, sizeof out), 4);
    check(memcmp(out, text, 4) == 0, "UTF-8 unchanged in page 65001", out[2], text[2]);
    check(console_set_code_page(1252), "page 1252 back", 0, 1);
}

static void keys_and_the_rest(void) {
    char* pattern;
    struct console_key_event event;
    console_lend_terminal();
    console_lend_terminal();
    console_take_terminal_back();
    console_take_terminal_back();
    console_take_terminal_back(); /* nothing lent: nothing to take back */

    check_number("push_key", console_push_key('k'), 'k');
    check_number("key_waiting", console_key_waiting(), 1);
    check_number("read_key", console_read_key(), 'k');

    check_number("push_key A", console_push_key('A'), 'A');
    event = console_read_key_event();
    check_number("read_key_event: a pushed A's key", event.virtual_key, 0x41);
    check_number("read_key_event: its character", event.character, 'A');
    check_number("read_key_event: Shift", (long)event.control_keys, CONSOLE_SHIFT_PRESSED);

    pattern = console_make_test_pattern();
    check(pattern != NULL, "test pattern made", 0, 1);
    if (pattern != NULL) check_number("test pattern's length", (long)strlen(pattern), 249);
    free(pattern);

    check_number("input mode at start", (long)console_input_mode(),
                 CONSOLE_PROCESSED_INPUT | CONSOLE_LINE_INPUT | CONSOLE_ECHO_INPUT);
    check_number("no write failed", console_last_output_error(), 0);
}

int main(int argc, char** argv) {
    results = argc > 1 ? fopen(argv[1], "w") : stderr;
    if (results == NULL) return 2;
    draw();
    copy_and_paste();
    compare_screen();
    from_utf8_as_snprintf();
    keys_and_the_rest();
    fprintf(results, "%d checks, %d failed\n", checks, failures);
    fclose(results);
    return failures == 0 ? 0 : 1;
}
