// The built registry, run as a user runs it: with piped input, and at a
// terminal (a pseudo-terminal) with signals arriving mid-entry.
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"
#include "tests/support/transcript.hpp"

#include <csignal>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using test_support::rule;
using test_support::visible;

const std::string program = REGISTRY_PROGRAM;

const std::string menu = rule('=') +
                         "\nDIGITE 1 PARA: CRIAR UMA NOVA CONTA.\n"
                         "DIGITE 2 PARA: EXIBIR/MODIFICAR UMA CONTA JÁ EXISTENTE.\n"
                         "DIGITE 3 PARA: ENCERRAR O PROGRAMA.\n" +
                         rule('-') + "\n";
const std::string prompt = "ESCOLHA UMA DAS 3 OPERAÇÕES E PRESSIONE ENTER PARA CONFIRMAR: ";
const std::string after_choice = rule('=') + "\n\n";

TEST(PipedRun, AWholeSessionWritesThePlainDialogue) {
    auto run = test_support::run_piped(program, "1\nana\nsenha\n123\n2\n123\n1\nbia\n4\n9\n3\n",
                                       {"LANG=C.UTF-8"});
    auto account = [](const std::string& login) {
        return rule('-') + "\n1 - LOGIN: " + login + "\n2 - PASSWORD: ********\n3 - SECURITY CODE: ********\n" +
               rule('-') + "\n";
    };
    std::string edit_menu =
        "DIGITE 1 PARA: EDITAR O LOGIN\nDIGITE 2 PARA: EDITAR O PASSWORD\nDIGITE 3 PARA: EDITAR O SECURITY CODE\n"
        "DIGITE 4 PARA: CANCELAR A OPERAÇÃO\n" +
        rule('-') + "\n";
    std::string edit_prompt = "ESCOLHA UMA DAS OPÇÕES ACIMA E PRESSIONE ENTER PARA CONFIRMAR: ";
    std::string expected =
        menu + prompt + after_choice + rule('=') +
        "\nINFORME OS DADOS EXIGIDOS ABAIXO E PRESSIONE ENTER PARA CONFIRMAR CADA INFORMAÇÃO:\n" + rule('-') +
        "\nLOGIN: PASSWORD: SECURITY CODE: " + rule('-') + "\nCONTA CRIADA COM SUCESSO!\n" + rule('=') +
        "\n\n" + menu + prompt + after_choice + rule('=') +
        "\nINSIRA O CÓDIGO DE SEGURANÇA DA CONTA QUE DESEJA MODIFICAR: " + rule('-') + "\nCONTA ENCONTRADA!\n" +
        account("ana") + edit_menu + edit_prompt + rule('-') +
        "\nDIGITE O NOVO LOGIN: O LOGIN FOI ALTERADO COM SUCESSO!\n" + rule('-') + "\n" + edit_menu +
        edit_prompt + rule('-') + "\n" + rule('-') + "\nA OPERAÇÃO FOI CANCELADA!\n" + rule('-') +
        "\nESTADO ATUAL DA CONTA:\n" + account("bia") + menu + prompt +
        after_choice + "OPÇÃO INVÁLIDA. TENTE NOVAMENTE\n" + prompt + after_choice +
        "OBRIGADO POR TESTAR O PROGRAMA!\n" + rule('=') + "\n";
    EXPECT_EQ(run.output, expected) << visible(run.output);
    EXPECT_EQ(run.status, test_support::exited_with(0));
    EXPECT_EQ(run.error_output, "");
}

TEST(PipedRun, TheEndOfTheInputEndsTheRunAfterOneLineBreak) {
    struct Case {
        const char* input;
        std::string tail;
    };
    const Case cases[] = {
        {"", prompt + "\n"},
        {"1\nana", "LOGIN: PASSWORD: \n"},
        {"2\n", "QUE DESEJA MODIFICAR: \n"},
        {"\n\n\n", "OPÇÃO INVÁLIDA. TENTE NOVAMENTE\n" + prompt + "\n"},
    };
    for (const Case& c : cases) {
        auto run = test_support::run_piped(program, c.input);
        EXPECT_TRUE(run.output.ends_with(c.tail)) << c.input << "\n" << visible(run.output);
        EXPECT_EQ(run.status, test_support::exited_with(0)) << c.input;
    }
}

