// SPDX-License-Identifier: MIT
// The library beside ncurses, a terminal library that draws by diffing its
// own screen too, on the same visible work: bytes sent, CPU time per call
// and, for scripts/bench to run under callgrind, each workload's calls alone.
// Beside termbox too, a lean library of cells and one present, on the
// workloads made of cells alone (its CPU time only: it writes to a terminal
// and nothing else). Then lines printed into a drawn screen at three sizes,
// whose cost per line should hardly grow with the screen.
//
// Both sides draw an 80 x 25 screen (TERM xterm-256color, the terminal's
// default colours, a UTF-8 locale). The library draws after every call, as it
// always does, and again with every call inside one DrawingFrame; ncurses
// refreshes after every call, and again once at the end.
//
//   peer_workloads                    every row of the table
//   peer_workloads --list             index, calls and name of each workload
//   peer_workloads --calls N SIDE     workload N's set-up and calls on the
//                                     terminal of the standard streams, SIDE
//                                     "ours" or "ncurses"; the calls alone run
//                                     inside counted_calls
//   peer_workloads --on-pty COMMAND…  COMMAND on a fresh 80 x 25 pseudo-
//                                     terminal whose master is drained
//
// Bytes: the library writes to a terminal in memory, ncurses to a file.
// After each workload the characters both leave on the screen, their
// colours and the cursor are compared, so that neither side is measured on
// less work.
//
// CPU time: both sides in one child process whose standard streams are the
// slave side of a pseudo-terminal, which the parent drains, so both pay the
// same write(2) into the same terminal. The best of a few runs of the
// workload's calls alone (set-up excluded), per call, the two sides taking
// turns. ncurses and termbox are used here only: the library never links
// them.
#include "bench/console_in_place.hpp"
#include "bench/peer_menu.hpp"
#include "bench/table.hpp"
#include "console/console.hpp"
#include "console/posix/device.hpp"

#include <curses.h>
#if CONSOLE_BENCH_TERMBOX
#include <termbox.h>
#endif

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int columns = 80;
constexpr int rows = 25;
constexpr int timed_runs = 5;

// One call of the workload, on each side; ncurses' side is one or more of
// its calls for the same visible change, and so is termbox's where the
// workload has one (each side's refresh or present comes after it, or
// once after all of them in one frame).
struct Call {
    std::function<void()> ours;
    std::function<void()> peer;
    std::function<void()> termbox = {};
};

struct Workload {
    std::string name;
    Call set_up;              // not counted
    std::vector<Call> calls;  // counted
    // Every call held in one frame (a DrawingFrame, ncurses' one refresh,
    // termbox's one present) when timed, rather than each drawn.
    bool one_frame = false;
};

bool has_termbox_side(const Workload& w) { return !w.calls.empty() && w.calls.front().termbox; }

// ---- Texts -----------------------------------------------------------------------

char screen_character(char first, int index) { return static_cast<char>(first + (index + index / columns) % 26); }

// The screen full of letters, row by row, all but the bottom-right cell (so
// that nothing scrolls).
std::string screen_text(char first) {
    std::string text(columns * rows - 1, ' ');
    for (int i = 0; i < static_cast<int>(text.size()); ++i) text[i] = screen_character(first, i);
    return text;
}

std::string line_of(int length, int seed) {
    std::string text(static_cast<std::size_t>(length), ' ');
    for (int i = 0; i < length; ++i) text[i] = static_cast<char>('!' + (seed + i) % 94);
    return text;
}

// ---- The peer's side of the set-ups --------------------------------------------------

void peer_fill(char first) {
    const std::string text = screen_text(first);
    for (int row = 0; row < rows; ++row) {
        const int length = row == rows - 1 ? columns - 1 : columns;
        mvaddnstr(row, 0, text.c_str() + row * columns, length);
    }
}

void ours_fill(char first) {
    console::move_cursor(1, 1);
    console::put_string(screen_text(first).c_str());
}

// A rectangle of cells moved, as move_text does it: read whole, then
// written, and the source cells left uncovered blanked.
void peer_move(int left, int top, int width, int height, int to_left, int to_top) {
    std::vector<std::vector<chtype>> cells(static_cast<std::size_t>(height),
                                           std::vector<chtype>(static_cast<std::size_t>(width) + 1));
    for (int row = 0; row < height; ++row) mvinchnstr(top + row, left, cells[row].data(), width);
    for (int row = 0; row < height; ++row) mvaddchnstr(to_top + row, to_left, cells[row].data(), width);
    for (int row = top; row < top + height; ++row)
        for (int column = left; column < left + width; ++column) {
            const bool covered =
                row >= to_top && row < to_top + height && column >= to_left && column < to_left + width;
            if (!covered) mvaddch(row, column, ' ');
        }
    move(rows - 1, columns - 1);  // the cursor stays where the screen's text left it
}

