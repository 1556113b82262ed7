// SPDX-License-Identifier: MIT
// The built registry, run as a user runs it: with piped input, and at a
// terminal (a pseudo-terminal) with signals arriving mid-entry.
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"
#include "tests/support/registry_texts.hpp"
#include "tests/support/transcript.hpp"

#include <csignal>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using registry_texts::rule;
using registry_texts::utf8;
using test_support::visible;
namespace texts = registry_texts;

// Runs the built registry as a separate process and judges it by its output, its exit status and
// the terminal mode it leaves behind. The piped tests hand over their whole input at once and look
// for plain text built from the pieces below. Tests that type at a pseudo-terminal first wait for
// a prompt, so that the state they check is the one they meant to reach. The fixture keeps the
// mode found at the start, to compare with once the program has ended by exit or by signal.
const std::string program = REGISTRY_PROGRAM;

// A text of the registry's ending its line, as a pipe under UTF-8 gets it.
std::string line(std::string_view text) { return utf8(text) + "\n"; }

// The option texts carry no line end: each runs straight on into its label, and the label ends the
// line. They are separate texts because a terminal shows them in different colours.
const std::string menu = line(rule('=')) + utf8(texts::option_1) + line(texts::create_account) + utf8(texts::option_2) +
                         line(texts::show_account) + utf8(texts::option_3) + line(texts::end_program) + line(rule('-'));
const std::string prompt = utf8(texts::main_prompt);
// A pipe gets no echo of the typed choice, so this rule follows the prompt on the same line.
const std::string after_choice = rule('=') + "\n\n";

TEST(PipedRun, AWholeSessionWritesThePlainDialogue) {
    // The input creates ana, finds the account by its code 123, renames it to bia with edit option
    // 1, leaves the edit menu with 4, tries the invalid choice 9 and ends with 3.
    auto run = test_support::run_piped(program, "1\nana\nsenha\n123\n2\n123\n1\nbia\n4\n9\n3\n", {"LANG=C.UTF-8"});
    // Password and code appear only as the mask, so the login is all that differs between two
    // views of an account.
    auto account = [](const std::string& login) {
        return line(rule('-')) + utf8(texts::shown_login) + login + "\n" + utf8(texts::shown_password) +
               line(texts::mask) + utf8(texts::shown_code) + line(texts::mask) + line(rule('-'));
    };
    std::string edit_menu = line(texts::edit_option_1) + line(texts::edit_option_2) + line(texts::edit_option_3) +
                            line(texts::edit_option_4) + line(rule('-'));
    std::string edit_prompt = utf8(texts::edit_prompt);
    // The three creation prompts stand on one line, since neither an echoed Enter nor a break
    // after a hidden entry comes between them. After the invalid 9 the prompt returns without the
    // menu.
    std::string expected =
        menu + prompt + after_choice + line(rule('=')) + line(texts::creation_heading) + line(rule('-')) +
        utf8(texts::login_prompt) + utf8(texts::password_prompt) + utf8(texts::code_prompt) + line(rule('-')) +
        line(texts::created) + rule('=') + "\n\n" + menu + prompt + after_choice + line(rule('=')) +
        utf8(texts::lookup_prompt) + line(rule('-')) + line(texts::found) + account("ana") + edit_menu + edit_prompt +
        line(rule('-')) + utf8(texts::new_login_prompt) + line(texts::login_changed) + line(rule('-')) + edit_menu +
        edit_prompt + line(rule('-')) + line(rule('-')) + line(texts::cancelled) + line(rule('-')) +
        line(texts::current_state) + account("bia") + menu + prompt + after_choice + line(texts::main_invalid) +
        prompt + after_choice + line(texts::farewell) + line(rule('='));
    EXPECT_EQ(run.output, expected) << visible(run.output);
    EXPECT_EQ(run.status, test_support::exited_with(0));
    EXPECT_EQ(run.error_output, "");
}

TEST(PipedRun, TheEndOfTheInputEndsTheRunAfterOneLineBreak) {
    struct Case {
        const char* input;
        std::string tail;
    };
    // In "1\nana" the login counts although no newline ends it, and the input runs out at the
    // password prompt. An empty line is an invalid choice, after which the prompt comes again and
    // meets the end of the input.
    const Case cases[] = {
        {"", prompt + "\n"},
        {"1\nana", utf8(texts::login_prompt) + line(texts::password_prompt)},
        {"2\n", line(texts::lookup_prompt)},
        {"\n\n\n", line(texts::main_invalid) + prompt + "\n"},
    };
    for (const Case& c : cases) {
        auto run = test_support::run_piped(program, c.input);
        EXPECT_TRUE(run.output.ends_with(c.tail)) << c.input << "\n" << visible(run.output);
        EXPECT_EQ(run.status, test_support::exited_with(0)) << c.input;
    }
}

