// SPDX-License-Identifier: MIT
// The library's calls, timed with Google Benchmark, each beside a floor that
// moves the same bytes and does nothing else.
//
// Two terminals. First a terminal in memory (MemoryDevice, 80 x 25). Then
// the real terminal code, writing to a pseudo-terminal: that part runs in a
// child process whose standard input and output are the slave side of an
// openpty, 80 x 25; the parent drains the master side, so the child never
// waits on a full terminal, and the child sends its figures back through a
// pipe.
//
// The floor of a call is the bytes it sends to the terminal (counted on the
// way, per call), moved the cheapest way: one memcpy on the memory terminal,
// one write(2) on the pseudo-terminal. copy_screen_area sends nothing; its
// floor is a memcpy of the 4000 bytes it fills in. Whether the bytes sent
// are themselves near their floor is terminal_bytes' question; here it is
// what the calls cost beyond moving them.
#include "bench/console_in_place.hpp"
#include "bench/table.hpp"
#include "console/console.hpp"
#include "console/posix/device.hpp"
#include "console/posix/write_waiting.hpp"
#include "testing/memory_device.hpp"
#include "tests/support/registry_texts.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Each figure is the CPU time of this process per call, the best of a few
// short runs: on a shared machine the other processes only ever slow a run
// down, and time spent waiting for the parent to drain the pseudo-terminal
// says more about the scheduler than about the call (the terminal's own
// work inside write(2) is counted). Short enough for the whole part to take
// well under a minute.
constexpr double min_seconds = 0.1;
constexpr int repetitions = 3;

// ---- The console of one benchmark ---------------------------------------------

bool on_pseudo_terminal = false;  // set in the child that owns the pseudo-terminal

// Hands everything to another device, counting the bytes and the writes.
class CountingDevice final : public console::posix::Device {
public:
    explicit CountingDevice(console::posix::Device& inner) : inner_(inner) {}

    double bytes = 0;
    double writes = 0;

    bool output_is_terminal() override { return inner_.output_is_terminal(); }
    bool input_is_terminal() override { return inner_.input_is_terminal(); }
    bool write_output(const char* data, std::size_t count) override {
        bytes += static_cast<double>(count);
        writes += 1;
        return inner_.write_output(data, count);
    }
    bool plain_terminal() override { return inner_.plain_terminal(); }
    bool erases_in_background_colour() override { return inner_.erases_in_background_colour(); }
    bool output_is_input_terminal() override { return inner_.output_is_input_terminal(); }
    bool write_echo(const char* data, std::size_t count) override { return inner_.write_echo(data, count); }
    long read_input(char* buffer, std::size_t capacity, int timeout_ms) override {
        return inner_.read_input(buffer, capacity, timeout_ms);
    }
    bool get_mode(termios& mode) override { return inner_.get_mode(mode); }
    void set_mode(const termios& mode) override { inner_.set_mode(mode); }
    void keep_found_mode(const termios& mode) override { inner_.keep_found_mode(mode); }
    bool in_background() override { return inner_.in_background(); }
    bool window_size(int& columns, int& rows) override { return inner_.window_size(columns, rows); }
    bool input_window_size(int& columns, int& rows) override { return inner_.input_window_size(columns, rows); }
    bool input_in_foreground() override { return inner_.input_in_foreground(); }
    StopOutcome stop_for_input() override { return inner_.stop_for_input(); }
    void set_restore_bytes(std::string_view data) override { inner_.set_restore_bytes(data); }
    bool take_lost_screen() override { return inner_.take_lost_screen(); }

private:
    console::posix::Device& inner_;
};

class BenchConsole {
public:
    BenchConsole() : BenchConsole(80, 25) {}
    // A terminal in memory of that size (the pseudo-terminal's is 80 x 25).
    BenchConsole(int columns, int rows)
        : memory_(on_pseudo_terminal ? nullptr : sized_memory_device(columns, rows)),
          counting_(memory_ ? static_cast<console::posix::Device&>(*memory_) : console::posix::posix_device()),
          console_(counting_) {}

