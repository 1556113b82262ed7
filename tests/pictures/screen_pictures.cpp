// SPDX-License-Identifier: MIT
// The README's pictures: the registry's main menu, its hidden entry and
// console-demo's screen, each as a terminal emulator (libvterm) shows it
// after a scripted dialogue on a pseudo-terminal, drawn as SVG, one text run
// per stretch of cells in the same colours, so that the picture is exact and
// small.
//
//   screen_pictures write FOLDER    writes the three pictures into FOLDER
//   screen_pictures check FOLDER    fails when a picture in FOLDER is not
//                                   what the programs show now
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <termios.h>

#include "tests/support/emulated_terminal.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"
#include "tests/support/registry_texts.hpp"
#include "tests/support/utf8.hpp"

namespace {

using test_support::append_utf8;

constexpr int columns = 80;
constexpr int rows = 25;
constexpr int cell_width = 9;
constexpr int cell_height = 18;

struct Picture {
    std::string name;  // the file's name, without .svg
    std::string svg;
};

// The classic console palette, by terminal colour index (0 black, 1 red,
// 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white; 8 to 15 bright).
constexpr const char* palette[16] = {"#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa",
                                     "#00aaaa", "#aaaaaa", "#555555", "#ff5555", "#55ff55", "#ffff55",
                                     "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};
constexpr const char* default_foreground = "#e5e5e5";
constexpr const char* default_background = "#000000";

std::string colour_name(int shown, bool foreground) {
    if (shown >= 0 && shown < 16) return palette[shown];
    if (shown == -1) return foreground ? default_foreground : default_background;
    return "#ff00ff";  // a colour the library never sends
}

void append_escaped(std::string& out, std::uint32_t code_point) {
    switch (code_point) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default: append_utf8(out, code_point < 0x20 || code_point == 0x7F ? 0xFFFD : code_point);
    }
}

// The emulator's screen as SVG: a rectangle for each run of a background
// other than the default, a text element for each run of one foreground
// holding more than blanks.
std::string svg_of(const test_support::EmulatedTerminal& screen) {
    std::ostringstream out;
    const int width = columns * cell_width;
    const int height = rows * cell_height;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height
        << "\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"15\">\n";
    out << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"" << default_background << "\"/>\n";
    for (int row = 0; row < rows; ++row) {
        const int top = row * cell_height;
        for (int column = 0; column < columns;) {
            const test_support::ShownColours colours = test_support::shown_colours(screen.cell(column, row));
            int end = column + 1;
            while (end < columns && test_support::shown_colours(screen.cell(end, row)) == colours) ++end;
            if (colours.background != -1)
                out << "<rect x=\"" << column * cell_width << "\" y=\"" << top << "\" width=\""
                    << (end - column) * cell_width << "\" height=\"" << cell_height << "\" fill=\""
                    << colour_name(colours.background, false) << "\"/>\n";
            std::string text;
            bool blank = true;
            for (int c = column; c < end; ++c) {
                const std::uint32_t code_point = screen.cell(c, row).chars[0];
                if (code_point != 0 && code_point != ' ') blank = false;
                append_escaped(text, code_point == 0 ? ' ' : code_point);
            }
            if (!blank)
                out << "<text x=\"" << column * cell_width << "\" y=\"" << top + cell_height - 4 << "\" textLength=\""
                    << (end - column) * cell_width
                    << "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\" fill=\""
                    << colour_name(colours.foreground, true) << "\">" << text << "</text>\n";
            column = end;
        }
    }
    out << "</svg>\n";
    return out.str();
}

std::string screen_of(const test_support::PtySession& session) {
    test_support::EmulatedTerminal emulator(rows, columns);
    emulator.catch_up(session.output());
    return svg_of(emulator);
}

// Reads what the program writes for 300 ms: a pattern it never sends.
void settle(test_support::PtySession& session) { session.wait_for("\x1b[never", 300); }

[[noreturn]] void fail(const std::string& why, const test_support::PtySession& session) {
    std::cerr << "screen_pictures: " << why << "; the program wrote:\n"
              << test_support::visible(session.output()) << '\n';
    std::exit(1);
}

// Waits for the text, then takes in whatever the program draws just after
// it (the cursor put back, colours), for a little while.
void wait_for(test_support::PtySession& session, const std::string& text) {
    if (!session.wait_for(text)) fail("never saw " + test_support::visible(text), session);
    settle(session);
}

// The registry as it starts: the main menu, waiting for a choice.
Picture registry_menu() {
    test_support::PtySession session(REGISTRY_PROGRAM, {}, {"LANG=C.UTF-8"}, columns, rows);
    wait_for(session, registry_texts::utf8(registry_texts::main_prompt));
    return {"registry-menu", screen_of(session)};
}

// A new account: the login shows as typed; the password, typed and
// confirmed, and the security code being typed show nothing.
Picture registry_hidden_entry() {
    test_support::PtySession session(REGISTRY_PROGRAM, {}, {"LANG=C.UTF-8"}, columns, rows);
    wait_for(session, registry_texts::utf8(registry_texts::main_prompt));
    session.type("1\r");
    wait_for(session, registry_texts::login_prompt);
    session.type("maria.silva\r");
    wait_for(session, registry_texts::password_prompt);
    session.type("segredo-42\r");
    wait_for(session, registry_texts::code_prompt);
    session.type("9137");
    settle(session);  // time for the registry to take the keys, which must show nothing
    return {"registry-hidden-entry", screen_of(session)};
}

// console-demo's screen once it has drawn and read a few keys: A, 7, a C
// with cedilla in UTF-8, then q.
Picture console_demo() {
    test_support::PtySession session(CONSOLE_DEMO_PROGRAM, {}, {"LANG=C.UTF-8"}, columns, rows);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (session.terminal_mode().c_lflag & ECHO) {
        if (std::chrono::steady_clock::now() > deadline) fail("the demo never turned echo off", session);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    session.type("A7\xC3\x87q");
    if (session.wait_exit() != test_support::exited_with(0)) fail("the demo did not end well", session);
    return {"console-demo", screen_of(session)};
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode != "write" && mode != "check") {
        std::cerr << "usage: screen_pictures write|check FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    const Picture pictures[] = {registry_menu(), registry_hidden_entry(), console_demo()};
    int stale = 0;
    for (const Picture& picture : pictures) {
        const std::filesystem::path path = folder / (picture.name + ".svg");
        if (mode == "write") {
            std::filesystem::create_directories(folder);
            std::ofstream(path, std::ios::binary) << picture.svg;
        } else if (read_file(path) != picture.svg) {
            std::cerr << path.string() << " is not what the program shows now: make it again with scripts/pictures\n";
            ++stale;
        }
    }
    return stale == 0 ? 0 : 1;
}
