// SPDX-License-Identifier: MIT
// A tour of the console library: a frame drawn with the box characters of
// code page 437, a coloured title, a window whose wrapped text scrolls,
// lines inserted and deleted, a block moved, a screen area copied and
// pasted, every colour, and raw keys shown until q. It leaves the cursor at
// the start of the row below its drawing, in the terminal's own colours,
// for the shell's prompt.
//
//   console-demo [--dump FILE] | --help | --version
//
// With --dump, the demo writes to FILE, on leaving, what its screen holds
// (see write_dump), so that a test can compare it with what a terminal shows.
// The screen is drawn in code page 437, whose bytes 0xB3 to 0xDA are the
// lines and corners of frames; its Portuguese texts are written in UTF-8
// and taken to the page by from_utf8, so they hold only letters that page
// has. The help is written in code page 1252, the page a program starts in:
// "\xE1" is a with an acute accent.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <console/console.hpp>

namespace {

// The classic console the dump covers. The demo draws on its rows 1 to 24
// (a frame on rows 1 to 23, a status line below it) and leaves the last
// one to the shell.
constexpr int screen_columns = 80;
constexpr int screen_rows = 25;
constexpr int frame_bottom = screen_rows - 2;

// The box characters of code page 437 the frame is made of.
constexpr char double_top_left = '\xC9';         // ╔
constexpr char double_top_right = '\xBB';        // ╗
constexpr char double_bottom_left = '\xC8';      // ╚
constexpr char double_bottom_right = '\xBC';     // ╝
constexpr char double_across = '\xCD';           // ═
constexpr char double_down = '\xBA';             // ║
constexpr char double_to_single_left = '\xC7';   // ╟
constexpr char double_to_single_right = '\xB6';  // ╢
constexpr char single_across = '\xC4';           // ─

// A smaller terminal shows the part of the screen around the cursor, so the
// status line and the row for the shell, where the cursor ends, show at
// its bottom.

// Window coordinates of a screen cell (both from 1): copy_screen_area,
// paste_screen_area and move_text take window coordinates, but may reach
// outside the window, so any cell of the screen can be named this way.
int window_x(int screen_column) { return screen_column - console::text_info.window_left; }
int window_y(int screen_row) { return screen_row - console::text_info.window_top; }

// One row of the frame: `left`, `middle` across, `right`.
void frame_row(int row, char left, char middle, char right) {
    std::string line(screen_columns, middle);
    line.front() = left;
    line.back() = right;
    console::move_cursor(1, row);
    console::put_string(line.c_str());
}

// A double frame round rows 1 to 23 in light cyan, its third row a single
// line under the title, the title in yellow on blue on its top edge.
void draw_frame_and_title() {
    console::set_code_page(437);
    console::set_text_attribute(0x0B);
    frame_row(1, double_top_left, double_across, double_top_right);
    for (int row = 2; row < frame_bottom; ++row) {
        const char side[] = {double_down, '\0'};
        console::move_cursor(1, row);
        console::put_string(side);
        console::move_cursor(screen_columns, row);
        console::put_string(side);
    }
    frame_row(3, double_to_single_left, single_across, double_to_single_right);
    frame_row(frame_bottom, double_bottom_left, double_across, double_bottom_right);
    console::set_text_attribute(0x1E);  // yellow on blue
    console::move_cursor(26, 1);
    console::put_string(console::from_utf8(" Visita guiada à consola ").c_str());
    console::normal_video();
    console::move_cursor(3, 2);
    console::put_string(console::from_utf8("Página de código 437: molduras ╔═╗ ┌─┐, cores, janelas e teclas.").c_str());
}

// A window as wide as the frame's inside, whose text scrolls.
void scrolling_window() {
    const std::string paragraph_word = console::from_utf8("Parágrafo");
    console::set_text_attribute(0x1F);  // white on blue
    console::set_window(2, 4, screen_columns - 1, 11);
    for (int paragraph = 1; paragraph <= 6; ++paragraph) {
        console::print_formatted(
            "%s %d: este texto passa da margem direita e continua na linha "
            "seguinte; quando chega ao fundo, a janela sobe. ",
            paragraph_word.c_str(), paragraph);
    }
    // One line in another colour, opened above the third row, and the
    // sixth row taken out.
    console::move_cursor(1, 3);
    console::insert_line();
    console::set_text_color(14);
    console::put_string(">> linha inserida <<");
    console::set_text_color(15);
    console::move_cursor(1, 6);
    console::delete_line();
}

// A narrow window with every background and every foreground.
void colour_window() {
    console::set_text_attribute(0x70);  // black on light grey
    console::set_window(3, 13, 38, 19);
    console::put_string("Fundos:");
    console::move_cursor(1, 2);
    for (int colour = 0; colour < 16; ++colour) {
        console::set_text_background(colour);
        console::set_text_color(colour ^ 15);
        console::print_formatted("%X ", colour);
    }
    console::set_text_attribute(0x70);
    console::move_cursor(1, 4);
    console::put_string("Letras:");
    console::move_cursor(1, 5);
    for (int colour = 0; colour < 16; ++colour) {
        console::set_text_color(colour);
        console::print_formatted("%X ", colour);
    }
    // Text on the console's own background 0.
    console::set_text_attribute(0x0A);
    console::move_cursor(1, 6);
    console::put_string("verde sobre preto");
    // A row pushed in under the title line of the window.
    console::set_text_attribute(0x70);
    console::move_cursor(1, 2);
    console::insert_line();
    console::put_string("(linha aberta)");
}

// Copies the top-left corner of the scrolling window to the right of the
// colour window, then moves the left end of its bottom rows below it all.
void copy_and_move() {
    constexpr int width = 24;
    constexpr int height = 4;
    std::vector<unsigned char> cells(2 * width * height);
    console::copy_screen_area(window_x(2), window_y(4), window_x(width + 1), window_y(4 + height - 1), cells.data());
    console::paste_screen_area(window_x(45), window_y(14), window_x(45 + width - 1), window_y(14 + height - 1),
                               cells.data());
    console::move_text(window_x(2), window_y(10), window_x(31), window_y(11), window_x(3), window_y(21));
}

// The name of a key that gives no character, by its virtual-key code;
// empty for a code not named here.
std::string name_of_key(std::uint16_t virtual_key) {
    struct Named {
        std::uint16_t virtual_key;
        const char* name;
    };
    static constexpr Named names[] = {
        {0x09, "Tab"},       {0x10, "Shift"},       {0x11, "Ctrl"},    {0x12, "Alt"},     {0x13, "Pause"},
        {0x14, "Caps Lock"}, {0x21, "PgUp"},        {0x22, "PgDn"},    {0x23, "End"},     {0x24, "Home"},
        {0x25, "Left"},      {0x26, "Up"},          {0x27, "Right"},   {0x28, "Down"},    {0x2C, "Print"},
        {0x2D, "Insert"},    {0x2E, "Delete"},      {0x5B, "Windows"}, {0x5C, "Windows"}, {0x5D, "Menu"},
        {0x90, "Num Lock"},  {0x91, "Scroll Lock"},
    };
    if (virtual_key >= 0x70 && virtual_key <= 0x87) return "F" + std::to_string(virtual_key - 0x70 + 1);
    for (const Named& named : names)
        if (named.virtual_key == virtual_key) return named.name;
    return "";
}

// What the status line shows of a key: a character as its value in the
// code page (Alt before it when Alt was held), any other key by its name
// and the control keys held with it ("Shift+F5"), or its virtual-key code
// where it has no name here.
std::string key_shown(const console::KeyEvent& key) {
    const bool ctrl = (key.control_keys & (console::left_ctrl_pressed | console::right_ctrl_pressed)) != 0;
    const bool alt = (key.control_keys & (console::left_alt_pressed | console::right_alt_pressed)) != 0;
    const bool shift = (key.control_keys & console::shift_pressed) != 0;
    // Ctrl and Alt together with a character are AltGr on many keyboards.
    if (key.character != 0) return (alt && !ctrl ? "Alt+" : "") + std::to_string(key.character);
    std::string name = name_of_key(key.virtual_key);
    if (name.empty()) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(key.virtual_key));
        name = code;
    }
    std::string shown;
    if (ctrl && key.virtual_key != 0x11) shown += "Ctrl+";
    if (alt && key.virtual_key != 0x12) shown += "Alt+";
    if (shift && key.virtual_key != 0x10) shown += "Shift+";
    return shown + name;
}

