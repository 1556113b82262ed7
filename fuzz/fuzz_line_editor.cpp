// SPDX-License-Identifier: MIT
// Any keys typed at a terminal of any width, read line by line through the
// attached standard input with echo on or off, with stops (and the prompt
// shown again) anywhere between the keys.
//
// The first byte chooses the terminal's width (10 to 137 columns); the
// second, line by line, echo on or off. The rest is what was typed, in
// UTF-8; each byte 0xFE in it (never valid UTF-8) is a stop and a `fg`.
//
// Checked after each line:
//   - it holds at most 255 characters;
//   - with echo on, the prompt's line on the screen (the terminal's bytes
//     replayed in libvterm) shows exactly the prompt and the stored line,
//     and the cursor stands just below it;
//   - with echo off, nothing was shown but the prompt, however often it was
//     shown again.
#include "console/posix/encoding.hpp"
#include "console/posix/line_editor.hpp"
#include "console/posix/terminal_mode.hpp"
#include "testing/memory_device.hpp"
#include "fuzz/fuzz_support.hpp"
#include "tests/support/emulated_terminal.hpp"

#include <iostream>
#include <string>
#include <string_view>

namespace {

using console::posix::OutputEncoding;

constexpr std::string_view prompt = "P> ";
// Tall enough for any line at the narrowest width, even one of tabs alone
// (each up to 8 cells): the echo is checked on a terminal it fits.
constexpr int rows = 210;

std::uint32_t first_code_point(std::string_view utf8) {
    auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])); };
    if (utf8.size() == 1) return byte(0);
    if (utf8.size() == 2) return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
}

// What the screen shows from `row`, column 0, for `count` cells.
std::u32string shown_cells(const test_support::EmulatedTerminal& screen, int width, int row, std::size_t count) {
    std::u32string shown;
    for (std::size_t k = 0; k < count; ++k) {
        const int at_row = row + static_cast<int>(k / static_cast<std::size_t>(width));
        const int at_column = static_cast<int>(k % static_cast<std::size_t>(width));
        const VTermScreenCell cell = screen.cell(at_column, at_row);
        shown += cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    }
    return shown;
}

// What the terminal receives: its output processing (ONLCR, on as found)
// sends every line feed as CR LF.
std::string as_received(std::string_view written) {
    std::string received;
    for (char c : written) {
        if (c == '\n') received += '\r';
        received += c;
    }
    return received;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int width = 10 + data[0] % 128;
    const std::uint8_t echo_choices = data[1];
    std::string_view typed(reinterpret_cast<const char*>(data) + 2, size - 2);

    console::posix::MemoryDevice device;
    device.columns = width;
    device.rows = rows;
    std::size_t stop = typed.find('\xFE');
    device.input = typed.substr(0, stop);
    while (stop != std::string_view::npos) {
        typed.remove_prefix(stop + 1);
        stop = typed.find('\xFE');
        device.typed_after_stops.emplace_back(typed.substr(0, stop));
    }
    fuzz_support::ConsoleInPlace console(device);
    const OutputEncoding encoding("UTF-8");
    test_support::EmulatedTerminal screen(rows, width);

    for (int line_number = 0;; ++line_number) {
        const bool echo = ((echo_choices >> (line_number % 8)) & 1) == 0;
        device.output += "\x1b[H\x1b[2J";  // each line on a clear screen
        const std::size_t written_before = device.output.size();
        console.stand_in.set_input_mode(echo ? console::posix::default_input_mode
                                             : console::posix::default_input_mode & ~console::posix::echo_input);
        std::cout << prompt;
        std::string line;
        const bool got = static_cast<bool>(std::getline(std::cin, line));
        console.stand_in.flush_output();
        screen.catch_up(as_received(device.output));
        if (!got) break;
        FUZZ_CHECK(line.size() <= console::posix::LineEditor::longest_line, "line %d holds %zu characters", line_number,
                   line.size());

        if (!echo) {
            std::string rest = device.output.substr(written_before);
            std::size_t at;
            while ((at = rest.find(prompt)) != std::string::npos) rest.erase(at, prompt.size());
            while ((at = rest.find("\x1b[0m")) != std::string::npos) rest.erase(at, 4);  // colours after a stop
            FUZZ_CHECK(rest.find_first_not_of("\r\n") == std::string::npos,
                       "line %d was hidden, yet %zu bytes besides the prompt were written", line_number, rest.size());
            std::cout << std::endl;  // as a hidden entry's reader ends its line
            continue;
        }
        if (std::cin.eof()) continue;  // ended without Enter: no line break to stand below
        const console::posix::LineCells cells = console::posix::layout_line(line, line.size(), prompt.size());
        std::u32string wanted(prompt.begin(), prompt.end());
        for (char c : cells.cells) wanted += first_code_point(encoding.cell_glyph(static_cast<unsigned char>(c)));
        const std::size_t end = wanted.size();
        const int prompt_row = screen.cursor().row - static_cast<int>(end / static_cast<std::size_t>(width)) - 1;
        FUZZ_CHECK(screen.cursor().col == 0, "line %d: after Enter the cursor is in column %d", line_number,
                   screen.cursor().col);
        FUZZ_CHECK(prompt_row >= 0, "line %d: the prompt's row is off the screen", line_number);
        FUZZ_CHECK(shown_cells(screen, width, prompt_row, end) == wanted,
                   "line %d (%zu characters, width %d): the screen does not show what was stored", line_number,
                   line.size(), width);
    }
    return 0;
}
