// SPDX-License-Identifier: MIT
// The stand-in as a whole: when drawing starts, how changes reach the
// terminal, how typed bytes become keys, and what the terminal is left with.
#include "console/console.hpp"
#include "console/posix/terminal_mode.hpp"
#include "tests/support/emulated_terminal.hpp"
#include "tests/support/memory_console.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

namespace {

using console::posix::Cell;

Cell cell(const test_support::MemoryConsole& console, int column, int row) {
    const auto& screen = console.stand_in.screen();
    return screen.cells[static_cast<std::size_t>(row * screen.width + column)];
}

TEST(Drawing, NothingIsDrawnUntilTheLibraryFirstChangesTheModel) {
    test_support::MemoryConsole console;
    console::print_colored("ONLY TEXT", 1, 10, 1);
    EXPECT_EQ(console.device.output, "\x1b[92mONLY TEXT\n") << "no clearing, no cursor moves";
    console::put_char('x');
    EXPECT_TRUE(console.device.output.find("\x1b[H\x1b[2J") != std::string::npos) << "the first drawing clears";
}

// Once the terminal is given back for good (at the program's end), the
// model is no longer drawn: text the standard streams still write then goes
// out as it is, with no cursor move or colour, and leaves the terminal's
// own colours and cursor as they were put back.
TEST(Drawing, GivenBackForGoodTheTerminalGetsLateTextAsItIs) {
    test_support::MemoryConsole console;
    console::put_char('x');
    console.stand_in.restore();
    const std::size_t before = console.device.output.size();
    std::cout << "late\rL\n" << std::flush;
    EXPECT_EQ(console.device.output.substr(before), "late\rL\n");
}

TEST(Drawing, EachOperationReachesTheTerminalInOneWrite) {
    test_support::MemoryConsole console;
    console::put_char('x');
    struct Case {
        const char* name;
        void (*run)();
    };
    const Case cases[] = {
        {"clear_window", [] { console::clear_window(); }},
        {"set_window", [] { console::set_window(5, 5, 40, 12); }},
        {"put_string", [] { console::put_string(std::string(300, 'a').c_str()); }},
        {"print_formatted", [] { console::print_formatted("%s %d", "n", 42); }},
        {"delete_line", [] { console::delete_line(); }},
        {"insert_line", [] { console::insert_line(); }},
        {"clear_to_end_of_line", [] { console::clear_to_end_of_line(); }},
    };
    for (const Case& c : cases) {
        int before = console.device.writes;
        c.run();
        EXPECT_LE(console.device.writes - before, 1) << c.name;
    }
}

// Inside frames nothing is written; when the outermost ends, one write
// brings the terminal to the end state only: the text first written and
// then cleared never reaches it.
TEST(Drawing, AFrameHoldsTheDrawingUntilItEndsThenSendsOneDiff) {
    test_support::MemoryConsole console;
    console::put_char('x');
    const int writes = console.device.writes;
    const std::size_t sent = console.device.output.size();
    {
        console::DrawingFrame frame;
        console::move_cursor(1, 5);
        console::put_string("first");
        {
            console::DrawingFrame inner;
            console::move_cursor(1, 5);
            console::clear_to_end_of_line();
        }
        console::move_cursor(1, 10);
        console::put_string("kept");
        EXPECT_EQ(console.device.writes, writes) << "drawn inside the frame";
    }
    EXPECT_EQ(console.device.writes, writes + 1);
    const std::string diff = console.device.output.substr(sent);
    EXPECT_EQ(diff.find("first"), std::string::npos) << test_support::visible(diff);
    EXPECT_NE(diff.find("kept"), std::string::npos) << test_support::visible(diff);
}

// The standard output's flushes wait for the frame too, however much is
// written: the lines scrolled out of sight never reach the terminal.
TEST(Drawing, AFrameHoldsStreamTextAndItsFlushesHoweverLong) {
    test_support::MemoryConsole console;
    console::put_char('x');
    const int writes = console.device.writes;
    const std::size_t sent = console.device.output.size();
    {
        console::DrawingFrame frame;
        for (int line = 0; line < 20000; ++line) std::cout << "line " << line << std::string(50, '.') << std::endl;
        EXPECT_EQ(console.device.writes, writes) << "drawn inside the frame";
    }
    EXPECT_EQ(console.device.writes, writes + 1);
    EXPECT_LT(console.device.output.size() - sent, 4096u) << "a screenful at most";
    EXPECT_NE(console.device.output.find("line 19999"), std::string::npos);
}

// What the user reads a key against is on the screen, frame or not.
TEST(Drawing, AReadInsideAFrameDrawsFirst) {
    test_support::MemoryConsole console;
    console::DrawingFrame frame;
    console::put_string("Nome? ");
    console.type("a");
    EXPECT_EQ(console::read_key(), 'a');
    EXPECT_NE(console.device.output.find("Nome? "), std::string::npos);
}

TEST(Drawing, StreamTextGoesIntoTheModelAtTheConsoleCursorOnceDrawingHasStarted) {
    test_support::MemoryConsole console;
    console::move_cursor(10, 3);
    console::set_text_color(14);
    std::cout << "AB" << std::flush;
    EXPECT_EQ(cell(console, 9, 2).character, 'A');
    EXPECT_EQ(cell(console, 10, 2).character, 'B');
    EXPECT_EQ(cell(console, 10, 2).attribute, 14);
    EXPECT_EQ(console.device.output.find("AB"), console.device.output.size() - 2 - 0)
        << "drawn from the model, not sent twice";
}

TEST(Drawing, WithoutATerminalTheModelChangesButNothingOfItIsWritten) {
    test_support::MemoryConsole console(false);
    console::put_string("hidden");
    std::cout << "plain" << std::flush;
    EXPECT_EQ(cell(console, 0, 0).character, 'h');
    EXPECT_EQ(cell(console, 6, 0).character, 'p') << "the stream follows the console cursor";
    EXPECT_EQ(console.device.output, "plain") << "the program's own output still reaches the file";
}

TEST(Drawing, AfterAStopOrAResizeEverythingIsDrawnAgain) {
    test_support::MemoryConsole console;
    console::put_string("kept");
    console.device.output.clear();
    console.device.lost_screen = true;
    console::put_char('!');
    const std::string& out = console.device.output;
    EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos);
    EXPECT_NE(out.find("kept!"), std::string::npos) << console.device.output;
}

