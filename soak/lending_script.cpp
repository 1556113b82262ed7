// SPDX-License-Identifier: MIT
#include "soak/lending_script.hpp"

#include <algorithm>
#include <csignal>
#include <iterator>
#include <string>
#include <vector>

#include "soak/random.hpp"

namespace soak {

namespace {

using test_support::exited_with;
using test_support::killed_by;

// Where the program waits as a fault comes: a child of its own reading a
// line while lent (the terminal must be as found), or a read of the
// library's own (in the library's mode).
enum class Waiting { child, line, hidden };

// How a child ends besides its exit status: signals a program may die by.
constexpr int child_deaths[] = {SIGKILL, SIGKILL, SIGTERM, SIGSEGV, SIGABRT, SIGHUP};

class LendingScript {
public:
    LendingScript(std::uint64_t seed, Script& script) : rng_(mix(seed)), script_(script) {
        script_.seed = seed;
        script_.target = Target::lender;
        script_.job_control = rng_.chance(35);
        script_.utf8_locale = rng_.chance(80);
        stops_left_ = script_.job_control ? 3 : 0;
        deepest_ = rng_.between(1, 5);
        if (rng_.chance(55)) points_left_ = rng_.between(0, 12);
    }

    void make() {
        for (int items = rng_.between(1, 4); items > 0 && !ended_; --items) {
            if (rng_.chance(70)) {
                lending(1);
                // The library has the terminal back: its mode at its next read.
                if (!ended_ && rng_.chance(70)) line();
            } else {
                line();
            }
        }
        if (!ended_) end(exited_with(0));
    }

private:
    void plan(std::string word) { script_.arguments.push_back(std::move(word)); }

    void add(Step::Kind kind, std::string text = {}, int value = 0, Settle settle = Settle::none, int rows = 0) {
        Step step;
        step.kind = kind;
        step.text = std::move(text);
        step.value = value;
        step.rows = rows;
        step.settle = settle;
        script_.steps.push_back(std::move(step));
    }

    void end(test_support::ExitStatus expected) {
        add(Step::Kind::end);
        script_.expected = expected;
        ended_ = true;
    }

    // A lending, and inside it children, reads, drawings, lendings deeper.
    void lending(int depth) {
        plan("(");
        ++open_;
        if (depth >= 2) script_.tags |= tag_lent_nested;
        for (int actions = rng_.between(1, 4); actions > 0 && !ended_; --actions) {
            int roll = rng_.below(100);
            if (roll < 45) {
                child();
            } else if (roll < 65 && depth < deepest_) {
                lending(depth + 1);
            } else if (roll < 80) {
                hidden();
            } else if (roll < 90) {
                line();
            } else {
                plan("draw:" + std::to_string(rng_.between(1, 3)));
                script_.tags |= tag_lent_drawing;
            }
        }
        if (ended_) return;
        plan(")");
        // Only the outermost lending's end gives the terminal back to the
        // library, which lends it as found again next time.
        if (--open_ == 0) changed_ = false;
    }

    std::string lower_case(int length) {
        std::string text;
        for (int i = 0; i < length; ++i) text += static_cast<char>('a' + rng_.below(26));
        return text;
    }

    // Capitals alone, five to seven (a hidden entry keeps eight at most, and
    // ends there, Enter or not): nothing else the soak or the lender writes
    // holds five of them in a row, so the whole secret in the output is an
    // echo of it.
    std::string new_secret() {
        std::string secret;
        for (int i = rng_.between(5, 7); i > 0; --i) secret += static_cast<char>('A' + rng_.below(26));
        script_.secrets.push_back(secret);
        return secret;
    }

    std::string child_mess() {
        if (rng_.chance(55)) return "-";
        std::string mess;
        while (mess.empty()) {
            if (rng_.chance(50)) mess += 'r';
            if (rng_.chance(50)) mess += 'c';
            if (rng_.chance(50)) mess += 'u';
        }
        return mess;
    }

    std::string child_death() {
        if (rng_.chance(55)) return "x" + std::to_string(rng_.chance(70) ? 0 : rng_.between(1, 3));
        int signal_number = child_deaths[rng_.below(static_cast<int>(std::size(child_deaths)))];
        if (signal_number == SIGKILL) script_.tags |= tag_child_killed;
        return "k" + std::to_string(signal_number);
    }