// ---- termbox's side -----------------------------------------------------------------------

#if CONSOLE_BENCH_TERMBOX
constexpr bool with_termbox = true;

// The screen full of letters in termbox's cells, the bottom-right one blank.
void termbox_fill(char first) {
    const std::string text = screen_text(first) + ' ';
    tb_cell* cells = tb_cell_buffer();
    for (int c = 0; c < columns * rows; ++c)
        cells[c] = tb_cell{static_cast<std::uint32_t>(static_cast<unsigned char>(text[c])), TB_DEFAULT, TB_DEFAULT};
}

// The screen filled, the cursor at `x`, `y`; shown at the next present.
void termbox_filled(char first, int x, int y) {
    termbox_fill(first);
    tb_set_cursor(x, y);
}

void termbox_change(int x, int y, char c) {
    tb_change_cell(x, y, static_cast<std::uint32_t>(static_cast<unsigned char>(c)), TB_DEFAULT, TB_DEFAULT);
}
#else
constexpr bool with_termbox = false;
void termbox_filled(char, int, int) {}
void termbox_change(int, int, char) {}
#endif

// termbox's side of a call, where the bench is built with termbox.
std::function<void()> termbox_side(std::function<void()> side) { return with_termbox ? side : nullptr; }

// ---- The workloads ----------------------------------------------------------------------

Workload clear_full_screen() {
    Workload w{"clear_window on a full screen", {[] { ours_fill('a'); }, [] { peer_fill('a'); }}, {}};
    w.calls.push_back({[] { console::clear_window(); },
                       [] {
                           erase();
                           move(rows - 1, columns - 1);  // where the library leaves its cursor
                       }});
    return w;
}

Workload insert_and_delete_lines() {
    Workload w{"insert_line + 60 chars at row 12, delete_line at row 18, x100",
               {[] { ours_fill('a'); }, [] { peer_fill('a'); }},
               {}};
    for (int i = 0; i < 100; ++i) {
        const std::string text = line_of(60, i);
        w.calls.push_back({[] { console::move_cursor(1, 12); }, [] { move(11, 0); }});
        w.calls.push_back({[] { console::insert_line(); }, [] { insertln(); }});
        w.calls.push_back({[text] { console::put_string(text.c_str()); }, [text] { addstr(text.c_str()); }});
        w.calls.push_back({[] { console::move_cursor(1, 18); }, [] { move(17, 0); }});
        w.calls.push_back({[] { console::delete_line(); }, [] { deleteln(); }});
    }
    return w;
}

Workload block_moves() {
    Workload w{"40x10 move_text back and forth, x100", {[] { ours_fill('a'); }, [] { peer_fill('a'); }}, {}};
    for (int i = 0; i < 100; ++i) {
        const bool forth = i % 2 == 0;
        w.calls.push_back({[forth] {
                               if (forth)
                                   console::move_text(1, 1, 40, 10, 2, 2);
                               else
                                   console::move_text(2, 2, 41, 11, 1, 1);
                           },
                           [forth] {
                               if (forth)
                                   peer_move(0, 0, 40, 10, 1, 1);
                               else
                                   peer_move(1, 1, 40, 10, 0, 0);
                           }});
    }
    return w;
}

Workload near_cursor_moves() {
    Workload w{"cursor moves of +-3 columns / +-1 row, x1000", {[] { ours_fill('a'); }, [] { peer_fill('a'); }}, {}};
    int x = 40;
    int y = 12;
    for (int i = 0; i < 1000; ++i) {
        switch (i % 4) {
        case 0: x += 3; break;
        case 1: y += 1; break;
        case 2: x -= 3; break;
        default: y -= 1; break;
        }
        w.calls.push_back({[x, y] { console::move_cursor(x, y); }, [x, y] { move(y - 1, x - 1); }});
    }
    return w;
}

Workload random_cursor_moves() {
    Workload w{"cursor moves anywhere, x1000", {[] { ours_fill('a'); }, [] { peer_fill('a'); }}, {}};
    unsigned seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % columns) + 1;
        const int y = static_cast<int>((seed >> 20) % rows) + 1;
        w.calls.push_back({[x, y] { console::move_cursor(x, y); }, [x, y] { move(y - 1, x - 1); }});
    }
    return w;
}

