// SPDX-License-Identifier: MIT
#include "soak/generators.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <iterator>
#include <csignal>
#include <string>
#include <vector>

#include "soak/lending_script.hpp"
#include "soak/program_texts.hpp"
#include "soak/random.hpp"
#include "soak/standard_input.hpp"

namespace soak {

namespace {

using test_support::exited_with;
using test_support::ExitStatus;
using test_support::killed_by;

// Whether a piece of `secret` could be found in the output without any echo.
bool in_program_texts(const std::string& secret) {
    static const std::string texts = lower_case_texts + job_control_notes;
    for (std::size_t at = 0; at + 8 <= secret.size(); ++at)
        if (texts.find(secret.substr(at, 8)) != std::string::npos) return true;
    return false;
}

// Keys without a character. Those that move the cursor back into the line
// are kept apart: typed after a line's first character, the others leave
// that character first, as the model of the dialogue assumes.
const std::vector<std::string> forward_keys = {"\x1b[A",   "\x1b[B",  "\x1b[C",  "\x1b[F",    "\x1bOP", "\x1bOQ",
                                               "\x1b[15~", "\x1b[3~", "\x1b[5~", "\x1b[1;5C", "\x1b[2~"};
const std::vector<std::string> backward_keys = {"\x1b[D", "\x1b[H", "\x1b[1;2D"};
const std::vector<std::string> escape_keys = [] {
    std::vector<std::string> keys = forward_keys;
    keys.insert(keys.end(), backward_keys.begin(), backward_keys.end());
    return keys;
}();
const std::vector<std::string> accented = {"é", "ç", "ã", "Ü", "€", "中", "😀", "Ω", "ß"};
// Truncated sequences, stray continuation bytes, overlong forms, surrogates,
// bytes UTF-8 never uses.
const std::vector<std::string> broken = {"\xff",
                                         "\xfe",
                                         "\x80",
                                         "\xbf",
                                         "\xc3",
                                         "\xe2\x82",
                                         "\xc0\xaf",
                                         "\xed\xa0\x80",
                                         "\xf8\x88\x80\x80\x80",
                                         "\xf4\x90\x80\x80",
                                         "\xe0\x80"};
// Control keys with no meaning to the terminal in the demo's key mode.
// Not Ctrl+S or Ctrl+Q: the terminal may act on them (IXON), and stopped
// output is a fault of its own here.
const std::vector<std::string> demo_controls = {"\r",   "\t",   "\x7f", "\x04", "\x01", "\x02", "\x05",
                                                "\x08", "\x0c", "\x0e", "\x10", "\x15", "\x16", "\x17"};
const std::vector<std::string> pause_keys = {"k",    "\r",     " ", "\x03", "\x04", "\x1a",
                                             "\x1b", "\x1b[A", "é", "\xff", "Z"};

constexpr char alphanumerics[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// The shared part of both programs' scripts: the points where a session
// may end or be stopped, how it ends, and the faults of the terminal.
class Generator {
public:
    Generator(std::uint64_t seed, Script& script) : rng_(mix(seed)), script_(script) {
        script_.seed = seed;
        script_.job_control = rng_.chance(35);
        script_.utf8_locale = rng_.chance(80);
        stops_left_ = script_.job_control ? 3 : 1;
        terminal_faults_left_ = script_.job_control ? 1 : 0;
    }

protected:
    void choose_ending(bool end_of_input_possible) {
        int roll = rng_.below(100);
        if (roll < 35) {
            script_.ending = Script::Ending::normal;
            points_left_ = INT_MAX;
        } else if (roll < 55 && end_of_input_possible) {
            script_.ending = Script::Ending::end_of_input;
            points_left_ = rng_.between(0, 40);
        } else {
            script_.ending = Script::Ending::signal;
            points_left_ = rng_.between(0, 40);
            // The registry ignores SIGPIPE: a reader gone is a failed write
            // to it, reported as such.
            do {
                signal_ = any_fatal_signal();
            } while (signal_ == SIGPIPE && script_.target == Target::registry);
            typed_signal_ = (signal_ == SIGINT || signal_ == SIGQUIT) && rng_.chance(50);
        }
    }

    // The POSIX signals half the time, so each of them is still tried
    // often beside the thirty and more of the system's own.
    int any_fatal_signal() {
        if (rng_.chance(50)) return posix_fatal_signals[rng_.below(static_cast<int>(std::size(posix_fatal_signals)))];
        const std::vector<int>& signals = fatal_signals();
        return signals[static_cast<std::size_t>(rng_.below(static_cast<int>(signals.size())))];
    }

    // The signal is due here, at a moment the script knows where the
    // program is.
    bool signal_due_here() const {
        return script_.ending == Script::Ending::signal && points_left_ == 0 && !typing_ahead();
    }

    // The soak reads nothing for a while (300 ms to 1.5 s) as the program
    // writes: `keys` it answers, typed first, and the window resized now
    // and then (each a whole new screen), so that its writes wait on a full
    // queue. The hold comes in parts of up to `longest_part_ms`, each after
    // a resize at `resize_percent`. Then the fatal signal, typed where
    // `keyboard_signals`, and still nothing read for a moment, well within
    // the second a program may wait for room to put the terminal back.
    void hold_then_signal(const std::string& keys, bool keyboard_signals, int resize_percent, int longest_part_ms) {
        script_.tags |= tag_reading_held;
        if (!keys.empty()) type(keys);
        for (int left = rng_.between(300, 1500); left > 0;) {
            if (rng_.chance(resize_percent)) {
                add(Step::Kind::resize, {}, rng_.between(60, 220), Settle::none, rng_.between(20, 70));
                script_.tags |= tag_resize;
            }
            int part = std::min(left, rng_.between(30, longest_part_ms));
            add(Step::Kind::hold_reading, {}, part);
            left -= part;
        }
        // Ctrl+C or Ctrl+\ more often here than the draw of the signal
        // gives: a key typed into a terminal whose output is full.
        if (keyboard_signals && !typed_signal_ && rng_.chance(30)) {
            signal_ = rng_.chance(70) ? SIGINT : SIGQUIT;
            typed_signal_ = true;
        }
        if (keyboard_signals && typed_signal_) {
            type(signal_ == SIGINT ? "\x03" : "\x1c");
            script_.tags |= tag_signal_typed;
        } else {
            add(Step::Kind::signal, {}, signal_);
            script_.signal_sent = signal_;
        }
        if (int after = rng_.between(0, 400); after > 0) add(Step::Kind::hold_reading, {}, after);
        end(killed_by(signal_));
    }

    // Sometimes the signal comes before the program has shown anything,
    // maybe before it has even put its handlers in place.
    bool signal_at_start() {
        if (script_.ending != Script::Ending::signal || !rng_.chance(12)) return false;
        script_.tags |= tag_at_start;
        // The demo draws its first screen for a few milliseconds: land in it.
        if (rng_.chance(70)) sleep(rng_.between(0, script_.target == Target::demo ? 8 : 4));
        send_fatal_signal();
        return true;
    }

    // Typing ahead: from here on, the next `entries` answers (lines or
    // hidden entries) are typed before their prompts are waited for; with
    // `pasted`, in one write with what is typed ahead of them.
    void type_ahead(int entries, bool pasted) {
        ahead_ = true;
        ahead_entries_ = entries;
        pasting_ = pasted;
    }
    bool typing_ahead() const { return ahead_; }

    void add(Step::Kind kind, std::string text = {}, int value = 0, Settle settle = Settle::none, int rows = 0) {
        Step step;
        step.kind = kind;
        step.text = std::move(text);
        step.value = value;
        step.rows = rows;
        step.settle = settle;
        script_.steps.push_back(std::move(step));
    }
    void show(const std::string& text) {
        if (typing_ahead()) {
            shows_held_.push_back(text);
        } else {
            add(Step::Kind::show, text);
        }
    }
    void type(const std::string& keys) {
        if (typing_ahead() && pasting_) {
            paste_ += keys;
        } else {
            add(Step::Kind::type, keys);
        }
    }
    // Ends typing ahead: the paste goes in, then the prompts and answers it
    // was typed ahead of are waited for, in order, unless the session ends
    // at a moment where which of them showed is not known.
    void stop_typing_ahead(bool wait_for_shows) {
        ahead_ = false;
        if (!paste_.empty()) add(Step::Kind::type, paste_);
        paste_.clear();
        if (wait_for_shows)
            for (const std::string& text : shows_held_) add(Step::Kind::show, text);
        shows_held_.clear();
    }
    void sleep(int ms) {
        if (ms > 0) add(Step::Kind::sleep, {}, ms);
    }
    void settle(Settle settle) { add(Step::Kind::settle, {}, 0, settle); }
    void end(ExitStatus expected) {
        add(Step::Kind::end);
        script_.expected = expected;
    }

    // Ctrl+S typed, or the terminal's output stopped from outside, before the
    // fatal signal: the program must end by it all the same, not hang
    // writing. With `keys`, something is typed into the stopped terminal too.
    void maybe_stop_output(bool keys) {
        if (!rng_.chance(30)) return;
        bool typed = !script_.job_control || rng_.chance(50);
        add(Step::Kind::stop_output, {}, typed ? 1 : 0);
        script_.tags |= typed ? tag_output_stopped_typed : tag_output_stopped_tcflow;
        if (keys && rng_.chance(50)) type(printable(rng_.between(1, 40), 'q'));
        sleep(rng_.between(0, 20));
    }

    void send_fatal_signal(bool keys = false) {
        stop_typing_ahead(false);
        maybe_stop_output(keys);
        add(Step::Kind::signal, {}, signal_);
        script_.signal_sent = signal_;
        end(killed_by(signal_));
    }

    // Ctrl+C or Ctrl+\ at a prompt, where the keyboard's signals are on.
    void end_at_prompt() {
        if (!typed_signal_) return send_fatal_signal(true);
        stop_typing_ahead(false);
        maybe_stop_output(true);
        type(signal_ == SIGINT ? "\x03" : "\x1c");
        script_.tags |= tag_signal_typed;
        end(killed_by(signal_));
    }

    bool due() {
        if (points_left_ == INT_MAX) return false;
        if (points_left_ > 0) {
            --points_left_;
            return false;
        }
        return true;
    }
    void make_due() {
        if (script_.ending != Script::Ending::normal) points_left_ = 0;
    }

    void maybe_resize() {
        if (!rng_.chance(4)) return;
        int columns = rng_.between(20, 200);
        add(Step::Kind::resize, {}, columns, Settle::none, rng_.between(5, 60));
        script_.tags |= tag_resize;
    }

    // A stop at a prompt: typed Ctrl+Z and fg, sometimes by way of bg; or,
    // with no job control, Ctrl+Z that stops nothing.
    // bg, then fg: at once half the time (the job still runs, and fg gives
    // it the terminal without a signal), else once the terminal stopped it.
    void background_then_fg() {
        script_.steps.back().background = true;
        script_.steps.back().fg_at_once = rng_.chance(50);
        script_.tags |= script_.steps.back().fg_at_once ? tag_fg_at_once : tag_background;
    }

    void stop_at_prompt(Settle settle) {
        --stops_left_;
        if (!script_.job_control) {
            add(Step::Kind::orphan_stop, {}, 0, settle);
            script_.tags |= tag_stop_orphan;
            return;
        }
        add(Step::Kind::stop, {}, 1, settle);
        if (rng_.chance(35)) {
            background_then_fg();
        } else {
            script_.tags |= tag_stop_typed;
        }
    }

    // The program waits for input with the keyboard's signals on (a line, a
    // hidden line, or the demo's keys). True when the session ended here.
    bool at_prompt(Settle settle, bool end_of_input_here = true) {
        if (typing_ahead() && ahead_entries_ != INT_MAX) --ahead_entries_;
        if (due()) {
            if (script_.ending == Script::Ending::signal) {
                end_at_prompt();
                return true;
            }
            if (script_.ending == Script::Ending::end_of_input && end_of_input_here) {
                type("\x04");  // Ctrl+D on an empty line
                stop_typing_ahead(true);
                script_.tags |= tag_end_of_input;
                end(exited_with(0));
                return true;
            }
        }
        if (typing_ahead()) return false;  // the program may be anywhere before this prompt
        maybe_resize();
        if (stops_left_ > 0 && rng_.chance(12)) stop_at_prompt(settle);
        return false;
    }

    // O_NONBLOCK set on the terminal by the job-control parent, which shares
    // its file description as a shell does; now and then with the output
    // held while the keys just typed are answered, so the program's writes
    // meet a terminal that takes nothing.
    void set_non_blocking() {
        --terminal_faults_left_;
        script_.tags |= tag_non_blocking;
        bool held = rng_.chance(50) && !script_.steps.empty() && script_.steps.back().kind == Step::Kind::type;
        if (!held) {
            add(Step::Kind::non_blocking);
            return;
        }
        script_.tags |= tag_non_blocking_held;
        Step keys = std::move(script_.steps.back());
        script_.steps.pop_back();
        add(Step::Kind::non_blocking);
        add(Step::Kind::stop_output, {}, 0);
        script_.steps.push_back(std::move(keys));
        sleep(rng_.between(20, 200));
        add(Step::Kind::resume_output);
    }

    // Just after keys went in, while the program may be anywhere in
    // reading, working or writing. True when the session ended here.
    bool after_typing() {
        if (due() && script_.ending == Script::Ending::signal) {
            stop_typing_ahead(false);
            if (rng_.chance(70)) sleep(rng_.between(0, 12));
            send_fatal_signal();
            return true;
        }
        if (typing_ahead()) {
            if (ahead_entries_ == 0) stop_typing_ahead(true);
            return false;
        }
        if (terminal_faults_left_ > 0 && rng_.chance(6)) set_non_blocking();
        if (script_.job_control && stops_left_ > 0 && rng_.chance(7)) {
            --stops_left_;
            if (rng_.chance(70)) sleep(rng_.between(0, 8));
            add(Step::Kind::stop, {}, 0);
            script_.tags |= tag_stop_sent;
        }
        maybe_resize();
        if (secrets_ahead_ && rng_.chance(20)) type_ahead(rng_.between(1, 4), rng_.chance(50));
        return false;
    }

    // Where the keyboard's signals are off (the pause): a signal can still
    // be sent, and the program stopped from outside.
    bool at_key_wait() {
        stop_typing_ahead(true);
        if (due() && script_.ending == Script::Ending::signal) {
            send_fatal_signal();
            return true;
        }
        if (script_.job_control && stops_left_ > 0 && rng_.chance(25)) {
            --stops_left_;
            add(Step::Kind::stop, {}, 0, Settle::key_read);
            if (rng_.chance(30)) {
                background_then_fg();
            } else {
                script_.tags |= tag_stop_sent;
            }
        }
        maybe_resize();
        return false;
    }

    // An answer typed in two parts with a stop between them, the prompt's
    // read under way: the first part must still be there after fg. The
    // split falls inside the answer's leading letters and digits, never
    // within a character or a key's sequence. True when it was so typed.
    bool typed_with_stop(const std::string& answer, Settle settle) {
        if (!script_.job_control || stops_left_ == 0 || typing_ahead() || !rng_.chance(10)) return false;
        std::size_t run = 0;
        while (run < answer.size() && std::isalnum(static_cast<unsigned char>(answer[run]))) ++run;
        if (run < 2) return false;
        --stops_left_;
        auto split = static_cast<std::size_t>(rng_.between(1, static_cast<int>(run) - 1));
        type(answer.substr(0, split));
        add(Step::Kind::stop, {}, rng_.chance(50) ? 1 : 0, settle);
        script_.tags |= tag_stop_mid_line;
        type(answer.substr(split));
        return true;
    }

    std::string random_alphanumerics(int length) {
        std::string text;
        for (int i = 0; i < length; ++i) text += alphanumerics[rng_.below(36)];
        return text;
    }

    std::string printable(int length, char avoided = '\0') {
        std::string text;
        while (static_cast<int>(text.size()) < length) {
            char c = static_cast<char>(rng_.between(0x20, 0x7e));
            if (c != avoided) text += c;
        }
        return text;
    }

    // Anything a person might type into a line after its first character.
    std::string junk(int pieces) {
        std::string text;
        for (int i = 0; i < pieces; ++i) {
            int roll = rng_.below(100);
            if (roll < 55) {
                text += printable(rng_.between(1, 6));
            } else if (roll < 70) {
                text += rng_.pick(accented);
            } else if (roll < 82) {
                text += rng_.pick(broken);
                text += printable(1);  // so a truncated sequence meets a plain byte
                script_.tags |= tag_invalid_utf8;
            } else if (roll < 92) {
                text += rng_.pick(forward_keys);
            } else {
                text += '\t';
            }
        }
        return text;
    }

    // The rest of a line: mostly nothing or a little, sometimes far past the
    // 255 characters a line keeps.
    std::string line_tail() {
        int roll = rng_.below(100);
        if (roll < 55) return "";
        if (roll < 90) return junk(rng_.between(1, 5));
        script_.tags |= tag_over_long;
        return junk(2) + printable(rng_.between(260, 1200));
    }

    Random rng_;
    Script& script_;
    int stops_left_ = 0;
    bool secrets_ahead_ = false;  // whether answers may be typed ahead of their prompts

private:
    int points_left_ = INT_MAX;
    int signal_ = SIGINT;
    bool typed_signal_ = false;
    int terminal_faults_left_ = 0;
    bool ahead_ = false;
    int ahead_entries_ = 0;  // still to be typed ahead; INT_MAX: the rest of the session
    bool pasting_ = false;
    std::string paste_;
    std::vector<std::string> shows_held_;
};

// The registry's dialogue, followed step by step with a model of its table,
// so every screen it must show next is known.
class RegistryScript : public Generator {
public:
    RegistryScript(std::uint64_t seed, Script& script) : Generator(seed, script) {
        script_.target = Target::registry;
        choose_ending(true);
        rounds_left_ = rng_.between(1, 8);
        secrets_ahead_ = true;
    }

    void make() {
        if (signal_at_start()) return;
        // The whole session pasted at once, before the first prompt, once
        // the program holds the terminal (keys typed before it even started
        // are the terminal's own to echo).
        if (rng_.chance(10)) {
            settle(Settle::echo_off);
            type_ahead(INT_MAX, true);
            script_.tags |= tag_session_pasted;
        }
        for (;;) {
            show(main_prompt);
            if (rounds_left_ == 0) make_due();
            if (held_at_menu("123")) return;
            if (at_prompt(Settle::none)) return;
            if (rounds_left_ == 0) return finish();
            --rounds_left_;
            int roll = rng_.below(100);
            bool ended = false;
            if (roll < 38) {
                ended = create();
            } else if (roll < 70) {
                ended = look_up();
            } else if (roll < 94) {
                type(junk_choice("123"));
                ended = after_typing();
                if (!ended) show(invalid_choice);
            } else {
                return finish();
            }
            if (ended) return;
        }
    }

private:
    struct Account {
        std::string token;  // the start of its login, unique in the session
        std::string code;   // as typed
    };

    // A code as the table keeps it: a line is cut after 255 characters (the
    // long codes made here are plain ASCII, so characters are bytes).
    static std::string kept(const std::string& code) { return code.substr(0, 255); }

    int slot_with_code(const std::string& code) const {
        for (std::size_t i = 0; i < accounts_.size(); ++i)
            if (kept(accounts_[i].code) == kept(code)) return static_cast<int>(i);
        return -1;
    }

    std::string choice(char chosen) { return std::string(1, chosen) + line_tail() + "\r"; }

    // A line whose first character is none of `valid`.
    std::string junk_choice(const std::string& valid) {
        std::string first = junk_start(valid);
        return first.empty() ? "\r" : first + line_tail() + "\r";
    }

    // The start of such a line, or nothing: an empty line.
    std::string junk_start(const std::string& valid) {
        int roll = rng_.below(100);
        if (roll < 12) return "";
        std::string first;
        if (roll < 55) {
            static const std::string starts = "0456789abxyzABXYZ#-. ";
            do {
                first = std::string(1, starts[static_cast<std::size_t>(rng_.below(static_cast<int>(starts.size())))]);
            } while (valid.find(first[0]) != std::string::npos);
        } else if (roll < 75) {
            first = rng_.pick(accented) + "x";
        } else {
            first = rng_.pick(broken) + "x";
            script_.tags |= tag_invalid_utf8;
        }
        return first;
    }

    // At a menu where the signal is due, now and then: short lines of
    // invalid choices pasted, each answered with a few hundred bytes (the
    // menu again), as the soak reads nothing. The paste stays within what
    // the terminal's input keeps, so the signal's key still gets in. True
    // when the session ended here.
    bool held_at_menu(const std::string& valid) {
        if (!signal_due_here() || !rng_.chance(40)) return false;
        std::string paste;
        for (int limit = rng_.between(200, 3000);;) {
            std::string line = junk_start(valid) + "\r";
            if (paste.size() + line.size() > static_cast<std::size_t>(limit)) break;
            paste += line;
        }
        hold_then_signal(paste, true, 15, 400);
        return true;
    }

    std::string new_token() {
        std::string token = "u" + random_alphanumerics(7);
        return token;
    }

    std::string login_line(const std::string& token) { return token + line_tail() + "\r"; }

    // A secret nobody else types: ten or more letters and digits first, so
    // that any echo of it can be found, then now and then something odd.
    std::string new_secret() {
        std::string secret;
        do {
            secret = random_alphanumerics(rng_.between(10, 16));
        } while (in_program_texts(secret));
        int roll = rng_.below(100);
        if (roll < 10) {
            secret += random_alphanumerics(rng_.between(250, 700));
            script_.tags |= tag_over_long;
        } else if (roll < 20) {
            secret += rng_.pick(broken) + random_alphanumerics(rng_.between(1, 4));
            script_.tags |= tag_invalid_utf8;
        } else if (roll < 28) {
            secret += rng_.pick(accented) + random_alphanumerics(rng_.between(1, 4));
        } else if (roll < 33) {
            secret += rng_.pick(escape_keys) + random_alphanumerics(rng_.between(1, 4));
        }
        script_.secrets.push_back(secret);
        return secret;
    }

    // A code for a new or changed account: new, or one in use (a clash).
    std::string account_code() {
        if (!accounts_.empty() && rng_.chance(15))
            return accounts_[static_cast<std::size_t>(rng_.below(static_cast<int>(accounts_.size())))].code;
        if (rng_.chance(3)) return "";
        return new_secret();
    }

    // A hidden entry: the prompt, maybe a stop or the end, then the secret,
    // maybe typed ahead of its prompt or with a stop in its middle.
    bool hidden_entry(const std::string& prompt, const std::string& secret) {
        show(prompt);
        if (at_prompt(Settle::echo_off)) return true;
        if (typing_ahead() && !secret.empty()) script_.tags |= tag_typed_ahead;
        if (!typed_with_stop(secret + "\r", Settle::echo_off)) type(secret + "\r");
        return after_typing();
    }

    bool line_entry(const std::string& prompt, const std::string& line) {
        show(prompt);
        if (at_prompt(Settle::none)) return true;
        if (!typed_with_stop(line, Settle::none)) type(line);
        return after_typing();
    }

    bool create() {
        type(choice('1'));
        if (after_typing()) return true;
        std::string token = new_token();
        if (line_entry(login_prompt, login_line(token))) return true;
        std::string password = rng_.chance(5) ? std::string() : new_secret();
        if (hidden_entry(password_prompt, password)) return true;
        std::string code = account_code();
        if (hidden_entry(code_prompt, code)) return true;
        if (slot_with_code(code) >= 0) {
            show(refused);
        } else {
            show(created);
            accounts_.push_back({token, code});
        }
        return false;
    }

    bool look_up() {
        type(choice('2'));
        if (after_typing()) return true;
        std::string code;
        if (!accounts_.empty() && rng_.chance(70)) {
            code = accounts_[static_cast<std::size_t>(rng_.below(static_cast<int>(accounts_.size())))].code;
            // A long code is found by its first 255 characters alone too.
            if (code.size() > 255 && rng_.chance(50)) code = code.substr(0, 255) + (rng_.chance(50) ? "" : "zz9");
        } else {
            code = rng_.chance(5) ? std::string() : new_secret();
        }
        if (hidden_entry(lookup_prompt, code)) return true;
        int slot = slot_with_code(code);
        if (slot < 0) {
            show(not_found);
            return false;
        }
        show(found);
        show(accounts_[static_cast<std::size_t>(slot)].token);
        return edit(static_cast<std::size_t>(slot));
    }

    bool edit(std::size_t slot) {
        int edits_left = rng_.between(0, 4);
        for (;;) {
            show(edit_prompt);
            if (held_at_menu("1234")) return true;
            if (at_prompt(Settle::none)) return true;
            int roll = edits_left-- > 0 ? rng_.below(100) : 100;
            if (roll < 22) {
                type(choice('1'));
                if (after_typing()) return true;
                std::string token = new_token();
                if (line_entry(new_login_prompt, login_line(token))) return true;
                show(login_changed);
                accounts_[slot].token = token;
            } else if (roll < 44) {
                type(choice('2'));
                if (after_typing()) return true;
                if (hidden_entry(new_password_prompt, new_secret())) return true;
                show(password_changed);
            } else if (roll < 66) {
                type(choice('3'));
                if (after_typing()) return true;
                // Editing takes any code, one in use too.
                std::string code = account_code();
                if (hidden_entry(new_code_prompt, code)) return true;
                show(code_changed);
                accounts_[slot].code = code;
            } else if (roll < 82) {
                type(junk_choice("1234"));
                if (after_typing()) return true;
                show(invalid_choice);
            } else {
                type(choice('4'));
                if (after_typing()) return true;
                show(cancelled);
                show(accounts_[slot].token);
                return false;
            }
        }
    }

    void finish() {
        type(choice('3'));
        if (after_typing()) return;
        show(farewell);
        show(pause_prompt);
        if (at_key_wait()) return;
        // Any key ends the pause: Ctrl+C, Ctrl+D and Ctrl+Z too.
        const std::string& key = rng_.pick(pause_keys);
        if (key == "\x03" || key == "\x1a") script_.tags |= tag_control_key;
        type(key);
        end(exited_with(0));
    }

    std::vector<Account> accounts_;
    int rounds_left_ = 0;
};

// The demo: a screen drawn, then keys shown until q.
class DemoScript : public Generator {
public:
    DemoScript(std::uint64_t seed, Script& script) : Generator(seed, script) {
        script_.target = Target::demo;
        // Ctrl+D, Ctrl+C and Ctrl+Z are keys to the demo while it waits for
        // one: neither the end of the input nor a signal can be typed.
        choose_ending(false);
        stops_left_ = script_.job_control ? 3 : 0;
    }

    void make() {
        if (signal_at_start()) return;
        // Held from the start: the demo's first screens wait on the queue.
        if (script_.ending == Script::Ending::signal && rng_.chance(8)) return hold_then_signal({}, false, 100, 150);
        show(demo_ready);
        // A person starts typing once the keys are read one by one.
        settle(Settle::key_mode);
        int rounds_left = rng_.between(1, 12);
        for (;;) {
            if (rounds_left == 0) make_due();
            if (held_at_keys()) return;
            if (at_key_wait()) return;
            // Read as keys while the demo waits for one: its keys are raw.
            if (rng_.chance(8)) {
                settle(Settle::key_read);
                type(rng_.chance(50) ? "\x03" : "\x1a");
                script_.tags |= tag_control_key;
            }
            if (rounds_left-- == 0) {
                type("q");
                end(exited_with(0));
                return;
            }
            std::string keys = demo_keys();
            type(keys);
            if (keys.back() == '\x1b') sleep(80);  // the Escape key alone, not the start of a sequence
            if (after_typing()) return;
            if (rng_.chance(30)) sleep(rng_.between(1, 15));
        }
    }

private:
    // Where the signal is due, now and then: keys pasted and the window
    // resized as the soak reads nothing. A key's answer is short: the
    // resizes, each a whole new screen, are what fill the queue.
    bool held_at_keys() {
        if (!signal_due_here() || !rng_.chance(40)) return false;
        hold_then_signal(rng_.chance(50) ? printable(rng_.between(1, 2000), 'q') : std::string(), false, 100, 150);
        return true;
    }

    std::string demo_keys() {
        std::string keys;
        if (rng_.chance(5)) {
            script_.tags |= tag_over_long;
            return printable(rng_.between(300, 1500), 'q');
        }
        int pieces = rng_.between(1, 12);
        for (int i = 0; i < pieces; ++i) {
            int roll = rng_.below(100);
            if (roll < 50) {
                keys += printable(rng_.between(1, 4), 'q');
            } else if (roll < 60) {
                keys += rng_.pick(accented);
            } else if (roll < 70) {
                keys += rng_.pick(broken);
                script_.tags |= tag_invalid_utf8;
            } else if (roll < 82) {
                keys += rng_.pick(escape_keys);
            } else {
                keys += rng_.pick(demo_controls);
            }
        }
        if (rng_.chance(4)) keys += '\x1b';
        return keys;
    }
};

}  // namespace

Script make_script(std::uint64_t seed) {
    Script script;
    std::uint64_t kind = mix(seed ^ 0x5eed) % 100;
    if (kind < 5) {
        make_input_script(seed, script);
    } else if (kind < 65) {
        RegistryScript(seed, script).make();
    } else if (kind < 82) {
        DemoScript(seed, script).make();
    } else {
        make_lending_script(seed, script);
    }
    return script;
}

}  // namespace soak