TEST(PipedRun, AnOverLongLineKeepsItsStartAndTheNextLineIsReadAfresh) {
    std::string login(300, 'L');
    // The first line has 401 characters, so 146 of them are dropped. The 1 after it must be read
    // as a fresh choice, or the account would never be made.
    auto run = test_support::run_piped(program, "9" + std::string(400, 'x') + "\n1\n" + login + "\np\nc\n2\nc\n4\n3\n");
    EXPECT_NE(run.output.find(line(texts::main_invalid)), std::string::npos);
    // The line break after the 255 characters is part of the search: a longer stored login would
    // not match.
    EXPECT_NE(run.output.find(utf8(texts::shown_login) + login.substr(0, 255) + "\n"), std::string::npos)
        << visible(run.output);
    EXPECT_EQ(run.status, test_support::exited_with(0));
}

TEST(PipedRun, CharactersTheCodePageLacksBecomeQuestionMarks) {
    // The byte 0xFF is not UTF-8 and is taken as the page's own ÿ, while 中 is valid UTF-8 for a
    // character the page lacks.
    auto run = test_support::run_piped(program, "1\nJosé 中 \xFF\nsenha\ncod\n2\ncod\n4\n3\n");
    EXPECT_NE(run.output.find(utf8(texts::shown_login) + "José ? ÿ\n"), std::string::npos) << visible(run.output);
}

// ---- At a terminal ---------------------------------------------------------

class AtTerminal : public ::testing::Test {
protected:
    // The framework builds a new fixture for each test, so each one gets a registry process of its
    // own.
    test_support::PtySession session{program, {}, {"LANG=C.UTF-8"}};
    termios found{};

    void SetUp() override { found = session.mode_at_start(); }

    // A failed ASSERT_TRUE returns from this helper only: nothing is typed, but the calling test
    // goes on to its next step. With empty keys the call serves as a wait for the prompt.
    void answer(std::string_view prompt_text, std::string_view keys) {
        ASSERT_TRUE(session.wait_for(prompt_text)) << visible(session.output());
        session.type(keys);
    }

    // Echo and line editing live in c_lflag, the translation of CR in c_iflag. The output and
    // control flags are not compared.
    void expect_mode_as_found() {
        termios now = session.terminal_mode();
        EXPECT_EQ(now.c_lflag, found.c_lflag);
        EXPECT_EQ(now.c_iflag, found.c_iflag);
    }
};

TEST_F(AtTerminal, SecretsAreNeverEchoedAndColoursArriveAsSgr) {
    answer("CONFIRMAR: ", "1\r");
    answer(utf8(texts::login_prompt), "maria\r");
    answer(utf8(texts::password_prompt), "");
    EXPECT_FALSE(session.terminal_mode().c_lflag & ECHO);
    session.type("s3nh4\r");
    answer(utf8(texts::code_prompt), "c0d1g0\r");
    answer("CONFIRMAR: ", "2\r");
    answer("MODIFICAR: ", "c0d1g0\r");
    answer("CONFIRMAR: ", "4\r");
    answer("CONFIRMAR: ", "3\r");
    answer("continuar. . .", "k");
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0));

    const std::string& out = session.output();
    EXPECT_EQ(out.find("s3nh4"), std::string::npos);
    EXPECT_EQ(out.find("c0d1g0"), std::string::npos);
    EXPECT_EQ(out.find("k", out.find("continuar")), std::string::npos) << "the pause takes its key unechoed";
    EXPECT_NE(out.find("maria"), std::string::npos);
    // SGR 94, 92 and 91 are bright blue, green and red: the rule, the label for creating an
    // account and the one for ending the program.
    EXPECT_NE(out.find("\x1b[94m" + rule('=')), std::string::npos);
    EXPECT_NE(out.find("\x1b[0m" + utf8(texts::option_1) + "\x1b[92m" + utf8(texts::create_account)),
              std::string::npos);
    EXPECT_NE(out.find("\x1b[91m" + utf8(texts::end_program)), std::string::npos);
    EXPECT_NE(out.find("CONFIRMAR: \x1b[0m"), std::string::npos) << "typing happens in the normal colours";
    EXPECT_TRUE(out.ends_with("\x1b[0m\r\n") || out.ends_with("continuar. . .\r\n")) << visible(out);
    std::string plain = test_support::unix_newlines(test_support::strip_escape_sequences(out));
    EXPECT_NE(plain.find(line(texts::password_prompt) + line(texts::code_prompt)), std::string::npos) << visible(plain);
    expect_mode_as_found();
}