// The line fills the bottom row of the window and the window scrolls once:
// the library's buffer reaches below the window, so the console's wrap
// goes on to the row below rather than scrolling. ncurses scrolls once as
// the line wraps.
Workload scrolled_lines() {
    Workload w{"an 80-char line on the bottom row, scrolling, x100",
               {[] {
                    ours_fill('a');
                    console::move_cursor(1, 25);
                    console::clear_to_end_of_line();
                },
                [] {
                    scrollok(stdscr, TRUE);
                    peer_fill('a');
                    move(rows - 1, 0);
                    clrtoeol();
                }},
               {}};
    for (int i = 0; i < 100; ++i) {
        const std::string text = line_of(columns, i);
        w.calls.push_back(
            {[text] { console::put_string(text.c_str()); }, [text] { mvaddnstr(rows - 1, 0, text.c_str(), columns); }});
    }
    return w;
}

Workload full_screen_pastes() {
    Workload w{"full-screen paste_screen_area, two screens in turn, x50", {[] {}, [] {}}, {}};
    for (int i = 0; i < 50; ++i) {
        const char first = i % 2 == 0 ? 'a' : 'A';
        w.calls.push_back({[first] {
                               static std::vector<unsigned char> cells(2 * columns * rows);
                               const std::string text = screen_text(first) + ' ';
                               for (std::size_t c = 0; c < text.size(); ++c) {
                                   cells[2 * c] = static_cast<unsigned char>(text[c]);
                                   cells[2 * c + 1] = 15;
                               }
                               console::paste_screen_area(1, 1, columns, rows, cells.data());
                           },
                           [first] {
                               peer_fill(first);
                               mvaddch(rows - 1, columns - 1, ' ');
                               move(0, 0);  // the cursor stays home
                           },
                           termbox_side([first] { termbox_filled(first, 0, 0); })});
    }
    return w;
}

// One cell pasted anywhere, a thousand times, held in one frame: the
// screen is drawn once, with every cell that changed.
Workload single_cell_pastes() {
    Workload w{"single-cell paste_screen_area anywhere, x1000, in one frame",
               {[] { ours_fill('a'); }, [] { peer_fill('a'); },
                termbox_side([] { termbox_filled('a', columns - 1, rows - 1); })},
               {},
               true};
    unsigned seed = 54321;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % columns);
        const int y = static_cast<int>((seed >> 20) % rows);
        const char c = static_cast<char>('A' + i % 26);
        w.calls.push_back({[x, y, c] {
                               const unsigned char cell[2] = {static_cast<unsigned char>(c), 15};
                               console::paste_screen_area(x + 1, y + 1, x + 1, y + 1, cell);
                           },
                           [x, y, c] {
                               mvaddch(y, x, static_cast<chtype>(c));
                               move(rows - 1, columns - 1);  // the cursor stays where the screen's text left it
                           },
                           termbox_side([x, y, c] { termbox_change(x, y, c); })});
    }
    return w;
}

// The registry's first screen on a full screen: cleared, the cursor home,
// then the menu's coloured lines and the prompt, one print_colored a call.
Workload main_menu_screen() {
    Workload w{"the main menu's first screen on a full one, per print_colored",
               {[] { ours_fill('a'); }, [] { peer_fill('a'); }},
               {}};
    w.calls.push_back({[] { console::clear_window(); },
                       [] {
                           erase();
                           move(rows - 1, columns - 1);
                       }});
    w.calls.push_back({[] { console::move_cursor(1, 1); }, [] { move(0, 0); }});
    for (const bench::MenuLine& line : bench::main_menu_lines())
        w.calls.push_back(
            {[line] { console::print_colored(line.text.c_str(), line.repeat, line.colour, line.line_breaks); },
             [line] { bench::peer_print_colored(line); }});
    return w;
}

// 1 MiB through the attached standard output in pieces of 1000 characters,
// each flushed: the text wraps at the right edge and the screen scrolls a
// row at a time, pieces and rows never lining up.
Workload wrapped_output() {
    constexpr int piece_length = 1000;
    constexpr int pieces = ((1 << 20) + piece_length - 1) / piece_length;
    Workload w{"1 MiB of wrapped output, 1000 chars a flush, x" + std::to_string(pieces),
               {[] { console::move_cursor(1, 1); },
                [] {
                    scrollok(stdscr, TRUE);
                    move(0, 0);
                }},
               {}};
    for (int i = 0; i < pieces; ++i) {
        const std::string text = line_of(piece_length, i);
        w.calls.push_back({[text] { std::cout << text << std::flush; }, [text] { addstr(text.c_str()); }});
    }
    return w;
}