    // Called once the screen is set up, just before the timed calls: only
    // what they send is counted.
    void start_counting() {
        after_call();
        counting_.bytes = 0;
        counting_.writes = 0;
    }
    // The memory terminal keeps every byte written to it; dropped after each
    // call, so that millions of calls do not fill memory.
    void after_call() {
        if (memory_) memory_->output.clear();
    }
    void report(benchmark::State& state) {
        state.counters["bytes"] = benchmark::Counter(counting_.bytes, benchmark::Counter::kAvgIterations);
        state.counters["writes"] = benchmark::Counter(counting_.writes, benchmark::Counter::kAvgIterations);
    }

private:
    static std::unique_ptr<console::posix::MemoryDevice> sized_memory_device(int columns, int rows) {
        auto device = std::make_unique<console::posix::MemoryDevice>(true);
        device->columns = columns;
        device->rows = rows;
        return device;
    }

    std::unique_ptr<console::posix::MemoryDevice> memory_;
    CountingDevice counting_;
    bench::ConsoleInPlace console_;
};

std::string text_of(std::size_t length) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// The window full of text, every row different; the last cell stays empty
// so that nothing scrolls.
void fill_window(char first) {
    std::string text(80 * 25 - 1, ' ');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(first + (i + i / 80) % 26);
    console::move_cursor(1, 1);
    console::put_string(text.c_str());
}

// ---- The calls --------------------------------------------------------------------

// One of the registry's menu lines.
constexpr const char* coloured_text = registry_texts::create_account;

// A line of a dialogue: text in colour, a line break, back to colour 15.
void call_print_colored(benchmark::State& state) {
    BenchConsole console;
    console.start_counting();
    for (auto _ : state) {
        console::print_colored(coloured_text, 1, 10, 1);
        console.after_call();
    }
    console.report(state);
}

// Lines of a dialogue into a drawn screen as large as the terminal: the
// model's buffer is full, so each line break scrolls it and the terminal
// with it. What each line sends is the same at every size; what it costs
// should hardly grow with the terminal's area.
void call_print_colored_drawn(benchmark::State& state, int columns, int rows) {
    BenchConsole console(columns, rows);
    console::clear_window();
    for (int line = 0; line < 2 * rows + 1; ++line) console::print_colored(coloured_text, 1, 15, 1);
    console.start_counting();
    for (auto _ : state) {
        console::print_colored(coloured_text, 1, 15, 1);
        console.after_call();
    }
    console.report(state);
}

// One character after another: the window fills, then scrolls every 80.
void call_put_char(benchmark::State& state) {
    BenchConsole console;
    console.start_counting();
    char c = 'a';
    for (auto _ : state) {
        console::put_char(c);
        c = c == 'z' ? 'a' : static_cast<char>(c + 1);
        console.after_call();
    }
    console.report(state);
}

void call_put_string(benchmark::State& state, std::size_t length) {
    BenchConsole console;
    const std::string text = text_of(length);
    console.start_counting();
    for (auto _ : state) {
        console::put_string(text.c_str());
        console.after_call();
    }
    console.report(state);
}

// Alternately blue and green, so that every call changes every cell.
void call_clear_window(benchmark::State& state) {
    BenchConsole console;
    console.start_counting();
    int background = 1;
    for (auto _ : state) {
        console::set_text_background(background);
        console::clear_window();
        background = 3 - background;
        console.after_call();
    }
    console.report(state);
}

// The whole window one row down, then back up: the text survives the pair.
void call_move_text(benchmark::State& state) {
    BenchConsole console;
    fill_window('a');
    console.start_counting();
    bool down = true;
    for (auto _ : state) {
        console::move_text(1, 1, 80, 25, 1, down ? 2 : 0);
        down = !down;
        console.after_call();
    }
    console.report(state);
}

void call_copy_screen_area(benchmark::State& state) {
    BenchConsole console;
    fill_window('a');
    std::vector<unsigned char> cells(2 * 80 * 25);
    console.start_counting();
    for (auto _ : state) {
        console::copy_screen_area(1, 1, 80, 25, cells.data());
        benchmark::ClobberMemory();
        console.after_call();
    }
    console.report(state);
}

// Two different screens in turn, so that every call changes every cell.
void call_paste_screen_area(benchmark::State& state) {
    BenchConsole console;
    std::vector<unsigned char> first(2 * 80 * 25);
    std::vector<unsigned char> second(2 * 80 * 25);
    fill_window('a');
    console::copy_screen_area(1, 1, 80, 25, first.data());
    fill_window('A');
    console::copy_screen_area(1, 1, 80, 25, second.data());
    console.start_counting();
    bool use_first = true;
    for (auto _ : state) {
        console::paste_screen_area(1, 1, 80, 25, use_first ? first.data() : second.data());
        use_first = !use_first;
        console.after_call();
    }
    console.report(state);
}