TEST(Drawing, LeavingShowsTheCursorInItsDefaultShapeAndDefaultColours) {
    console::posix::MemoryDevice device;
    {
        console::posix::StandIn stand_in(device, "UTF-8");
        console::posix::use_stand_in(&stand_in);
        console::set_text_background(1);
        console::put_char('x');
        console::posix::use_stand_in(nullptr);
        console::text_info.attribute = 15;
    }
    EXPECT_TRUE(device.output.ends_with("\x1b[0m\x1b[?25h\x1b[0 q")) << test_support::visible(device.output);
    EXPECT_EQ(device.restore_bytes, "");
}

// A job in the background shares the terminal with the shell: each of its
// writes ends in the terminal's own colours, and the next sets its own again.
// The shell's screen is left alone while the program runs in the
// background; back in the foreground (even without a signal, as `fg` on a
// running job gives) the whole screen is drawn, and while the output goes
// out anyway each write ends in the terminal's own colours.
TEST(Drawing, InTheBackgroundNothingIsDrawnUntilTheForeground) {
    console::posix::MemoryDevice device;
    device.background = true;
    console::posix::StandIn stand_in(device, "UTF-8");
    console::posix::use_stand_in(&stand_in);
    console::set_text_color(12);
    console::put_char('x');
    console::put_char('y');
    EXPECT_EQ(device.output.find('x'), std::string::npos) << test_support::visible(device.output);
    EXPECT_TRUE(device.output.empty() || device.output.ends_with("\x1b[0m")) << test_support::visible(device.output);
    device.background = false;
    console::put_char('z');
    EXPECT_NE(device.output.find("\x1b[91mxyz"), std::string::npos) << test_support::visible(device.output);
    console::posix::use_stand_in(nullptr);
    console::text_info.attribute = 15;
}