// The whole screen written again, different every time: the cursor home,
// then every cell but the bottom-right one (so that nothing scrolls).
Workload full_repaints() {
    Workload w{"full repaints: home + 1999 chars, each time different, x50", {[] {}, [] {}}, {}};
    for (int i = 0; i < 50; ++i) {
        std::string text(columns * rows - 1, ' ');
        for (int c = 0; c < static_cast<int>(text.size()); ++c)
            text[c] = static_cast<char>('!' + (i + c + c / columns) % 94);
        w.calls.push_back({[] { console::move_cursor(1, 1); }, [] { move(0, 0); }});
        w.calls.push_back({[text] { console::put_string(text.c_str()); },
                           [text] { addnstr(text.c_str(), static_cast<int>(text.size())); }});
    }
    return w;
}

std::vector<Workload> workloads() {
    return {clear_full_screen(),   main_menu_screen(),   scrolled_lines(),          wrapped_output(),
            full_repaints(),       full_screen_pastes(), insert_and_delete_lines(), block_moves(),
            random_cursor_moves(), near_cursor_moves(),  single_cell_pastes()};
}

// ---- The peer's terminal ------------------------------------------------------------

// A fresh ncurses screen writing to `out`, 80 x 25, default colours, a
// colour pair for each console colour.
struct PeerScreen {
    PeerScreen(std::FILE* output, std::FILE* input, int screen_columns = columns, int screen_rows = rows)
        : out(output) {
        setenv("LINES", std::to_string(screen_rows).c_str(), 1);
        setenv("COLUMNS", std::to_string(screen_columns).c_str(), 1);
        screen = newterm("xterm-256color", out, input);
        set_term(screen);
        start_color();
        use_default_colors();
        bench::peer_init_pairs();
        noecho();
        refresh();
        std::fflush(out);
    }
    ~PeerScreen() {
        endwin();
        delscreen(screen);
    }
    PeerScreen(const PeerScreen&) = delete;
    PeerScreen& operator=(const PeerScreen&) = delete;

    long position() {
        std::fflush(out);
        return static_cast<long>(lseek(fileno(out), 0, SEEK_CUR));
    }

    std::FILE* out;
    SCREEN* screen = nullptr;
};

// The library's console on the process's own terminal.
struct OurTerminal {
    bench::ConsoleInPlace console{console::posix::posix_device()};
};

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// ---- What each side shows ----------------------------------------------------------

char hex_digit(int value) { return "0123456789abcdef"[value & 0x0F]; }

// Each row's characters, then each row's foreground colours (the
// backgrounds are all the default), then the cursor: the console's own,
// which is where the terminal's stands. The rows are those the terminal
// shows: the buffer reaches below them, and output run past the bottom
// row moves the view down.
std::string our_screen(const console::posix::StandIn& stand_in) {
    const console::posix::ScreenBuffer& screen = stand_in.screen();
    const int top = stand_in.view_origin().row;
    std::vector<unsigned char> cells(2 * columns * rows);
    console::copy_screen_area(1, top + 1, columns, top + rows, cells.data());
    std::string characters;
    std::string colours;
    for (std::size_t c = 0; c < cells.size(); c += 2) {
        characters += static_cast<char>(cells[c] == 0 ? ' ' : cells[c]);
        colours += hex_digit(cells[c + 1]);
    }
    // A write that filled the bottom row and wrapped below it leaves the
    // terminal's cursor at the start of the bottom row.
    const bool below = screen.wrapped && screen.cursor.row - top == rows;
    return characters + colours + " cursor " + std::to_string(below ? rows - 1 : screen.cursor.row - top) + ',' +
           std::to_string(screen.cursor.column);
}

std::string peer_screen() {
    std::string characters;
    std::string colours;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const chtype cell = mvwinch(curscr, row, column);
            characters += static_cast<char>(cell & A_CHARTEXT);
            const int pair = PAIR_NUMBER(cell);
            colours += hex_digit(pair == 0 ? 15 : pair);
        }
    return characters + colours + " cursor " + std::to_string(getcury(stdscr)) + ',' + std::to_string(getcurx(stdscr));
}