// A thousand single cells pasted anywhere, held in one frame and drawn
// once: a figure per frame.
void call_single_cell_pastes(benchmark::State& state) {
    BenchConsole console;
    fill_window('a');
    console.start_counting();
    unsigned seed = 1;
    for (auto _ : state) {
        console::DrawingFrame frame;
        for (int i = 0; i < 1000; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned char cell[2] = {static_cast<unsigned char>('A' + i % 26), 15};
            const int x = static_cast<int>((seed >> 8) % 80) + 1;
            const int y = static_cast<int>((seed >> 20) % 25) + 1;
            console::paste_screen_area(x, y, x, y, cell);
        }
    }
    console.after_call();
    console.report(state);
}

struct Call {
    std::string name;
    void (*run)(benchmark::State&);
    std::size_t bytes_filled_in;  // given to the caller rather than sent: a memcpy
    bool memory_only = false;     // sized terminals: the pseudo-terminal is 80 x 25
};

std::vector<Call> calls() {
    return {
        {"print_colored", call_print_colored, 0},
        {"print_colored drawn 80x25", [](benchmark::State& state) { call_print_colored_drawn(state, 80, 25); }, 0,
         true},
        {"print_colored drawn 200x60", [](benchmark::State& state) { call_print_colored_drawn(state, 200, 60); }, 0,
         true},
        {"print_colored drawn 500x150", [](benchmark::State& state) { call_print_colored_drawn(state, 500, 150); }, 0,
         true},
        {"put_char", call_put_char, 0},
        {"put_string 80 B", [](benchmark::State& state) { call_put_string(state, 80); }, 0},
        {"put_string 1023 B", [](benchmark::State& state) { call_put_string(state, 1023); }, 0},
        {"clear_window 80x25", call_clear_window, 0},
        {"move_text 80x25", call_move_text, 0},
        {"copy_screen_area 80x25", call_copy_screen_area, 2 * 80 * 25},
        {"paste_screen_area 80x25", call_paste_screen_area, 0},
        {"paste_screen_area 1x1 x1000 in a frame", call_single_cell_pastes, 0},
    };
}

// ---- The floors -------------------------------------------------------------------

void floor_memcpy(benchmark::State& state, std::size_t size) {
    std::vector<char> from(size, 'x');
    std::vector<char> to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::ClobberMemory();
    }
}

void floor_write(benchmark::State& state, std::size_t size) {
    std::vector<char> from(size, 'x');
    for (auto _ : state) {
        if (!console::posix::write_waiting(STDOUT_FILENO, from.data(), size)) {
            state.SkipWithError("write failed");
            return;
        }
    }
}

// ---- Running and collecting -----------------------------------------------------

struct Figure {
    double nanoseconds = 0;
    double bytes = 0;   // sent per call
    double writes = 0;  // write calls per call
};

using Figures = std::map<std::string, Figure>;

class Collector final : public benchmark::BenchmarkReporter {
public:
    Figures figures;

    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
            Figure figure;
            figure.nanoseconds = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            if (auto bytes = run.counters.find("bytes"); bytes != run.counters.end())
                figure.bytes = bytes->second.value;
            if (auto writes = run.counters.find("writes"); writes != run.counters.end())
                figure.writes = writes->second.value;
            auto [kept, first] = figures.try_emplace(run.run_name.function_name, figure);
            if (!first && figure.nanoseconds < kept->second.nanoseconds) kept->second = figure;
        }
    }
};

Figures run_registered() {
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::ClearRegisteredBenchmarks();
    return collector.figures;
}

// What one call's floor does: a memcpy or a write of so many bytes.
struct Floor {
    bool writes;
    std::size_t bytes;
    std::string name() const { return std::string(writes ? "write " : "memcpy ") + std::to_string(bytes) + " B"; }
};

Floor floor_of(const Call& call, const Figure& measured) {
    if (call.bytes_filled_in > 0) return {false, call.bytes_filled_in};
    const auto sent = static_cast<std::size_t>(std::max(1.0, std::round(measured.bytes)));
    return {on_pseudo_terminal, sent};
}

void time_as_all_others(benchmark::internal::Benchmark* registered) {
    registered->MinTime(min_seconds)->Repetitions(repetitions);
}