    void note_mess(const std::string& mess) {
        if (mess == "-") return;
        changed_ = true;
        if (mess.find('r') != std::string::npos) script_.tags |= tag_child_raw;
        if (mess.find('c') != std::string::npos) script_.tags |= tag_child_colours;
        if (mess.find('u') != std::string::npos) script_.tags |= tag_child_cursor;
    }

    void child() {
        // A child finds the terminal as found only once the library has had
        // it back from the last one that changed it: a read of its own.
        if (changed_) rng_.chance(50) ? line() : hidden();
        if (ended_) return;
        const std::string number = std::to_string(++count_);
        const std::string runs = "child " + number + " runs";
        const bool flood = signal_due() && rng_.chance(30);
        const std::string mess = flood ? "-" : child_mess();
        plan("child:" + number + ":" + mess + ":" + child_death());
        script_.tags |= tag_child_run;
        add(Step::Kind::show, "[child " + number + ": ready]");
        add(Step::Kind::check_lent, runs);
        if (!flood && fault(Waiting::child, runs)) return;
        const std::string line = "l" + number + lower_case(rng_.between(2, 8));
        add(Step::Kind::type, line + "\r");
        add(Step::Kind::show, "[child " + number + " read: " + line + "]");
        if (flood) return drawn_into_full_queue();
        note_mess(mess);
    }

    void line() {
        const std::string number = std::to_string(++count_);
        plan("line:" + number);
        if (open_ > 0) script_.tags |= tag_lent_line;
        add(Step::Kind::show_on_screen, "LINE " + number + ": ");
        add(Step::Kind::library_mode);
        if (fault(Waiting::line, {})) return;
        add(Step::Kind::type, lower_case(rng_.between(0, 12)) + "\r");
        changed_ = false;
    }

    void hidden() {
        const std::string number = std::to_string(++count_);
        plan("hidden:" + number);
        if (open_ > 0) script_.tags |= tag_lent_hidden;
        add(Step::Kind::show_on_screen, "PIN " + number + ": ");
        add(Step::Kind::library_mode);
        if (fault(Waiting::hidden, {})) return;
        const std::string secret = new_secret() + "\r";
        if (stops_left_ > 0 && rng_.chance(15)) {
            // A stop in the middle of the entry: its first part must stay
            // unseen, and still be there after fg.
            --stops_left_;
            auto split = static_cast<std::size_t>(rng_.between(1, static_cast<int>(secret.size()) - 2));
            add(Step::Kind::type, secret.substr(0, split));
            add(Step::Kind::stop, {}, 0, Settle::echo_off);
            script_.tags |= tag_stop_mid_line;
            add(Step::Kind::type, secret.substr(split));
        } else {
            add(Step::Kind::type, secret);
        }
        changed_ = false;
    }

    // Only where the terminal is as found or the library's: a child never
    // waits while another has left it changed, and a read of the library's
    // own has taken it back.
    bool signal_due() const { return points_left_ == 0; }

    // The faults a program meets where it waits; true when the session
    // ended here. `runs` names the child that reads, if one does. The
    // window keeps at least 80 x 25, the least the library's model covers:
    // in a smaller one the library shows a part of its screen, and its
    // prompts, looked for on the screen, may lie outside that part.
    bool fault(Waiting waiting, const std::string& runs) {
        if (signal_due()) {
            end_by_signal(waiting);
            return true;
        }
        if (points_left_ > 0) --points_left_;
        if (rng_.chance(8)) {
            add(Step::Kind::resize, {}, rng_.between(80, 200), Settle::none, rng_.between(25, 60));
            script_.tags |= tag_resize;
            if (waiting == Waiting::child) {
                script_.tags |= tag_child_resize;
                add(Step::Kind::sleep, {}, 30);
                add(Step::Kind::check_lent, runs + ", resized");
            }
        }
        if (stops_left_ > 0 && rng_.chance(15)) stop(waiting, runs);
        return false;
    }