// The rows where the two differ, on the standard error.
void report_difference(const Workload& w, const std::string& ours, const std::string& peer) {
    std::fprintf(stderr, "peer_workloads: %s: the two sides leave different screens\n", w.name.c_str());
    for (int row = 0; row < 2 * rows; ++row) {
        const std::string a = ours.substr(static_cast<std::size_t>(row * columns), columns);
        const std::string b = peer.substr(static_cast<std::size_t>(row * columns), columns);
        const char* what = row < rows ? "characters" : "colours";
        if (a != b)
            std::fprintf(stderr, "  %s row %d:\n    library %s\n    ncurses %s\n", what, row % rows, a.c_str(),
                         b.c_str());
    }
    const std::size_t cells = 2 * columns * rows;
    std::fprintf(stderr, "  library%s, ncurses%s\n", ours.substr(cells).c_str(), peer.substr(cells).c_str());
}

// ---- Bytes ----------------------------------------------------------------------------

struct Bytes {
    double ours = 0;
    double ours_in_a_frame = 0;  // with every call inside one DrawingFrame
    double peer_per_call = 0;    // a refresh after every call
    double peer_once = 0;        // one refresh at the end
};

double our_bytes(const Workload& w, bool in_a_frame, std::string* screen) {
    bench::MemoryTerminal terminal;
    w.set_up.ours();
    const std::size_t before = terminal.bytes_sent();
    {
        std::optional<console::DrawingFrame> frame;
        if (in_a_frame) frame.emplace();
        for (const Call& call : w.calls) call.ours();
    }
    const std::size_t sent = terminal.bytes_sent() - before;
    if (screen) *screen = our_screen(terminal.console.stand_in);
    return static_cast<double>(sent);
}

double peer_bytes(const Workload& w, bool refresh_each, std::string* screen) {
    std::FILE* file = std::tmpfile();
    std::FILE* input = std::fopen("/dev/null", "r");
    double bytes = 0;
    {
        PeerScreen peer(file, input);
        w.set_up.peer();
        refresh();
        const long before = peer.position();
        for (const Call& call : w.calls) {
            call.peer();
            if (refresh_each) refresh();
        }
        refresh();
        bytes = static_cast<double>(peer.position() - before);
        if (screen) *screen = peer_screen();
    }
    std::fclose(input);
    std::fclose(file);
    return bytes;
}

// Both sides' bytes, the screens they leave compared.
Bytes measure_bytes(const Workload& w) {
    Bytes bytes;
    std::string ours_shown;
    std::string peer_shown;
    bytes.ours = our_bytes(w, false, &ours_shown);
    bytes.ours_in_a_frame = our_bytes(w, true, nullptr);
    bytes.peer_per_call = peer_bytes(w, true, &peer_shown);
    bytes.peer_once = peer_bytes(w, false, nullptr);
    if (ours_shown != peer_shown) report_difference(w, ours_shown, peer_shown);
    return bytes;
}

// ---- The pseudo-terminal ------------------------------------------------------------

// A child process whose standard input and output are the slave side of a
// fresh 80 x 25 pseudo-terminal, its controlling terminal; the standard
// error stays. Returns 0 in the child, its pid and the master in the parent.
pid_t fork_on_pseudo_terminal(int& master, int screen_columns = columns, int screen_rows = rows) {
    int slave = -1;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(screen_columns);
    size.ws_row = static_cast<unsigned short>(screen_rows);
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("peer_workloads: openpty");
        std::exit(1);
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(master);
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        if (slave > STDERR_FILENO) ::close(slave);
        return 0;
    }
    ::close(slave);
    return child;
}

