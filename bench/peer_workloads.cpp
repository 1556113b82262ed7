// The library beside ncurses, a terminal library that draws by diffing its
// own screen too, on the same visible work: bytes sent and CPU time per call.
//
// Both sides draw an 80 x 25 screen. The library writes to a terminal in
// memory and draws after every call, as it always does, and again with
// every call inside one DrawingFrame; ncurses (TERM xterm-256color, the
// terminal's default colours) writes to a file, with a refresh after every
// call and with one refresh at the end. After each workload the characters
// both leave on the screen, and the cursor, are compared, so that neither
// side is measured on less work.
//
// CPU time is the best of a few runs of the workload's calls alone (set-up
// excluded), per call. The library's terminal in memory costs no system
// call; ncurses' writes go to /dev/null, which costs one cheap one a
// refresh. ncurses is used here only: the library never links it.
#include "bench/console_in_place.hpp"
#include "bench/table.hpp"
#include "console/console.hpp"

#include <curses.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int columns = 80;
constexpr int rows = 25;
constexpr int timed_runs = 5;

// One call of the workload, on each side; ncurses' side is one or more of
// its calls for the same visible change.
struct Call {
    std::function<void()> ours;
    std::function<void()> peer;
};

struct Workload {
    std::string name;
    Call set_up;              // not counted
    std::vector<Call> calls;  // counted
};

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

// The line fills the bottom row of the window, which then scrolls on both
// sides.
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

Workload full_repaints() {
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
                           }});
    }
    return w;
}

std::vector<Workload> workloads() {
    return {clear_full_screen(),   insert_and_delete_lines(), block_moves(),  near_cursor_moves(),
            random_cursor_moves(), scrolled_lines(),          full_repaints()};
}

// ---- The peer's terminal ------------------------------------------------------------

// A fresh ncurses screen writing to `out`, 80 x 25, default colours.
struct PeerScreen {
    explicit PeerScreen(std::FILE* output) : out(output) {
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        in = std::fopen("/dev/null", "r");
        screen = newterm("xterm-256color", out, in);
        set_term(screen);
        start_color();
        use_default_colors();
        noecho();
        refresh();
        std::fflush(out);
    }
    ~PeerScreen() {
        endwin();
        delscreen(screen);
        std::fclose(in);
    }
    long position() {
        std::fflush(out);
        return static_cast<long>(lseek(fileno(out), 0, SEEK_CUR));
    }

    std::FILE* out;
    std::FILE* in = nullptr;
    SCREEN* screen = nullptr;
};

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// ---- Measuring -----------------------------------------------------------------------

struct Figures {
    double bytes = 0;
    double bytes_in_a_frame = 0;  // with every call inside one DrawingFrame
    double nanoseconds_per_call = 0;
};

// The characters the terminal in memory shows, as the model holds them.
std::string our_screen() {
    std::vector<unsigned char> cells(2 * columns * rows);
    console::copy_screen_area(1, 1, columns, rows, cells.data());
    std::string text;
    for (std::size_t c = 0; c < cells.size(); c += 2) text += static_cast<char>(cells[c] == 0 ? ' ' : cells[c]);
    return text + " cursor " + std::to_string(console::cursor_row() - 1) + ',' +
           std::to_string(console::cursor_column() - 1);
}

std::string peer_screen() {
    std::string text;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            text += static_cast<char>(mvwinch(curscr, row, column) & A_CHARTEXT);
    return text + " cursor " + std::to_string(getcury(stdscr)) + ',' + std::to_string(getcurx(stdscr));
}

Figures measure_ours(const Workload& w, std::string& screen) {
    Figures figures;
    {
        bench::MemoryTerminal terminal;
        w.set_up.ours();
        const std::size_t before = terminal.bytes_sent();
        for (const Call& call : w.calls) call.ours();
        figures.bytes = static_cast<double>(terminal.bytes_sent() - before);
        screen = our_screen();
    }
    {
        bench::MemoryTerminal terminal;
        w.set_up.ours();
        const std::size_t before = terminal.bytes_sent();
        {
            console::DrawingFrame frame;
            for (const Call& call : w.calls) call.ours();
        }
        figures.bytes_in_a_frame = static_cast<double>(terminal.bytes_sent() - before);
    }
    double best = 1e30;
    for (int run = 0; run < timed_runs; ++run) {
        bench::MemoryTerminal terminal;
        w.set_up.ours();
        terminal.bytes_sent();
        terminal.device.output.clear();
        const double start = cpu_seconds();
        for (const Call& call : w.calls) {
            call.ours();
            terminal.device.output.clear();
        }
        best = std::min(best, cpu_seconds() - start);
    }
    figures.nanoseconds_per_call = best * 1e9 / static_cast<double>(w.calls.size());
    return figures;
}

// Bytes with a refresh after every call, or one at the end.
double peer_bytes(const Workload& w, bool refresh_each, std::string* screen) {
    std::FILE* file = std::tmpfile();
    double bytes = 0;
    {
        PeerScreen peer(file);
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
    std::fclose(file);
    return bytes;
}

double peer_nanoseconds_per_call(const Workload& w) {
    double best = 1e30;
    for (int run = 0; run < timed_runs; ++run) {
        std::FILE* sink = std::fopen("/dev/null", "w");
        {
            PeerScreen peer(sink);
            w.set_up.peer();
            refresh();
            const double start = cpu_seconds();
            for (const Call& call : w.calls) {
                call.peer();
                refresh();
            }
            best = std::min(best, cpu_seconds() - start);
        }
        std::fclose(sink);
    }
    return best * 1e9 / static_cast<double>(w.calls.size());
}

}  // namespace

int main() {
    for (const Workload& w : workloads()) {
        std::string ours_shown;
        std::string peer_shown;
        const Figures ours = measure_ours(w, ours_shown);
        const double per_call = peer_bytes(w, true, &peer_shown);
        const double one_refresh = peer_bytes(w, false, nullptr);
        const double peer_time = peer_nanoseconds_per_call(w);
        if (ours_shown != peer_shown) {
            std::fprintf(stderr, "peer_workloads: %s: the two sides leave different screens\n", w.name.c_str());
            for (int row = 0; row < rows; ++row) {
                const std::string a = ours_shown.substr(static_cast<std::size_t>(row * columns), columns);
                const std::string b = peer_shown.substr(static_cast<std::size_t>(row * columns), columns);
                if (a != b)
                    std::fprintf(stderr, "  row %d: library %s\n  row %d: ncurses %s\n", row, a.c_str(), row,
                                 b.c_str());
            }
            std::fprintf(stderr, "  library%s, ncurses%s\n", ours_shown.substr(columns * rows).c_str(),
                         peer_shown.substr(columns * rows).c_str());
        }
        bench::print_row("peer bytes: " + w.name, bench::with_unit(ours.bytes, "B"),
                         "ncurses " + bench::with_unit(per_call, "B") + " refreshing per call, " +
                             bench::with_unit(one_refresh, "B") + " once",
                         ours.bytes > 0 ? per_call / ours.bytes : 1.0);
        bench::print_row("peer bytes in one DrawingFrame: " + w.name, bench::with_unit(ours.bytes_in_a_frame, "B"),
                         "ncurses " + bench::with_unit(one_refresh, "B") + " with one refresh",
                         ours.bytes_in_a_frame > 0 ? one_refresh / ours.bytes_in_a_frame : 1.0);
        bench::print_row("peer CPU per call: " + w.name, bench::duration(ours.nanoseconds_per_call),
                         "ncurses " + bench::duration(peer_time) + " refreshing per call",
                         peer_time / ours.nanoseconds_per_call);
    }
    return 0;
}
