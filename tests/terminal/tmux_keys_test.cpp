// SPDX-License-Identifier: MIT
// Programs in a pane of tmux. console-demo, in a terminal that sends the keys itself:
// each key is named to tmux (send-keys), which sends the pane what it sends
// for that key, and the demo's status line is read back from the pane
// (capture-pane). The pane's TERM is tmux's own entry, which the demo reads.
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using test_support::run_piped;
using test_support::visible;

// tmux's path, from PATH; empty where it is not installed.
std::string find_tmux() {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path == nullptr ? "/usr/bin:/bin" : path);
    for (std::string directory; std::getline(directories, directory, ':');) {
        const std::string candidate = (directory.empty() ? "." : directory) + "/tmux";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// A tmux server of the test's own (its own socket, no configuration of the
// user's), with one detached session of 80 x 25 and no status line, so
// that the pane is the whole window; killed with everything in it at the
// end.
class TmuxSession {
public:
    TmuxSession(std::string tmux, const std::string& command)
        : tmux_(std::move(tmux)), socket_("console-keys-" + std::to_string(::getpid())) {
        char directory[] = "/tmp/console-keys-XXXXXX";
        if (::mkdtemp(directory) != nullptr) directory_ = directory;
        std::ofstream(directory_ + "/tmux.conf") << "set -g status off\nset -g escape-time 0\n";
        started_ =
            run({"-f", directory_ + "/tmux.conf", "new-session", "-d", "-x", "80", "-y", "25", "-s", "keys", command})
                .status == test_support::exited_with(0);
    }
    ~TmuxSession() {
        run({"kill-server"});
        std::remove((directory_ + "/tmux.conf").c_str());
        ::rmdir(directory_.c_str());
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }
    void send_key(const std::string& key) { run({"send-keys", "-t", "keys", key}); }
    // The pane's text, a line a row, trailing blanks dropped.
    std::vector<std::string> rows() {
        std::istringstream text(run({"capture-pane", "-p", "-t", "keys"}).output);
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }
    bool has_session() { return run({"has-session", "-t", "keys"}).status == test_support::exited_with(0); }

private:
    test_support::PipedRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"-L", socket_});
        return run_piped(tmux_, "", {"TMUX"}, arguments, 5000);
    }

    std::string tmux_;
    std::string socket_;
    std::string directory_;
    bool started_ = false;
};

// Polls, a little at a time and for at most `seconds`, until `done()`.
template <typename Done>
bool poll_until(Done done, int seconds = 3) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The status line, the row above the last.
std::string status_line(TmuxSession& session) {
    const std::vector<std::string> rows = session.rows();
    return rows.size() == 25 ? rows[23] : "";
}

TEST(ConsoleDemoInTmux, TheStatusLineNamesTheKeysTmuxSends) {
    const std::string tmux = find_tmux();
    if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* key;  // as send-keys names it
        const char* shown;
    };
    const Case cases[] = {
        {"Up", "tecla: Up"},
        {"S-F5", "tecla: Shift+F5"},
        {"C-Left", "tecla: Ctrl+Left"},
        {"M-x", "tecla: Alt+120"},
        {"Home", "tecla: Home"},
        {"BTab", "tecla: Shift+Tab"},
        {"End", "tecla: End"},
        {"F1", "tecla: F1"},
        {"F12", "tecla: F12"},
        {"C-F12", "tecla: Ctrl+F12"},
        {"S-Up", "tecla: Shift+Up"},
        {"M-Down", "tecla: Alt+Down"},
        {"C-S-Right", "tecla: Ctrl+Shift+Right"},
        {"M-Home", "tecla: Alt+Home"},
        {"IC", "tecla: Insert"},
        {"DC", "tecla: Delete"},
        {"PPage", "tecla: PgUp"},
        {"NPage", "tecla: PgDn"},
        {"a", "tecla: 97"},
        {"Enter", "tecla: 13"},
    };
    TmuxSession session(tmux, std::string("env LANG=C.UTF-8 '") + CONSOLE_DEMO_PROGRAM + "'");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(poll_until([&] { return status_line(session).find("q termina") != std::string::npos; }, 20))
        << status_line(session);
    for (const Case& c : cases) {
        session.send_key(c.key);
        EXPECT_TRUE(poll_until([&] { return status_line(session) == c.shown; }))
            << c.key << " shows " << visible(status_line(session));
    }
    session.send_key("q");
    EXPECT_TRUE(poll_until([&] { return !session.has_session(); })) << "q ends the demo, and its pane";
}

// At a UTF-8 terminal in tmux, in page 65001: a wide character that does
// not fit before the window's right edge goes whole to the next row, at a
// 20-column window's edge as at the screen's, and the cursor counts cells.
TEST(WideTextInTmux, AWideCharacterWrapsWholeAtTheWindowsEdge) {
    const std::string tmux = find_tmux();
    if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession session(tmux, std::string("env LANG=C.UTF-8 '") + WIDE_TEXT_PROBE_PROGRAM + "'");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(poll_until(
        [&] {
            const std::vector<std::string> rows = session.rows();
            return rows.size() == 25 && rows[19].find(']') != std::string::npos;
        },
        20));
    const std::vector<std::string> rows = session.rows();
    EXPECT_EQ(rows[0], "abcdefghijklmnopqrs");
    EXPECT_EQ(rows[1], "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(rows[9], std::string(78, ' ') + "x");
    EXPECT_EQ(rows[10], "\xED\x95\x9C|");
    // 中文 takes columns 1 to 4 of the second row, 한| columns 1 to 3.
    EXPECT_EQ(rows[19], "[5,2] [4,11]");
    session.send_key("q");
    EXPECT_TRUE(poll_until([&] { return !session.has_session(); }));
}

}  // namespace