// Reads the master side until no slave is left open (EIO), then waits for
// the child. Returns its exit status, or 1 if it did not exit.
int drain_and_wait(int master, pid_t child) {
    std::vector<char> chunk(1 << 16);
    for (;;) {
        const ssize_t got = ::read(master, chunk.data(), chunk.size());
        if (got > 0 || (got < 0 && errno == EINTR)) continue;
        break;
    }
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// ---- CPU time on the pseudo-terminal ------------------------------------------------

// The workload's calls on our side, in one frame where it says so.
void our_calls(const Workload& w) {
    std::optional<console::DrawingFrame> frame;
    if (w.one_frame) frame.emplace();
    for (const Call& call : w.calls) call.ours();
}

// ncurses' side: a refresh after each call, or once after all of them.
void peer_calls(const Workload& w) {
    for (const Call& call : w.calls) {
        call.peer();
        if (!w.one_frame) refresh();
    }
    if (w.one_frame) refresh();
}

double our_run_seconds(const Workload& w) {
    OurTerminal terminal;
    w.set_up.ours();
    const double start = cpu_seconds();
    our_calls(w);
    return cpu_seconds() - start;
}

double peer_run_seconds(const Workload& w) {
    PeerScreen peer(stdout, stdin);
    w.set_up.peer();
    refresh();
    const double start = cpu_seconds();
    peer_calls(w);
    return cpu_seconds() - start;
}

#if CONSOLE_BENCH_TERMBOX
// termbox on the terminal of the standard streams, a present after each
// call or once after all of them. termbox takes the terminal's output raw;
// it is given back the output processing the terminal had, which the
// library and ncurses write through, so that all three pay the same
// write(2) for the same bytes (with ONLCR each line feed costs the kernel
// a write of its own).
double termbox_run_seconds(const Workload& w) {
    termios found{};
    if (::tcgetattr(STDOUT_FILENO, &found) != 0) return 0;
    if (tb_init_fd(::dup(STDOUT_FILENO)) != 0) return 0;  // it closes the descriptor when it shuts down
    termios taken{};
    ::tcgetattr(STDOUT_FILENO, &taken);
    taken.c_oflag = found.c_oflag;
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &taken);
    if (w.set_up.termbox) w.set_up.termbox();
    tb_present();
    const double start = cpu_seconds();
    for (const Call& call : w.calls) {
        call.termbox();
        if (!w.one_frame) tb_present();
    }
    if (w.one_frame) tb_present();
    const double seconds = cpu_seconds() - start;
    tb_shutdown();
    return seconds;
}
#else
double termbox_run_seconds(const Workload&) { return 0; }
#endif

struct Times {
    double ours_ns = 0;  // per call
    double peer_ns = 0;
    double termbox_ns = 0;  // 0: no termbox side
};

// In the child on the pseudo-terminal: the best run of each side.
Times time_both(const Workload& w) {
    double ours = 1e30;
    double peer = 1e30;
    double termbox = has_termbox_side(w) ? 1e30 : 0;
    for (int run = 0; run < timed_runs; ++run) {
        ours = std::min(ours, our_run_seconds(w));
        peer = std::min(peer, peer_run_seconds(w));
        if (has_termbox_side(w)) termbox = std::min(termbox, termbox_run_seconds(w));
    }
    const double calls = static_cast<double>(w.calls.size());
    return {ours * 1e9 / calls, peer * 1e9 / calls, termbox * 1e9 / calls};
}

// Every workload timed in one child on a pseudo-terminal, the figures sent
// back through a pipe, one workload a line, once the child is done.
std::vector<Times> time_on_pseudo_terminal(const std::vector<Workload>& all) {
    int report[2];
    if (::pipe(report) != 0) {
        std::perror("peer_workloads: pipe");
        std::exit(1);
    }
    int master = -1;
    const pid_t child = fork_on_pseudo_terminal(master);
    if (child == 0) {
        ::close(report[0]);
        std::ostringstream figures;
        figures.precision(17);
        for (const Workload& w : all) {
            const Times times = time_both(w);
            figures << times.ours_ns << ' ' << times.peer_ns << ' ' << times.termbox_ns << '\n';
        }
        const std::string text = figures.str();
        const bool sent = ::write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    drain_and_wait(master, child);  // the report fits in the pipe, so the child never waits on it

    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(report[0], chunk, sizeof chunk)) != 0;)
        if (got > 0)
            text.append(chunk, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    ::close(report[0]);
    std::vector<Times> times;
    std::istringstream in(text);
    for (Times t; in >> t.ours_ns >> t.peer_ns >> t.termbox_ns;) times.push_back(t);
    return times;
}

// ---- One workload's calls, for callgrind ----------------------------------------------

}  // namespace

// Kept out of line and unmangled so that callgrind can count what runs inside
// it alone (--toggle-collect=counted_calls): the workload's calls, with
// ncurses' refresh after each (or once, in one frame).
extern "C" __attribute__((noinline)) void counted_calls(const Workload* w, bool ours) {
    if (ours)
        our_calls(*w);
    else
        peer_calls(*w);
}