TEST(PipedRun, AnOverLongLineKeepsItsStartAndTheNextLineIsReadAfresh) {
    std::string login(300, 'L');
    auto run = test_support::run_piped(program, "9" + std::string(400, 'x') + "\n1\n" + login + "\np\nc\n2\nc\n4\n3\n");
    EXPECT_NE(run.output.find("OPÇÃO INVÁLIDA. TENTE NOVAMENTE\n"), std::string::npos);
    EXPECT_NE(run.output.find("1 - LOGIN: " + login.substr(0, 255) + "\n"), std::string::npos) << visible(run.output);
    EXPECT_EQ(run.status, test_support::exited_with(0));
}

TEST(PipedRun, CharactersTheCodePageLacksBecomeQuestionMarks) {
    auto run = test_support::run_piped(program, "1\nJosé 中 \xFF\nsenha\ncod\n2\ncod\n4\n3\n");
    EXPECT_NE(run.output.find("1 - LOGIN: José ? ÿ\n"), std::string::npos) << visible(run.output);
}

// ---- At a terminal ---------------------------------------------------------

class AtTerminal : public ::testing::Test {
protected:
    test_support::PtySession session{program, {}, {"LANG=C.UTF-8"}};
    termios found{};

    void SetUp() override { found = session.mode_at_start(); }

    void answer(std::string_view prompt_text, std::string_view keys) {
        ASSERT_TRUE(session.wait_for(prompt_text)) << visible(session.output());
        session.type(keys);
    }

    void expect_mode_as_found() {
        termios now = session.terminal_mode();
        EXPECT_EQ(now.c_lflag, found.c_lflag);
        EXPECT_EQ(now.c_iflag, found.c_iflag);
    }
};

TEST_F(AtTerminal, SecretsAreNeverEchoedAndColoursArriveAsSgr) {
    answer("CONFIRMAR: ", "1\r");
    answer("LOGIN: ", "maria\r");
    answer("PASSWORD: ", "");
    EXPECT_FALSE(session.terminal_mode().c_lflag & ECHO);
    session.type("s3nh4\r");
    answer("SECURITY CODE: ", "c0d1g0\r");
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
    EXPECT_NE(out.find("\x1b[94m" + rule('=')), std::string::npos);
    EXPECT_NE(out.find("\x1b[0mDIGITE 1 PARA: \x1b[92mCRIAR UMA NOVA CONTA."), std::string::npos);
    EXPECT_NE(out.find("\x1b[91mENCERRAR O PROGRAMA."), std::string::npos);
    EXPECT_NE(out.find("CONFIRMAR: \x1b[0m"), std::string::npos) << "typing happens in the normal colours";
    EXPECT_TRUE(out.ends_with("\x1b[0m\r\n") || out.ends_with("continuar. . .\r\n")) << visible(out);
    std::string plain = test_support::unix_newlines(test_support::strip_escape_sequences(out));
    EXPECT_NE(plain.find("PASSWORD: \nSECURITY CODE: \n"), std::string::npos) << visible(plain);
    expect_mode_as_found();
}

TEST_F(AtTerminal, InterruptDuringAHiddenEntryPutsTheModeBackAndDiesOfTheSignal) {
    answer("CONFIRMAR: ", "2\r");
    answer("MODIFICAR: ", "");
    ASSERT_FALSE(session.terminal_mode().c_lflag & ECHO);
    session.type("\x03");  // Ctrl+C, as the terminal sends it
    EXPECT_EQ(session.wait_exit(), test_support::killed_by(SIGINT));
    expect_mode_as_found();
}

TEST_F(AtTerminal, TerminationAndHangupDuringAHiddenEntryPutTheModeBack) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
        test_support::PtySession run{program, {}, {"LANG=C.UTF-8"}};
        termios before = run.mode_at_start();
        ASSERT_TRUE(run.wait_for("CONFIRMAR: "));
        run.type("1\r");
        ASSERT_TRUE(run.wait_for("LOGIN: "));
        run.type("x\r");
        ASSERT_TRUE(run.wait_for("PASSWORD: "));
        run.send_signal(signal_number);
        EXPECT_EQ(run.wait_exit(), test_support::killed_by(signal_number));
        EXPECT_EQ(run.terminal_mode().c_lflag, before.c_lflag) << signal_number;
    }
}

