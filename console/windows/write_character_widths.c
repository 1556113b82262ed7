/* SPDX-License-Identifier: MIT */
/* Writes the cells each character takes, from utf8proc, as the ranges of
 * code points that take other than one, to character_widths.inc beside it:
 * Windows has no utf8proc and no such data of its own, so the Windows
 * build is given the widths the POSIX build reads from utf8proc at run
 * time (the controls counted as console/posix/character_width.cpp counts
 * them). The POSIX build's test windows_character_widths fails when the
 * file is not what this gives; then write it again:
 *   cc console/windows/write_character_widths.c -lutf8proc -o widths
 *   ./widths > console/windows/character_widths.inc */
#include <stdio.h>
#include <utf8proc.h>

static int cells_of(utf8proc_int32_t code_point) {
    if (code_point < 0x7F) return 1;
    if (utf8proc_category(code_point) == UTF8PROC_CATEGORY_CC) return 1;
    return utf8proc_charwidth(code_point);
}

int main(void) {
    utf8proc_int32_t first = 0;
    printf("// Written by write_character_widths.c from utf8proc: {first, last, cells}.\n");
    int cells = 1;
    for (utf8proc_int32_t code_point = 0; code_point <= 0x110000; ++code_point) {
        const int now = code_point == 0x110000 ? 1 : cells_of(code_point);
        if (now == cells) continue;
        if (cells != 1) printf("{0x%lX, 0x%lX, %d},\n", (long)first, (long)(code_point - 1), cells);
        first = code_point;
        cells = now;
    }
    return 0;
}