TEST(Keys, TypedBytesBecomeKeysAndKeysWithoutACharacterNeverArrive) {
    test_support::MemoryConsole console;
    console.type("a\x1b[A\x7f\r\x1bOP\xc3\xa7\x03");
    std::string keys;
    for (int i = 0; i < 5; ++i) keys += static_cast<char>(console::read_key());
    EXPECT_EQ(keys, "a\b\r\xE7\x03");
    EXPECT_EQ(console::key_waiting(), 0);
}

TEST(Keys, ALoneEscapeIsTheEscapeKey) {
    test_support::MemoryConsole console;
    console.type("\x1b");
    EXPECT_EQ(console::key_waiting(), 1);
    EXPECT_EQ(console::read_key(), 27);
}

// Once the streams are attached the terminal neither echoes nor edits nor
// holds lines: keys wait unseen, and a line read is echoed by the console
// as it takes the keys. Signals, flow control and output processing stay.
TEST(Keys, FromAttachingTheConsoleOwnsTheTerminalsInput) {
    test_support::MemoryConsole console;
    const termios& mode = console.device.mode;
    EXPECT_FALSE(mode.c_lflag & (ECHO | ICANON | IEXTEN)) << "typed keys wait unseen";
    EXPECT_FALSE(mode.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP));
    EXPECT_TRUE(mode.c_lflag & ISIG);
    EXPECT_TRUE(mode.c_iflag & IXON);
    EXPECT_TRUE(mode.c_oflag & ONLCR);
    EXPECT_EQ(mode.c_cc[VMIN], 1);
    EXPECT_EQ(mode.c_cc[VTIME], 0);

    console.type("line\rk");
    EXPECT_EQ(console.device.output, "") << "nothing shows before a read takes it";
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "line");
    EXPECT_EQ(console.device.output, "line\n") << "echoed as the read took it";
    EXPECT_EQ(console::read_key(), 'k');
    EXPECT_TRUE(mode.c_lflag & ISIG) << "Ctrl+C signals again once the key read is over";
}

TEST(Keys, ThePushedKeyComesAfterKeysTypedBeforeIt) {
    test_support::MemoryConsole console;
    console.type("ty");
    EXPECT_EQ(console::push_key('p'), 'p');
    console.type("z");
    EXPECT_EQ(console::read_key(), 't');
    EXPECT_EQ(console::read_key(), 'y');
    EXPECT_EQ(console::read_key(), 'p');
    EXPECT_EQ(console::read_key(), 'z');
}

// A terminal that can no longer be read (hung up) ends the input, keys
// typed before it still read first, and the reason is kept; a file that
// simply runs out keeps none.
TEST(Keys, AReadThatFailsEndsTheInputAndKeepsItsReason) {
    test_support::MemoryConsole console;
    console.type("k");
    console.device.read_error = EIO;
    EXPECT_EQ(console::read_key(), 'k');
    EXPECT_EQ(console::last_input_error(), 0);
    EXPECT_EQ(console::read_key(), -1);
    EXPECT_EQ(console::key_waiting(), 1) << "a loop waiting for a key ends";
    std::string line = "old";
    EXPECT_FALSE(std::getline(std::cin, line));
    EXPECT_EQ(console::read_key(), -1);
    EXPECT_EQ(console::last_input_error(), EIO);
    std::cin.clear();
}

// With the output in a file the echo goes to the terminal typed at, and
// the file holds the program's output only.
TEST(LineInput, EchoesToTheInputsTerminalWhenTheOutputIsAFile) {
    console::posix::MemoryDevice device(true, false);
    test_support::ConsoleInPlace in_place{device};
    std::cout << "NOME: " << std::flush;
    device.input = "abc\r";
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "abc");
    EXPECT_EQ(device.output, "NOME: ");
    EXPECT_EQ(device.echo, "abc\n");
}