namespace {

int run_calls(const Workload& w, const std::string& side) {
    if (side == "ours") {
        OurTerminal terminal;
        w.set_up.ours();
        counted_calls(&w, true);
    } else if (side == "ncurses") {
        PeerScreen peer(stdout, stdin);
        w.set_up.peer();
        refresh();
        counted_calls(&w, false);
    } else {
        std::fprintf(stderr, "peer_workloads: no side %s (ours or ncurses)\n", side.c_str());
        return 2;
    }
    return 0;
}

int run_on_pty(char** command) {
    int master = -1;
    const pid_t child = fork_on_pseudo_terminal(master);
    if (child == 0) {
        ::execvp(command[0], command);
        std::perror(command[0]);
        ::_exit(127);
    }
    return drain_and_wait(master, child);
}

// ---- The table -------------------------------------------------------------------------

void print_rows(const Workload& w, const Bytes& bytes, const Times& times) {
    bench::print_row("peer bytes: " + w.name, bench::with_unit(bytes.ours, "B"),
                     "ncurses " + bench::with_unit(bytes.peer_per_call, "B") + " refreshing per call, " +
                         bench::with_unit(bytes.peer_once, "B") + " once",
                     bytes.ours > 0 ? bytes.peer_per_call / bytes.ours : 1.0);
    bench::print_row("peer bytes in one DrawingFrame: " + w.name, bench::with_unit(bytes.ours_in_a_frame, "B"),
                     "ncurses " + bench::with_unit(bytes.peer_once, "B") + " with one refresh",
                     bytes.ours_in_a_frame > 0 ? bytes.peer_once / bytes.ours_in_a_frame : 1.0);
    // The goal is at most half of ncurses' time: a ratio of 2 or more.
    bench::print_row(
        "peer CPU per call on a pty: " + w.name,
        bench::duration(times.ours_ns) + " (" + bench::number(times.ours_ns / times.peer_ns) + "x)",
        "ncurses " + bench::duration(times.peer_ns) + (w.one_frame ? " refreshing once" : " refreshing per call"),
        times.peer_ns / times.ours_ns);
    // The goal beside termbox is its time or less: a ratio of 1 or more.
    if (times.termbox_ns > 0)
        bench::print_row("peer CPU per call on a pty, beside termbox: " + w.name,
                         bench::duration(times.ours_ns) + " (" + bench::number(times.ours_ns / times.termbox_ns) + "x)",
                         "termbox " + bench::duration(times.termbox_ns) +
                             (w.one_frame ? " presenting once" : " presenting per call"),
                         times.termbox_ns / times.ours_ns);
}

// ---- Lines into a drawn screen, at three sizes ----------------------------------------
//
// A line of text and a line break, a line at a time, into a screen drawn
// full: each line scrolls it. The library's model is drawn (cleared first)
// and its buffer full, so each line break scrolls the buffer and the
// terminal; ncurses scrolls its window. What a line costs should hardly
// grow with the screen's area.

struct ScreenSize {
    int columns;
    int rows;
    std::string name() const { return std::to_string(columns) + "x" + std::to_string(rows); }
};

constexpr ScreenSize line_screens[] = {{80, 25}, {200, 60}, {500, 150}};
constexpr int timed_lines = 2000;

std::string printed_line(int line) { return line_of(40, line % 50); }

void our_set_up_lines(const ScreenSize& size) {
    console::clear_window();
    for (int line = 0; line < 2 * size.rows + 1; ++line) console::print_colored(printed_line(line).c_str(), 1, 15, 1);
}

void our_line(int line) { console::print_colored(printed_line(line).c_str(), 1, 15, 1); }

void peer_set_up_lines(const ScreenSize& size) {
    scrollok(stdscr, TRUE);
    for (int line = 0; line < size.rows + 1; ++line) {
        addstr(printed_line(line).c_str());
        addch('\n');
    }
    refresh();
}

void peer_line(int line) {
    addstr(printed_line(line).c_str());
    addch('\n');
    refresh();
}

struct LineFigures {
    double ours_bytes = 0;  // per line
    double peer_bytes = 0;
    double ours_ns = 0;
    double peer_ns = 0;
};

void measure_line_bytes(const ScreenSize& size, LineFigures& figures) {
    {
        bench::MemoryTerminal terminal;
        terminal.device.columns = size.columns;
        terminal.device.rows = size.rows;
        our_set_up_lines(size);
        const std::size_t before = terminal.bytes_sent();
        for (int line = 0; line < timed_lines; ++line) our_line(line);
        figures.ours_bytes = static_cast<double>(terminal.bytes_sent() - before) / timed_lines;
    }
    std::FILE* file = std::tmpfile();
    std::FILE* input = std::fopen("/dev/null", "r");
    {
        PeerScreen peer(file, input, size.columns, size.rows);
        peer_set_up_lines(size);
        const long before = peer.position();
        for (int line = 0; line < timed_lines; ++line) peer_line(line);
        figures.peer_bytes = static_cast<double>(peer.position() - before) / timed_lines;
    }
    std::fclose(input);
    std::fclose(file);
}

// In a child on a pseudo-terminal of that size, the best of a few runs of
// each side, per line.
void time_lines(const ScreenSize& size, LineFigures& figures) {
    int report[2];
    if (::pipe(report) != 0) {
        std::perror("peer_workloads: pipe");
        std::exit(1);
    }
    int master = -1;
    const pid_t child = fork_on_pseudo_terminal(master, size.columns, size.rows);
    if (child == 0) {
        ::close(report[0]);
        double ours = 1e30;
        double peer = 1e30;
        for (int run = 0; run < timed_runs; ++run) {
            {
                OurTerminal terminal;
                our_set_up_lines(size);
                const double start = cpu_seconds();
                for (int line = 0; line < timed_lines; ++line) our_line(line);
                ours = std::min(ours, cpu_seconds() - start);
            }
            PeerScreen screen(stdout, stdin, size.columns, size.rows);
            peer_set_up_lines(size);
            const double start = cpu_seconds();
            for (int line = 0; line < timed_lines; ++line) peer_line(line);
            peer = std::min(peer, cpu_seconds() - start);
        }
        const double both[2] = {ours * 1e9 / timed_lines, peer * 1e9 / timed_lines};
        const bool sent = ::write(report[1], both, sizeof both) == static_cast<ssize_t>(sizeof both);
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    drain_and_wait(master, child);
    double both[2] = {0, 0};
    if (::read(report[0], both, sizeof both) != static_cast<ssize_t>(sizeof both))
        std::fprintf(stderr, "peer_workloads: no figures for lines into %s\n", size.name().c_str());
    ::close(report[0]);
    figures.ours_ns = both[0];
    figures.peer_ns = both[1];
}

void measure_lines() {
    for (const ScreenSize& size : line_screens) {
        LineFigures figures;
        measure_line_bytes(size, figures);
        time_lines(size, figures);
        const std::string name =
            "a 40-char line into a drawn " + size.name() + " screen, scrolling, x" + std::to_string(timed_lines);
        bench::print_row("peer bytes per line: " + name, bench::with_unit(figures.ours_bytes, "B"),
                         "ncurses " + bench::with_unit(figures.peer_bytes, "B") + " refreshing per line",
                         figures.ours_bytes > 0 ? figures.peer_bytes / figures.ours_bytes : 1.0);
        bench::print_row(
            "peer CPU per line on a pty: " + name,
            bench::duration(figures.ours_ns) + " (" + bench::number(figures.ours_ns / figures.peer_ns) + "x)",
            "ncurses " + bench::duration(figures.peer_ns) + " refreshing per line", figures.peer_ns / figures.ours_ns);
    }
}

int measure_all() {
    const std::vector<Workload> all = workloads();
    std::vector<Bytes> bytes;
    for (const Workload& w : all) bytes.push_back(measure_bytes(w));
    const std::vector<Times> times = time_on_pseudo_terminal(all);
    if (times.size() != all.size()) {
        std::fprintf(stderr, "peer_workloads: the pseudo-terminal's child sent %zu figures of %zu\n", times.size(),
                     all.size());
        return 1;
    }
    for (std::size_t i = 0; i < all.size(); ++i) print_rows(all[i], bytes[i], times[i]);
    measure_lines();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // ncurses takes multibyte text from the locale; the library is told its
    // terminal's codeset (UTF-8) directly.
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("TERM", "xterm-256color", 1);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--list") {
        const std::vector<Workload> all = workloads();
        for (std::size_t i = 0; i < all.size(); ++i)
            std::printf("%zu\t%zu\t%s\n", i, all[i].calls.size(), all[i].name.c_str());
        return 0;
    }
    if (mode == "--calls" && argc == 4) {
        const std::vector<Workload> all = workloads();
        const auto index = static_cast<std::size_t>(std::atoi(argv[2]));
        if (index >= all.size()) {
            std::fprintf(stderr, "peer_workloads: no workload %s\n", argv[2]);
            return 2;
        }
        return run_calls(all[index], argv[3]);
    }
    if (mode == "--on-pty" && argc > 2) return run_on_pty(argv + 2);
    if (argc > 1) {
        std::fprintf(stderr, "usage: peer_workloads [--list | --calls N ours|ncurses | --on-pty COMMAND...]\n");
        return 2;
    }
    return measure_all();
}
