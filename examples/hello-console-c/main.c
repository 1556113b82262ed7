/* SPDX-License-Identifier: MIT */
/* hello-console in C: the same two lines, the first through the library's
 * printer, the second with printf once the streams are attached. */
#include <stdio.h>

#include <console/console.h>

int main(void) {
    console_attach_standard_streams();
    console_print_colored("OLA, MUNDO", 1, CONSOLE_BRIGHT_GREEN, 1);
    console_set_text_color(CONSOLE_YELLOW);
    printf("Uma linha em amarelo\n");
    console_set_text_color(CONSOLE_WHITE);
    return 0;
}