TEST_F(AtTerminal, InterruptDuringAHiddenEntryPutsTheModeBackAndDiesOfTheSignal) {
    answer("CONFIRMAR: ", "2\r");
    answer("MODIFICAR: ", "");
    ASSERT_FALSE(session.terminal_mode().c_lflag & ECHO);
    session.type("\x03");  // Ctrl+C, as the terminal sends it
    // The status must tell of a death by signal, not of an exit code, so that whoever started the
    // program can tell an interrupt from an ordinary end.
    EXPECT_EQ(session.wait_exit(), test_support::killed_by(SIGINT));
    expect_mode_as_found();
}

TEST_F(AtTerminal, TerminationAndHangupDuringAHiddenEntryPutTheModeBack) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
        // Each signal ends its program, so each needs a session of its own.
        test_support::PtySession run{program, {}, {"LANG=C.UTF-8"}};
        termios before = run.mode_at_start();
        ASSERT_TRUE(run.wait_for("CONFIRMAR: "));
        run.type("1\r");
        ASSERT_TRUE(run.wait_for(utf8(texts::login_prompt)));
        run.type("x\r");
        ASSERT_TRUE(run.wait_for(utf8(texts::password_prompt)));
        run.send_signal(signal_number);
        EXPECT_EQ(run.wait_exit(), test_support::killed_by(signal_number));
        // The mode is read after the program has died, so it must have been put back before the
        // signal took effect.
        EXPECT_EQ(run.terminal_mode().c_lflag, before.c_lflag) << signal_number;
    }
}

// Under a job-control shell, as a person runs it: Ctrl+Z stops the program,
// the shell reads a line with the terminal as found, then `fg` resumes it.
TEST(AtTerminalUnderAShell, StoppedDuringAHiddenEntryTheShellGetsEchoAndFgTurnsItOffAgain) {
    // set -m turns job control on: bash gives the program a process group of its own and takes the
    // terminal back when it stops. Inside the script $0 is the program's path, the argument that
    // follows the script.
    test_support::PtySession session{
        "/bin/bash", {"--norc", "--noprofile", "-c", "set -m; \"$0\"; read -r _; fg", program}, {"LANG=C.UTF-8"}};
    // The mode changes some time after a key is sent, so it is polled: 500 looks 10 ms apart,
    // about five seconds, before giving up.
    auto wait_for_echo = [&session](bool on) {
        for (int i = 0; i < 500; ++i) {
            if (bool(session.terminal_mode().c_lflag & ECHO) == on) return true;
            usleep(10000);
        }
        return false;
    };
    ASSERT_TRUE(session.wait_for("CONFIRMAR: "));
    session.type("2\r");
    ASSERT_TRUE(session.wait_for("MODIFICAR: "));
    // Echo must be seen off before Ctrl+Z, or finding it on afterwards would prove nothing.
    ASSERT_TRUE(wait_for_echo(false));
    session.type("\x1a");  // Ctrl+Z
    EXPECT_TRUE(wait_for_echo(true)) << "the shell gets the terminal with echo on";
    session.type("\r");  // the shell's `read`, then `fg`
    EXPECT_TRUE(wait_for_echo(false)) << "the entry goes on without echo";
    // No account was created, so this code finds nothing and the main prompt returns.
    session.type("nope\r");
    ASSERT_TRUE(session.wait_for("CONFIRMAR: ")) << visible(session.output());
    session.type("3\r");
    ASSERT_TRUE(session.wait_for("continuar. . ."));
    session.type("\x03");
    // Bash ends with the status of its last command, fg, which is that of the resumed program.
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0)) << "Ctrl+C is a key to the pause";
    EXPECT_EQ(session.output().find("nope"), std::string::npos);
    EXPECT_TRUE(session.terminal_mode().c_lflag & ECHO);
}