// Under a job-control shell, as a person runs it: Ctrl+Z stops the program,
// the shell reads a line with the terminal as found, then `fg` resumes it.
TEST(AtTerminalUnderAShell, StoppedDuringAHiddenEntryTheShellGetsEchoAndFgTurnsItOffAgain) {
    test_support::PtySession session{"/bin/bash",
                                     {"--norc", "--noprofile", "-c", "set -m; \"$0\"; read -r _; fg", program},
                                     {"LANG=C.UTF-8"}};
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
    ASSERT_TRUE(wait_for_echo(false));
    session.type("\x1a");  // Ctrl+Z
    EXPECT_TRUE(wait_for_echo(true)) << "the shell gets the terminal with echo on";
    session.type("\r");     // the shell's `read`, then `fg`
    EXPECT_TRUE(wait_for_echo(false)) << "the entry goes on without echo";
    session.type("nope\r");
    ASSERT_TRUE(session.wait_for("CONFIRMAR: ")) << visible(session.output());
    session.type("3\r");
    ASSERT_TRUE(session.wait_for("continuar. . ."));
    session.type("\x03");
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0)) << "Ctrl+C is a key to the pause";
    EXPECT_EQ(session.output().find("nope"), std::string::npos);
    EXPECT_TRUE(session.terminal_mode().c_lflag & ECHO);
}

// Stopped with a choice half typed: after `fg` the prompt and what was typed
// show again on a fresh line, and the line goes on from there.
TEST(AtTerminalUnderAShell, StoppedAtAVisiblePromptTheTypedTextSurvives) {
    test_support::PtySession session{"/bin/bash",
                                     {"--norc", "--noprofile", "-c", "set -m; \"$0\"; read -r _; fg", program},
                                     {"LANG=C.UTF-8"}};
    ASSERT_TRUE(session.wait_for("CONFIRMAR: "));
    session.type("2");
    ASSERT_TRUE(session.wait_for("2"));
    session.type("\x1a");  // Ctrl+Z
    for (int i = 0; i < 500 && !(session.terminal_mode().c_lflag & ECHO); ++i) usleep(10000);
    ASSERT_TRUE(session.terminal_mode().c_lflag & ECHO) << "the shell has the terminal as found";
    session.type("\r");  // the shell's `read`, then `fg`
    ASSERT_TRUE(session.wait_for("CONFIRMAR: \x1b[0m2")) << visible(session.output());
    session.type("\r");
    ASSERT_TRUE(session.wait_for("MODIFICAR: ")) << "the choice was 2" << visible(session.output());
    session.type("\x03");
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(128 + SIGINT)) << "the shell tells of the interrupt";
}

// Typed faster than the program prints, or pasted: every key waits unseen
// until a read takes it, so the hidden entries never show.
TEST_F(AtTerminal, AWholeSessionPastedAtOnceShowsNoSecret) {
    answer("CONFIRMAR: ", "1\rana\rs3nh4\rc0d1g0\r2\rc0d1g0\r4\r3\rk");
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0));
    const std::string& out = session.output();
    EXPECT_EQ(out.find("s3nh4"), std::string::npos) << visible(out);
    EXPECT_EQ(out.find("c0d1g0"), std::string::npos) << visible(out);
    std::string plain = test_support::strip_escape_sequences(out);
    EXPECT_NE(plain.find("LOGIN: ana\r\n"), std::string::npos) << visible(plain);
    EXPECT_NE(plain.find("1 - LOGIN: ana\r\n"), std::string::npos) << visible(plain);
    expect_mode_as_found();
}

// Text the program writes never commands the terminal: a login holding
// escape bytes, piped in while the output is a terminal, shows them as
// pictures of themselves.
TEST(AtTerminalWithPipedInput, StoredEscapeBytesShowAsCharacters) {
    test_support::PtySession session{
        "/bin/sh",
        {"-c", "printf '1\\n\\033(0\\033[?25l\\np\\nc\\n2\\nc\\n4\\n3\\n' | \"$0\"", program},
        {"LANG=C.UTF-8"}};
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0));
    const std::string& out = session.output();
    EXPECT_EQ(out.find("\x1b(0"), std::string::npos) << visible(out);
    EXPECT_EQ(out.find("\x1b[?25l"), std::string::npos) << visible(out);
    std::string plain = test_support::strip_escape_sequences(out);
    EXPECT_NE(plain.find("1 - LOGIN: \u241B(0\u241B[?25l\r\n"), std::string::npos) << visible(plain);
}

TEST_F(AtTerminal, EndOfInputAtAPromptEndsTheRunCleanly) {
    answer("CONFIRMAR: ", "1\r");
    answer("LOGIN: ", "\x04");  // Ctrl+D on an empty line
    EXPECT_EQ(session.wait_exit(), test_support::exited_with(0));
    expect_mode_as_found();
}

}  // namespace