// The row above the last as a status line; each key pressed is shown
// there, a key without a character too.
void show_keys() {
    console::set_text_attribute(0x30);  // black on cyan
    constexpr std::uint8_t status_row = screen_rows - 1;
    console::set_window(1, status_row, screen_columns, status_row);
    console::put_string("Carregue em teclas; q termina.");
    console::set_cursor_shape(2);
    for (console::KeyEvent key = console::read_key_event(); key.virtual_key != 0 && key.character != 'q';
         key = console::read_key_event()) {
        console::move_cursor(1, 1);
        console::print_formatted("tecla: %s", key_shown(key).c_str());
        console::clear_to_end_of_line();
    }
}

// The last row, blank in the normal attribute (the terminal's own colours),
// with the cursor at its start: where the shell's prompt goes next.
void leave_last_row_to_the_shell() {
    console::normal_video();
    console::set_window(1, screen_rows, screen_columns, screen_rows);
}

// What the model holds: a line "cursor C R" with the cursor's screen column
// and row from 0, then one line a screen row of "cc:aa" pairs in hex, the
// character byte and the attribute of each cell.
bool write_dump(const char* path) {
    std::vector<unsigned char> cells(2 * screen_columns * screen_rows);
    console::copy_screen_area(window_x(1), window_y(1), window_x(screen_columns), window_y(screen_rows), cells.data());
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) return false;
    const console::TextInfo& info = console::text_info;
    std::fprintf(file, "cursor %d %d\n", info.window_left + info.cursor_x - 1, info.window_top + info.cursor_y - 1);
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            const unsigned char* cell = &cells[2 * (row * screen_columns + column)];
            std::fprintf(file, "%s%02x:%02x", column == 0 ? "" : " ", cell[0], cell[1]);
        }
        std::fputc('\n', file);
    }
    return std::fclose(file) == 0;
}