// Stopped with a choice half typed: after `fg` the prompt and what was typed
// show again on a fresh line, and the line goes on from there.
TEST(AtTerminalUnderAShell, StoppedAtAVisiblePromptTheTypedTextSurvives) {
    test_support::PtySession session{
        "/bin/bash", {"--norc", "--noprofile", "-c", "set -m; \"$0\"; read -r _; fg", program}, {"LANG=C.UTF-8"}};
    ASSERT_TRUE(session.wait_for("CONFIRMAR: "));
    session.type("2");
    ASSERT_TRUE(session.wait_for("2"));
    // Ctrl+Z must come after the 2 was taken, or there would be no typed text to bring back.
    session.type("\x1a");  // Ctrl+Z
    for (int i = 0; i < 500 && !(session.terminal_mode().c_lflag & ECHO); ++i) usleep(10000);
    ASSERT_TRUE(session.terminal_mode().c_lflag & ECHO) << "the shell has the terminal as found";
    session.type("\r");  // the shell's `read`, then `fg`
    // The 2 behind the colour reset is the redrawn text, as it was typed only once.
    ASSERT_TRUE(session.wait_for("CONFIRMAR: \x1b[0m2")) << visible(session.output());
    session.type("\r");
    ASSERT_TRUE(session.wait_for("MODIFICAR: ")) << "the choice was 2" << visible(session.output());
    session.type("\x03");
    // SIGINT is 2, so the status is 130: bash reports a job killed by a signal as 128 plus the
    // signal's number.
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(128 + SIGINT)) << "the shell tells of the interrupt";
}

// Typed faster than the program prints, or pasted: every key waits unseen
// until a read takes it, so the hidden entries never show.
TEST_F(AtTerminal, AWholeSessionPastedAtOnceShowsNoSecret) {
    // All the keys go in at the first prompt, down to the k for the pause. If the terminal echoed
    // them on arrival, both secrets would show here.
    answer("CONFIRMAR: ", "1\rana\rs3nh4\rc0d1g0\r2\rc0d1g0\r4\r3\rk");
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0));
    const std::string& out = session.output();
    EXPECT_EQ(out.find("s3nh4"), std::string::npos) << visible(out);
    EXPECT_EQ(out.find("c0d1g0"), std::string::npos) << visible(out);
    std::string plain = test_support::strip_escape_sequences(out);
    // The login still shows right behind its own prompt, although it was typed before that prompt
    // was printed.
    EXPECT_NE(plain.find(utf8(texts::login_prompt) + "ana\r\n"), std::string::npos) << visible(plain);
    EXPECT_NE(plain.find(utf8(texts::shown_login) + "ana\r\n"), std::string::npos) << visible(plain);
    expect_mode_as_found();
}

// Text the program writes never commands the terminal: a login holding
// escape bytes, piped in while the output is a terminal, shows them as
// pictures of themselves.
TEST(AtTerminalWithPipedInput, StoredEscapeBytesShowAsCharacters) {
    // Only the input is a pipe; the output stays on the pseudo-terminal. Passed on raw, ESC ( 0
    // would switch to line-drawing characters and ESC [ ? 25 l would hide the cursor.
    test_support::PtySession session{
        "/bin/sh",
        {"-c", "printf '1\\n\\033(0\\033[?25l\\np\\nc\\n2\\nc\\n4\\n3\\n' | \"$0\"", program},
        {"LANG=C.UTF-8"}};
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0));
    const std::string& out = session.output();
    EXPECT_EQ(out.find("\x1b(0"), std::string::npos) << visible(out);
    EXPECT_EQ(out.find("\x1b[?25l"), std::string::npos) << visible(out);
    std::string plain = test_support::strip_escape_sequences(out);
    // U+241B is the picture of ESC. The characters after it are ordinary text and show unchanged.
    EXPECT_NE(plain.find(utf8(texts::shown_login) + "\u241B(0\u241B[?25l\r\n"), std::string::npos) << visible(plain);
}

TEST_F(AtTerminal, EndOfInputAtAPromptEndsTheRunCleanly) {
    answer("CONFIRMAR: ", "1\r");
    answer(utf8(texts::login_prompt), "\x04");  // Ctrl+D on an empty line
    // The end of the input is no error, even halfway through the creation form.
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0));
    expect_mode_as_found();
}

}  // namespace

// The table of 200 accounts is no burden on the stack: the registry runs a
// whole session with a 150 KiB one (sanitizer builds need far more stack
// for themselves, so the limit is left to the plain build).
TEST(PipedRun, ASmallStackRunsAWholeSession) {
#ifdef BUILT_WITH_SANITIZERS
    // GTEST_SKIP returns from the test, so such a build never gets to the run below.
    GTEST_SKIP() << "the sanitizers' own frames need a larger stack";
#endif
    // ulimit -s counts in KiB, and the limit holds across exec. The registry replaces the shell
    // and so inherits its piped input too.
    auto run = test_support::run_piped("/bin/sh", "1\nana\nsenha\n123\n2\n123\n4\n3\n", {"LANG=C.UTF-8"},
                                       {"-c", "ulimit -s 150 && exec \"$0\"", program});
    // A stack overflow would show here as a death by signal instead of status 0.
    EXPECT_EQ(run.status, test_support::exited_with(0)) << run.error_output;
    EXPECT_NE(run.output.find(utf8(texts::farewell)), std::string::npos) << visible(run.output);
}