// A terminal without escape sequences (TERM=dumb) gets none: no colours, no
// drawing, and a line edited only at its end, erased by backspace, blank,
// backspace. Control bytes still show as pictures.
TEST(LineInput, APlainTerminalGetsNoEscapeSequenceAtAll) {
    console::posix::MemoryDevice device(true, true);
    device.plain = true;
    test_support::ConsoleInPlace in_place{device};
    console::print_colored("NOME: ", 1, 10, 0);
    device.input = "abd\x7f\x1b[D\x1b[Hc\x01\r";
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "abc\x01");
    console::clear_window();
    console::move_cursor(5, 5);
    console::put_string("x");
    in_place.stand_in.flush_output();
    EXPECT_EQ(device.output.find('\x1b'), std::string::npos) << test_support::visible(device.output);
    EXPECT_TRUE(device.output.starts_with("NOME: abd\b \bc\xe2\x90\x81\n")) << test_support::visible(device.output);
}

// Woken by a stop or a resize mid-line: a fresh line, the prompt in its
// colours, what was typed, and the read goes on.
TEST(LineInput, AfterAStopThePromptAndTheTypedTextShowAgain) {
    test_support::MemoryConsole console;
    console::print_colored("NOME: ", 1, 10, 0);
    console.type("ab");
    console.device.typed_after_stops.emplace_back();  // a stop, then nothing more
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "ab") << "the end of the input hands over what was typed";
    EXPECT_EQ(console.device.output, "\x1b[92mNOME: \x1b[0mab\x1b[0m\n\x1b[92mNOME: \x1b[0mab")
        << test_support::visible(console.device.output);
}

TEST(LineInput, AHiddenLineShowsNothingEvenAfterAStop) {
    test_support::MemoryConsole console;
    std::cout << "SENHA: " << std::flush;
    console.stand_in.set_input_mode(console::posix::default_input_mode & ~console::posix::echo_input);
    console.type("s3cr3t");
    console.device.typed_after_stops.emplace_back();  // a stop, then nothing more
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "s3cr3t");
    EXPECT_EQ(console.device.output.find("s3cr3t"), std::string::npos) << test_support::visible(console.device.output);
    EXPECT_NE(console.device.output.find("\nSENHA: "), std::string::npos) << "the prompt shows again";
}

TEST(LineInput, ALentTerminalIsAsFoundThenOwnedAgain) {
    test_support::MemoryConsole console;
    const termios found = console::posix::MemoryDevice().mode;
    console::set_text_color(12);
    std::cout << "x" << std::flush;
    {
        console::TerminalLent lent;
        EXPECT_EQ(console.device.mode.c_lflag, found.c_lflag);
        EXPECT_EQ(console.device.mode.c_iflag, found.c_iflag);
        EXPECT_TRUE(console.device.output.ends_with("\x1b[0m")) << "colours as found";
    }
    EXPECT_FALSE(console.device.mode.c_lflag & (ECHO | ICANON));
}

// ---- Lending the terminal ---------------------------------------------------------

// What the terminal shows for the next text, and whether it shows its
// cursor, once everything written so far is replayed.
struct LeftAs {
    test_support::ShownColours pen;
    bool cursor_visible;
    termios mode;
};

LeftAs left_as(const test_support::MemoryConsole& console) {
    test_support::EmulatedTerminal terminal(25, 80);
    terminal.line_feed_returns = true;
    terminal.catch_up(console.device.output);
    return {terminal.pen(), terminal.cursor_visible(), console.device.mode};
}

void expect_as_found(const LeftAs& left, const std::string& when) {
    const termios found = console::posix::MemoryDevice().mode;
    EXPECT_EQ(left.mode.c_lflag, found.c_lflag) << when << ": the terminal's own echo and line editing";
    EXPECT_EQ(left.mode.c_iflag, found.c_iflag) << when;
    EXPECT_EQ(left.pen, test_support::ShownColours{}) << when << ": the terminal's own colours";
    EXPECT_TRUE(left.cursor_visible) << when << ": the cursor shows";
}

// A program with its colours and a hidden cursor, owning the input.
void own_the_terminal(test_support::MemoryConsole& console) {
    console::set_text_color(12);
    console::set_cursor_shape(0);
    std::cout << "x" << std::flush;
    console.stand_in.take_input();
    ASSERT_FALSE(console.device.mode.c_lflag & ECHO);
}