// What the arguments ask for: a dump file, or help or the version alone.
struct Arguments {
    const char* dump_path = nullptr;
    bool help = false;
    bool version = false;
};

// False, after one line on the standard error, for anything else.
bool read_arguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--help") == 0) {
            arguments.help = true;
        } else if (std::strcmp(word, "--version") == 0) {
            arguments.version = true;
        } else if (std::strcmp(word, "--dump") == 0 && i + 1 < argc) {
            arguments.dump_path = argv[++i];
        } else {
            std::fprintf(stderr, "console-demo: argumento desconhecido: %s (veja console-demo --help)\n", word);
            return false;
        }
    }
    return true;
}

// Through the console's stream, so that the accents (code page 1252 here,
// before the page is changed) reach the terminal in its own codeset.
void print_usage() {
    std::cout << "Uso: console-demo [--dump FICHEIRO]\n"
                 "Mostra a biblioteca de consola: cores, janelas, linhas inseridas e apagadas,\n"
                 "\xE1reas copiadas e coladas, e as teclas carregadas, at\xE9 carregar em q.\n"
                 "\n"
                 "  --dump FICHEIRO  ao sair, escreve no FICHEIRO o que o ecr\xE3 cont\xE9m\n"
                 "  --help           mostra esta ajuda e sai\n"
                 "  --version        mostra a vers\xE3o e sai\n"
              << std::flush;
}

// Why the run failed, written at exit once the library has given the
// terminal back: in the shell's colours, on the row left for the shell.
char failure[256];

void write_failure() {
    if (failure[0] != '\0') std::fputs(failure, stderr);
}

int fail(const char* stream, int error) {
    std::snprintf(failure, sizeof failure, "console-demo: %s: %s\n", stream, std::strerror(error));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!read_arguments(argc, argv, arguments)) return 2;
    // Before the library's own exit handler, so that this one runs after it.
    std::atexit(write_failure);
    std::setlocale(LC_ALL, "");
    console::attach_standard_streams();
    if (arguments.help) {
        print_usage();
        return 0;
    }
    if (arguments.version) {
        std::cout << "console-demo " << CONSOLE_DEMO_VERSION << std::endl;
        return 0;
    }

    draw_frame_and_title();
    scrolling_window();
    colour_window();
    copy_and_move();
    show_keys();
    leave_last_row_to_the_shell();
    // A screen that could not be written, or keys that could not be read
    // at all (a closed input), end the tour as a failure, not as the q
    // that ends it well.
    std::cout.flush();
    if (const int error = console::last_output_error(); error != 0) return fail("standard output", error);
    if (const int error = console::last_input_error(); error != 0) return fail("standard input", error);

    if (arguments.dump_path != nullptr && !write_dump(arguments.dump_path)) {
        std::perror(arguments.dump_path);
        return 1;
    }
    return 0;
}