    void stop(Waiting waiting, const std::string& runs) {
        --stops_left_;
        bool typed = keyboard_signals(waiting) && rng_.chance(60);
        Settle settle = waiting == Waiting::line ? Settle::key_mode : Settle::echo_off;
        add(Step::Kind::stop, {}, typed ? 1 : 0, waiting == Waiting::child ? Settle::none : settle);
        script_.tags |= typed ? tag_stop_typed : tag_stop_sent;
        if (waiting == Waiting::child) {
            // The soak's job-control parent follows the lender alone, not
            // its child: bg, which a child reading the terminal would stop
            // in, is for the library's own reads.
            script_.tags |= tag_child_stop;
            add(Step::Kind::sleep, {}, 20);
            add(Step::Kind::check_lent, runs + ", after fg");
            return;
        }
        if (rng_.chance(35)) {
            script_.steps.back().background = true;
            script_.steps.back().fg_at_once = rng_.chance(50);
            script_.tags |= script_.steps.back().fg_at_once ? tag_fg_at_once : tag_background;
        }
    }

    // The POSIX signals half the time, as for the other programs.
    int any_fatal_signal() {
        if (rng_.chance(50)) return posix_fatal_signals[rng_.below(static_cast<int>(std::size(posix_fatal_signals)))];
        const std::vector<int>& signals = fatal_signals();
        return signals[static_cast<std::size_t>(rng_.below(static_cast<int>(signals.size())))];
    }

    // Where Ctrl+C, Ctrl+\ and Ctrl+Z are signals: the terminal's own mode
    // while a child reads, and the library's at a line it reads. A hidden
    // entry reads them as keys, as a read of keys one by one does.
    static bool keyboard_signals(Waiting waiting) { return waiting != Waiting::hidden; }

    // Typed where the keyboard's signals are on, else sent.
    void signal_now(Waiting waiting) {
        int signal_number = any_fatal_signal();
        if ((signal_number == SIGINT || signal_number == SIGQUIT) && keyboard_signals(waiting) && rng_.chance(50)) {
            add(Step::Kind::type, signal_number == SIGINT ? "\x03" : "\x1c");
            script_.tags |= tag_signal_typed;
        } else {
            add(Step::Kind::signal, {}, signal_number);
            script_.signal_sent = signal_number;
        }
        if (waiting == Waiting::child) script_.tags |= tag_child_signal;
        script_.ending = Script::Ending::signal;
        end(killed_by(signal_number));
    }

    void end_by_signal(Waiting waiting) {
        if (rng_.chance(50)) add(Step::Kind::sleep, {}, rng_.between(1, 30));
        signal_now(waiting);
    }

    // The lender draws on and on while lent as the soak reads nothing, so
    // that its writes wait on a full queue; then a fatal signal, and still
    // nothing read for a moment.
    void drawn_into_full_queue() {
        plan("draw:400");
        script_.tags |= tag_lent_drawing | tag_reading_held;
        for (int left = rng_.between(300, 1500); left > 0;) {
            if (rng_.chance(20)) {
                add(Step::Kind::resize, {}, rng_.between(80, 220), Settle::none, rng_.between(25, 70));
                script_.tags |= tag_resize;
            }
            int part = std::min(left, rng_.between(30, 300));
            add(Step::Kind::hold_reading, {}, part);
            left -= part;
        }
        int signal_number = any_fatal_signal();
        if (rng_.chance(30)) {
            signal_number = rng_.chance(70) ? SIGINT : SIGQUIT;
            add(Step::Kind::type, signal_number == SIGINT ? "\x03" : "\x1c");
            script_.tags |= tag_signal_typed;
        } else {
            add(Step::Kind::signal, {}, signal_number);
            script_.signal_sent = signal_number;
        }
        if (int after = rng_.between(0, 400); after > 0) add(Step::Kind::hold_reading, {}, after);
        script_.ending = Script::Ending::signal;
        end(killed_by(signal_number));
    }

    Random rng_;
    Script& script_;
    int deepest_ = 1;
    int open_ = 0;          // lendings begun and not ended
    int count_ = 0;         // the children and reads so far, which numbers the next
    int stops_left_ = 0;    // under job control
    int points_left_ = -1;  // fault points before the fatal signal; -1: none comes
    bool changed_ = false;  // a child left the terminal changed since the library last had it
    bool ended_ = false;
};

}  // namespace

void make_lending_script(std::uint64_t seed, Script& script) { LendingScript(seed, script).make(); }

}  // namespace soak