TEST(Lending, NestedLendingsTakeTheTerminalBackOnlyWhenTheOutermostEnds) {
    test_support::MemoryConsole console;
    own_the_terminal(console);
    {
        console::TerminalLent outer;
        expect_as_found(left_as(console), "lent");
        { console::TerminalLent inner; }
        expect_as_found(left_as(console), "after the inner lending");
        { console::TerminalLent again; }
        expect_as_found(left_as(console), "after a second inner lending");
    }
    std::cout << "y" << std::flush;  // the program writes again
    const LeftAs taken = left_as(console);
    EXPECT_FALSE(taken.mode.c_lflag & (ECHO | ICANON)) << "taken back";
    EXPECT_FALSE(taken.cursor_visible) << "the program's cursor again";
}

// Drawn while lent, the screen changes, but the other program still finds
// the terminal in its own colours and cursor.
TEST(Lending, ADrawingWhileLentLeavesTheTerminalAsFound) {
    test_support::MemoryConsole console;
    own_the_terminal(console);
    console::clear_window();
    {
        console::TerminalLent lent;
        console::set_text_color(14);
        console::put_string("DURING");
        console::set_cursor_shape(2);
        console::print_colored("PRINTED", 1, 10, 1);
        expect_as_found(left_as(console), "after the drawing");
        EXPECT_NE(test_support::strip_escape_sequences(console.device.output).find("DURING"), std::string::npos)
            << "the drawing went out";
    }
    EXPECT_FALSE(console.device.mode.c_lflag & (ECHO | ICANON)) << "taken back";
}