void register_floor(const Floor& floor) {
    const std::size_t size = floor.bytes;
    if (floor.writes)
        time_as_all_others(benchmark::RegisterBenchmark(floor.name().c_str(),
                                                        [size](benchmark::State& state) { floor_write(state, size); }));
    else
        time_as_all_others(benchmark::RegisterBenchmark(
            floor.name().c_str(), [size](benchmark::State& state) { floor_memcpy(state, size); }));
}

// The calls first, then a floor for each number of bytes they sent; the
// floors' figures are filed under the floor's name.
Figures run_here() {
    for (const Call& call : calls())
        if (!(call.memory_only && on_pseudo_terminal))
            time_as_all_others(benchmark::RegisterBenchmark(call.name.c_str(), call.run));
    Figures figures = run_registered();

    std::map<std::string, Floor> floors;
    for (const Call& call : calls()) {
        const auto measured = figures.find(call.name);
        if (measured == figures.end()) continue;
        const Floor floor = floor_of(call, measured->second);
        floors.emplace(floor.name(), floor);
    }
    for (const auto& [name, floor] : floors) register_floor(floor);
    figures.merge(run_registered());
    return figures;
}

// One figure a line: name, nanoseconds, bytes, writes, tab-separated.
std::string serialise(const Figures& figures) {
    std::ostringstream out;
    out.precision(17);
    for (const auto& [name, figure] : figures)
        out << name << '\t' << figure.nanoseconds << '\t' << figure.bytes << '\t' << figure.writes << '\n';
    return out.str();
}

Figures parse(const std::string& text) {
    Figures figures;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        Figure figure;
        if (std::getline(fields, name, '\t') && fields >> figure.nanoseconds >> figure.bytes >> figure.writes)
            figures[name] = figure;
    }
    return figures;
}

// ---- The pseudo-terminal -------------------------------------------------------

[[noreturn]] void run_as_child(int slave, int report) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    if (slave > STDERR_FILENO) ::close(slave);
    on_pseudo_terminal = true;
    console::posix::write_waiting(report, serialise(run_here()));
    ::close(report);
    ::_exit(0);
}

// Reads the master side until the child has closed the terminal, and the
// report until the child has closed the pipe.
Figures run_on_pseudo_terminal() {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    int report[2];
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0 || ::pipe(report) != 0) {
        std::perror("library_calls: openpty");
        return {};
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(master);
        ::close(report[0]);
        run_as_child(slave, report[1]);
    }
    ::close(slave);
    ::close(report[1]);

    std::string figures;
    bool terminal_open = true;
    bool report_open = true;
    std::vector<char> chunk(1 << 16);
    while (terminal_open || report_open) {
        pollfd waiting[2] = {{terminal_open ? master : -1, POLLIN, 0}, {report_open ? report[0] : -1, POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waiting[0].revents) {
            const ssize_t got = ::read(master, chunk.data(), chunk.size());
            if (got <= 0 && !(got < 0 && errno == EINTR)) terminal_open = false;  // EIO: no slave left open
        }
        if (waiting[1].revents) {
            const ssize_t got = ::read(report[0], chunk.data(), chunk.size());
            if (got > 0)
                figures.append(chunk.data(), static_cast<std::size_t>(got));
            else if (!(got < 0 && errno == EINTR))
                report_open = false;
        }
    }
    ::close(master);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return parse(figures);
}

// ---- The table -----------------------------------------------------------------

void print_rows(const char* terminal, const Figures& figures, bool pseudo) {
    on_pseudo_terminal = pseudo;
    for (const Call& call : calls()) {
        if (call.memory_only && pseudo) continue;
        const auto measured = figures.find(call.name);
        if (measured == figures.end()) {
            std::fprintf(stderr, "library_calls: no figure for %s on the %s terminal\n", call.name.c_str(), terminal);
            continue;
        }
        const Floor floor = floor_of(call, measured->second);
        const auto floor_figure = figures.find(floor.name());
        if (floor_figure == figures.end()) continue;
        const Figure& m = measured->second;
        bench::print_row(std::string(terminal) + ": " + call.name + " (" + bench::number(m.bytes) + " B in " +
                             bench::number(m.writes) + (bench::number(m.writes) == "1" ? " write)" : " writes)"),
                         bench::duration(m.nanoseconds),
                         bench::duration(floor_figure->second.nanoseconds) + " (" + floor.name() + ")",
                         floor_figure->second.nanoseconds / m.nanoseconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const Figures in_memory = run_here();
    const Figures on_terminal = run_on_pseudo_terminal();
    print_rows("memory", in_memory, false);
    print_rows("pty", on_terminal, true);
    return 0;
}