// The library's own reads while lent take the terminal for the read: the
// terminal's own echo (which a terminal in memory does as a real one does)
// never shows a key of it, and Enter ends the entry. Afterwards the
// terminal is lent again, as found.
TEST(Lending, AHiddenReadWhileLentShowsNothing) {
    struct Case {
        const char* name;
        std::string (*read)();
    };
    const Case cases[] = {
        {"read_hidden", [] { return std::string(console::read_hidden("PIN: ")); }},
        {"std::cin without echo",
         [] {
             console::set_input_mode(console::processed_input | console::line_input);
             std::string line;
             std::getline(std::cin, line);
             return line;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::MemoryConsole console;
        own_the_terminal(console);
        console::TerminalLent lent;
        console.type("s3cr3t\r");
        EXPECT_EQ(c.read(), "s3cr3t");
        EXPECT_EQ(console.device.output.find("s3c"), std::string::npos) << test_support::visible(console.device.output);
        expect_as_found(left_as(console), "after the read");
    }
}

// Lent before the library took the input at all (no standard streams
// attached, no read yet), the terminal taken back is still the terminal's
// own: the first look at the keys takes it, and the terminal's echo (which
// a terminal in memory does as a real one does) never shows them.
TEST(Lending, LentBeforeTheInputWasTakenTheFirstLookStillTakesIt) {
    console::posix::MemoryDevice device;
    console::posix::StandIn stand_in(device, "UTF-8");
    console::posix::use_stand_in(&stand_in);
    { console::TerminalLent lent; }
    EXPECT_TRUE(device.mode.c_lflag & ECHO) << "not taken yet";
    device.input = "s3cr3t";
    const int waiting = console::key_waiting();
    console::posix::use_stand_in(nullptr);
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(device.output.find("s3c"), std::string::npos) << test_support::visible(device.output);
    EXPECT_FALSE(device.mode.c_lflag & (ECHO | ICANON));
}

// What another program writes while it has the terminal: its own text over
// every cell of the library's rows (the first row's first cell included),
// in colours of its own, and a screen scrolled by its line feeds.
const std::string over_every_row = [] {
    std::string text = "\x1b[1;33;44m\x1b[H";
    for (int row = 0; row < 25; ++row) text += std::string(80, '#') + "\r\n";
    return text + "\x1b[0m";
}();

// The rows the library shows, from 0, text only.
std::vector<std::string> shown_rows(const std::string& output, int columns) {
    test_support::EmulatedTerminal terminal(25, columns);
    terminal.line_feed_returns = true;
    terminal.catch_up(output);
    std::vector<std::string> rows;
    for (int row = 0; row < 25; ++row) rows.push_back(terminal.row_text(row).substr(0, 80));
    return rows;
}

std::string padded(std::string text) {
    text.resize(80, ' ');
    return text;
}

// Once the outermost lending ends the screen is shown afresh, whatever the
// library believed it showed: each prompt whole, from its first letter, and
// nothing of the other program's text. The prompts are on rows 1, 3 and 5
// of the window: one written before the lending, one while lent, one after.
TEST(Lending, TakenBackTheScreenShowsAfreshEveryCell) {
    struct Case {
        const char* name;
        void (*while_lent)(test_support::MemoryConsole&);
        bool prompt_while_lent = true;
    };
    const Case cases[] = {
        {"the other program wrote over it",
         [](test_support::MemoryConsole& console) { console.device.output += over_every_row; }, false},
        {"drawn while lent, then written over",
         [](test_support::MemoryConsole& console) {
             console::move_cursor(1, 3);
             console::put_string("LINE 5: ");
             console.device.output += over_every_row;
         }},
        {"a hidden entry read while lent, then written over",
         [](test_support::MemoryConsole& console) {
             console::move_cursor(1, 3);
             console.type("s3cr3t\r");
             console::read_hidden("LINE 5: ");
             console.device.output += over_every_row;
         }},
        {"an inner lending ended, then written over",
         [](test_support::MemoryConsole& console) {
             { console::TerminalLent inner; }
             console::move_cursor(1, 3);
             console::put_string("LINE 5: ");
             console.device.output += over_every_row;
         }},
        {"written over, then drawn while lent",
         [](test_support::MemoryConsole& console) {
             console.device.output += over_every_row;
             console::move_cursor(1, 3);
             console::put_string("LINE 5: ");
         }},
        {"written over and widened",
         [](test_support::MemoryConsole& console) {
             console::move_cursor(1, 3);
             console::put_string("LINE 5: ");
             console.device.output += over_every_row;
             console.device.columns = 120;
             console.device.lost_screen = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::MemoryConsole console;
        own_the_terminal(console);
        console::clear_window();
        console::move_cursor(1, 1);
        console::put_string("PIN 1: ");
        {
            console::TerminalLent lent;
            c.while_lent(console);
        }
        console::move_cursor(1, 5);
        console::put_string("LINE 6: ");
        console.stand_in.flush_output();
        const std::vector<std::string> rows = shown_rows(console.device.output, console.device.columns);
        for (int row = 0; row < 25; ++row) {
            std::string expected;
            if (row == 0) expected = "PIN 1: ";
            if (row == 2 && c.prompt_while_lent) expected = "LINE 5: ";
            if (row == 4) expected = "LINE 6: ";
            expected = padded(expected);
            EXPECT_EQ(rows[static_cast<std::size_t>(row)], expected) << "row " << row + 1 << "\n"
                                                                     << test_support::visible(console.device.output);
        }
    }
}

}  // namespace

// A resize seen by a line read after drawing began: the drawing takes the
// new size too. Shrunk from 80x25 to 40x12 while std::cin waits, the view
// then follows the cursor to row 20 of the model: its top is row 9 (8 from
// 0), and the terminal, replayed, shows the cursor on its last row.
TEST(LineInput, AResizeDuringAReadReachesTheDrawing) {
    test_support::MemoryConsole console;
    console::clear_window();
    console::put_string("NOME: ");
    console.device.columns = 40;
    console.device.rows = 12;
    console.device.typed_after_stops.emplace_back("ana\r");  // the resize cuts the wait short
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "ana");
    console::move_cursor(1, 20);
    console.stand_in.flush_output();
    EXPECT_EQ(console.stand_in.view_origin().row, 8);
    EXPECT_EQ(console.stand_in.view_origin().column, 0);
    test_support::EmulatedTerminal terminal(12, 40);
    terminal.line_feed_returns = true;
    terminal.catch_up(console.device.output.substr(console.device.output.rfind("\x1b[H\x1b[2J")));
    EXPECT_EQ(terminal.cursor().row, 11) << test_support::visible(console.device.output);
    EXPECT_EQ(terminal.cursor().col, 0);
}

// With the output in a file, the echo goes to the terminal typed at, as
// wide as that terminal: 20 columns here. After Home, inserts, End and
// Backspaces its rows show exactly the stored line, read from an emulator.
TEST(LineInput, TheEchoIsAsWideAsTheTerminalTypedAt) {
    console::posix::MemoryDevice device(true, false);
    device.columns = 20;
    test_support::ConsoleInPlace in_place(device);
    device.input = "abcdefghijklmnopqrstuvwxyz0123\x1b[HXY\x1b[F\x7f\x7f\r";
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "XYabcdefghijklmnopqrstuvwxyz01");
    test_support::EmulatedTerminal terminal(5, 20);
    terminal.line_feed_returns = true;
    terminal.catch_up(device.echo);
    EXPECT_EQ(terminal.row_text(0), "XYabcdefghijklmnopqr") << test_support::visible(device.echo);
    EXPECT_EQ(terminal.row_text(1), "stuvwxyz01          ") << test_support::visible(device.echo);
    EXPECT_EQ(device.output, "") << "nothing of the echo in the file";
}

// The first drawing clears the screen from the colours the stream's text
// left on the terminal: on a terminal that erases in the current background
// the cleared cells must not take that background.
TEST(Drawing, TheFirstDrawingClearsInTheTerminalsOwnColours) {
    console::posix::MemoryDevice device;
    device.background_erase = true;
    test_support::ConsoleInPlace in_place(device);
    console::set_text_attribute(0x7F);  // white on light grey
    std::cout << "texto" << std::flush;
    console::move_cursor(1, 1);  // the model starts: the screen is cleared
    test_support::EmulatedTerminal terminal(25, 80);
    terminal.line_feed_returns = true;
    terminal.catch_up(device.output);
    int coloured = 0;
    for (int column = 0; column < 80; ++column)
        coloured += test_support::shown_colours(terminal.cell(column, 10)).background != -1 ? 1 : 0;
    EXPECT_EQ(coloured, 0) << test_support::visible(device.output);
    console::set_text_attribute(15);
}

// The terminal grew from 100 to 132 columns after the model was made, and a
// line read took the news before the model first changed: the model starts
// as wide as the terminal is then, so that a cell pasted past the old width
// shows where it was put, and the terminal shows the model throughout.
TEST(Drawing, AModelStartingInAGrownTerminalTakesItsSize) {
    console::posix::MemoryDevice device;
    device.columns = 100;
    device.rows = 30;
    test_support::ConsoleInPlace in_place(device);
    ASSERT_EQ(in_place.stand_in.screen().width, 100);
    device.columns = 132;
    device.rows = 43;
    device.lost_screen = true;
    device.input = "x\r";
    std::string line;
    std::getline(std::cin, line);
    const unsigned char far[] = {'W', 0x1E};
    EXPECT_EQ(console::paste_screen_area(120, 5, 120, 5, far), 1);
    console::low_video();
    console::move_text(1, 1, 100, 30, 33, 14);  // blanks in grey on black reach the old last column
    console::normal_video();
    EXPECT_EQ(in_place.stand_in.screen().width, 132);
    test_support::EmulatedTerminal terminal(43, 132);
    terminal.line_feed_returns = true;
    terminal.catch_up(device.output.substr(device.output.rfind("\x1b[H\x1b[2J")));
    const auto& model = in_place.stand_in.screen();
    for (int row = 0; row < 43; ++row) {
        for (int column = 0; column < 132; ++column) {
            const Cell wanted = model.cells[static_cast<std::size_t>(row * model.width + column)];
            const VTermScreenCell shown = terminal.cell(column, row);
            const std::uint32_t character = shown.chars[0] == 0 ? ' ' : shown.chars[0];
            ASSERT_EQ(character, wanted.character) << "column " << column << ", row " << row;
            ASSERT_EQ(test_support::shown_colours(shown), test_support::expected_colours(wanted.attribute))
                << "column " << column << ", row " << row << ": " << test_support::visible(device.output);
        }
    }
    EXPECT_EQ(terminal.cell(119, 4).chars[0], U'W');
}
