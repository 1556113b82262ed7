// A bounded soak of both programs at a terminal: as many short sessions as a
// time budget allows, each on a pseudo-terminal of its own and each drawn
// from a seed, mixing what people do to a program at a terminal with what
// happens to it there: odd keys, lines far too long, bytes that are not
// UTF-8, Ctrl+D, Ctrl+C, termination, hangup, a broken pipe, Ctrl+Z and fg.
//
// After every session the promises that hold whatever happened are checked:
// the exit status is the one expected (0, or death by the signal sent), no
// secret typed at a hidden prompt shows anywhere in what reached the
// terminal, and the terminal is left in the mode and the colours it had.
// While a program is stopped by Ctrl+Z the same holds for the shell.
//
//   soak [SECONDS] [--seed N] [--jobs N] [--registry PATH] [--demo PATH]
//   soak --replay SESSION_SEED      one session again, with its script and output
//
// Every session is a script made from its own seed alone (the seeds of a
// run follow from the run's seed), so a failing one can be replayed. The
// sessions of a run go to a few worker processes; each worker is single
// threaded, so no pseudo-terminal opened for one session can leak into the
// program of another.
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using test_support::ExitStatus;
using test_support::PtySession;
using test_support::exited_with;
using test_support::killed_by;
using test_support::visible;
using Clock = std::chrono::steady_clock;

#ifndef REGISTRY_PROGRAM
#define REGISTRY_PROGRAM "build/registry"
#endif
#ifndef CONSOLE_DEMO_PROGRAM
#define CONSOLE_DEMO_PROGRAM "build/console-demo"
#endif

std::string registry_program = REGISTRY_PROGRAM;
std::string demo_program = CONSOLE_DEMO_PROGRAM;

// Generous bounds: a wait that passes one of them is a fault of the program
// (it hung, or never showed what it had to), not slowness of a busy machine.
constexpr int show_timeout_ms = 8000;
constexpr int exit_timeout_ms = 10000;
constexpr int settle_timeout_ms = 4000;

// ---- What the programs write ------------------------------------------------
// In UTF-8, which both the C locale and C.UTF-8 give at the terminal.

const std::string main_prompt = "DAS 3 OPERAÇÕES E PRESSIONE ENTER PARA CONFIRMAR: ";
const std::string edit_prompt = "DAS OPÇÕES ACIMA E PRESSIONE ENTER PARA CONFIRMAR: ";
const std::string login_prompt = "LOGIN: ";
const std::string password_prompt = "PASSWORD: ";
const std::string code_prompt = "SECURITY CODE: ";
const std::string lookup_prompt = "QUE DESEJA MODIFICAR: ";
const std::string new_login_prompt = "DIGITE O NOVO LOGIN: ";
const std::string new_password_prompt = "DIGITE O NOVO PASSWORD: ";
const std::string new_code_prompt = "DIGITE O NOVO SECURITY CODE: ";
const std::string pause_prompt = "Pressione qualquer tecla para continuar. . .";
const std::string created = "CONTA CRIADA COM SUCESSO!";
const std::string refused = "NÃO FOI POSSÍVEL CONCLUIR O CADASTRO";
const std::string found = "CONTA ENCONTRADA!";
const std::string not_found = "CÓDIGO DE SEGURANÇA INVÁLIDO";
const std::string invalid_choice = "OPÇÃO INVÁLIDA. TENTE NOVAMENTE";
const std::string login_changed = "O LOGIN FOI ALTERADO COM SUCESSO!";
const std::string password_changed = "O PASSWORD FOI ALTERADO COM SUCESSO!";
const std::string code_changed = "O SECURITY CODE FOI ALTERADO COM SUCESSO!";
const std::string cancelled = "A OPERAÇÃO FOI CANCELADA!";
const std::string farewell = "OBRIGADO POR TESTAR O PROGRAMA!";
const std::string demo_ready = "termina.";  // the last word of the demo's status line

// What the job-control parent (below) writes about the job.
const std::string job_started = "[soak: job ";
const std::string job_stopped = "[soak: job stopped]";
const std::string job_resumed = "[soak: fg]";

// ---- What a session tries ----------------------------------------------------

enum Tag : unsigned {
    tag_sigint = 1u << 0,
    tag_ctrl_c = 1u << 1,
    tag_sigterm = 1u << 2,
    tag_sighup = 1u << 3,
    tag_sigpipe = 1u << 4,
    tag_at_start = 1u << 5,
    tag_stop_typed = 1u << 6,
    tag_stop_sent = 1u << 7,
    tag_stop_orphan = 1u << 8,
    tag_resize = 1u << 9,
    tag_over_long = 1u << 10,
    tag_invalid_utf8 = 1u << 11,
    tag_end_of_input = 1u << 12,
    tag_control_key = 1u << 13,
};

struct TagInfo {
    unsigned tag;
    const char* group;
    const char* name;
};

constexpr TagInfo tag_infos[] = {
    {tag_sigint, "signals", "SIGINT sent"},
    {tag_ctrl_c, "", "Ctrl+C typed"},
    {tag_sigterm, "", "SIGTERM"},
    {tag_sighup, "", "SIGHUP"},
    {tag_sigpipe, "", "SIGPIPE"},
    {tag_at_start, "", "a signal before the first prompt"},
    {tag_stop_typed, "stops", "Ctrl+Z typed, then fg"},
    {tag_stop_sent, "", "SIGTSTP at a random moment, then fg"},
    {tag_stop_orphan, "", "Ctrl+Z with no job control"},
    {tag_resize, "", "window resized"},
    {tag_control_key, "", "Ctrl+C or Ctrl+Z read as a key"},
    {tag_over_long, "bad input", "over-long line"},
    {tag_invalid_utf8, "", "invalid UTF-8"},
    {tag_end_of_input, "", "end of input (Ctrl+D)"},
};

unsigned tag_for_signal(int signal_number) {
    switch (signal_number) {
    case SIGINT: return tag_sigint;
    case SIGTERM: return tag_sigterm;
    case SIGHUP: return tag_sighup;
    default: return tag_sigpipe;
    }
}

// ---- A script ---------------------------------------------------------------

enum class Target { registry, demo };

const char* target_name(Target target) { return target == Target::registry ? "registry" : "console-demo"; }

// What the terminal's mode must show before a stop, so that the mode the
// program had can be told from the one it found.
enum class Settle {
    none,
    echo_off,  // a hidden entry
    key_mode,  // keys one by one
    key_read,  // waiting for a key, with the keyboard's signals off
};

struct Step {
    enum class Kind { show, type, sleep, signal, stop, orphan_stop, settle, resize, end } kind = Kind::end;
    std::string text;  // show: what must appear next; type: the keys
    int value = 0;     // sleep: ms; signal: its number; stop: 1 if typed; resize: columns
    int rows = 0;      // resize
    Settle settle = Settle::none;
};

struct Script {
    std::uint64_t seed = 0;
    Target target = Target::registry;
    bool job_control = false;  // run as a job of a job-control parent
    bool utf8_locale = true;   // LANG=C.UTF-8, else the C locale
    std::vector<Step> steps;
    ExitStatus expected;
    std::vector<std::string> secrets;  // typed at hidden prompts
    unsigned tags = 0;
    enum class Ending { normal, end_of_input, signal } ending = Ending::normal;
};

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

// `bytes` in quotes, readable; with `escape_high`, each byte from 0x80 up as
// \xNN, so that invalid UTF-8 shows as what it is.
std::string shown_bytes(const std::string& bytes, bool escape_high = true) {
    std::string shown;
    if (escape_high) {
        std::string low;
        for (char c : bytes) {
            auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                low += c;
                continue;
            }
            shown += visible(low);
            low.clear();
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            shown += code;
        }
        shown += visible(low);
    } else {
        shown = visible(bytes);
    }
    std::string::size_type at;
    while ((at = shown.find('\n')) != std::string::npos) shown.erase(at, 1);  // visible keeps a newline after \n
    if (shown.size() > 90) shown = shown.substr(0, 60) + "... (" + std::to_string(bytes.size()) + " bytes)";
    return "\"" + shown + "\"";
}

const char* settle_name(Settle settle) {
    switch (settle) {
    case Settle::echo_off: return " once echo is off";
    case Settle::key_mode: return " once keys come one by one";
    case Settle::key_read: return " once it waits for a key";
    default: return "";
    }
}

std::string describe(const Step& step) {
    switch (step.kind) {
    case Step::Kind::show: return "wait for " + shown_bytes(step.text, false);
    case Step::Kind::type: return "type " + shown_bytes(step.text);
    case Step::Kind::sleep: return "wait " + std::to_string(step.value) + " ms";
    case Step::Kind::signal: return std::string("send ") + sigabbrev_np(step.value);
    case Step::Kind::stop:
        return std::string(step.value ? "type Ctrl+Z" : "send SIGTSTP") + settle_name(step.settle) +
               ", check the terminal while stopped, fg";
    case Step::Kind::orphan_stop: return std::string("type Ctrl+Z (no job control)") + settle_name(step.settle);
    case Step::Kind::settle: return std::string("wait") + settle_name(step.settle);
    case Step::Kind::resize: return "resize to " + std::to_string(step.value) + "x" + std::to_string(step.rows);
    case Step::Kind::end: return "expect the end";
    }
    return "?";
}

std::string describe(const Script& script) {
    std::ostringstream out;
    out << "    " << target_name(script.target) << (script.job_control ? " as a job of a job-control parent" : "")
        << ", " << (script.utf8_locale ? "LANG=C.UTF-8" : "C locale") << "\n";
    for (const Step& step : script.steps) out << "    " << describe(step) << "\n";
    std::ostringstream status;
    status << script.expected;
    out << "    expected: " << status.str() << "\n";
    return out.str();
}

// ---- Making scripts ---------------------------------------------------------

// Whether a piece of `secret` could be found in the output without any echo:
// the lower-case texts the programs write (the rest is in capitals).
bool in_program_texts(const std::string& secret) {
    static const std::string texts = pause_prompt + " Carregue em teclas; q termina. Demonstração da consola "
                                                    "Preço de uma linha: Cores, janelas, linhas e teclas. "
                                                    "Parágrafo este texto passa da margem direita e continua na "
                                                    "linha seguinte; quando chega ao fundo, a janela sobe. "
                                                    ">> linha inserida << Fundos: Letras: verde sobre preto "
                                                    "(linha aberta) tecla: " + job_started + job_stopped + job_resumed;
    for (std::size_t at = 0; at + 8 <= secret.size(); ++at)
        if (texts.find(secret.substr(at, 8)) != std::string::npos) return true;
    return false;
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    int below(int count) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(count)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

private:
    std::mt19937_64 engine_;
};

const std::vector<std::string> escape_keys = {"\x1b[A",  "\x1b[B",   "\x1b[C",   "\x1b[D",     "\x1b[H",
                                              "\x1b[F",  "\x1bOP",   "\x1bOQ",   "\x1b[15~",   "\x1b[3~",
                                              "\x1b[5~", "\x1b[1;5C", "\x1b[2~", "\x1b[1;2D"};
const std::vector<std::string> accented = {"é", "ç", "ã", "Ü", "€", "中", "😀", "Ω", "ß"};
// Truncated sequences, stray continuation bytes, overlong forms, surrogates,
// bytes UTF-8 never uses.
const std::vector<std::string> broken = {"\xff", "\xfe", "\x80", "\xbf", "\xc3", "\xe2\x82", "\xc0\xaf",
                                         "\xed\xa0\x80", "\xf8\x88\x80\x80\x80", "\xf4\x90\x80\x80", "\xe0\x80"};
// Control keys with no meaning to the terminal in the demo's key mode.
const std::vector<std::string> demo_controls = {"\r", "\t", "\x7f", "\x04", "\x01", "\x02", "\x05", "\x08",
                                                "\x0c", "\x0e", "\x10", "\x11", "\x13", "\x15", "\x16", "\x17"};
const std::vector<std::string> pause_keys = {"k", "\r", " ", "\x03", "\x04", "\x1a", "\x1b", "\x1b[A", "é", "\xff", "Z"};
const std::vector<int> fatal_signals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

constexpr char alphanumerics[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// The shared part of both programs' scripts: the points where a session
// may end or be stopped, and how it ends.
class Generator {
public:
    Generator(std::uint64_t seed, Script& script) : rng_(mix(seed)), script_(script) {
        script_.seed = seed;
        script_.job_control = rng_.chance(30);
        script_.utf8_locale = rng_.chance(80);
        stops_left_ = script_.job_control ? 3 : 1;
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
            signal_ = rng_.pick(fatal_signals);
            typed_interrupt_ = signal_ == SIGINT && rng_.chance(50);
        }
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

    void add(Step::Kind kind, std::string text = {}, int value = 0, Settle settle = Settle::none, int rows = 0) {
        Step step;
        step.kind = kind;
        step.text = std::move(text);
        step.value = value;
        step.rows = rows;
        step.settle = settle;
        script_.steps.push_back(std::move(step));
    }
    void show(const std::string& text) { add(Step::Kind::show, text); }
    void type(const std::string& keys) { add(Step::Kind::type, keys); }
    void sleep(int ms) {
        if (ms > 0) add(Step::Kind::sleep, {}, ms);
    }
    void settle(Settle settle) { add(Step::Kind::settle, {}, 0, settle); }
    void end(ExitStatus expected) {
        add(Step::Kind::end);
        script_.expected = expected;
    }
    void send_fatal_signal() {
        add(Step::Kind::signal, {}, signal_);
        script_.tags |= tag_for_signal(signal_);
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

    // The program waits for input with the keyboard's signals on (a line, a
    // hidden line, or the demo's keys). True when the session ended here.
    bool at_prompt(Settle settle, bool end_of_input_here = true) {
        if (due()) {
            if (script_.ending == Script::Ending::signal) {
                if (typed_interrupt_) {
                    type("\x03");
                    script_.tags |= tag_ctrl_c;
                    end(killed_by(SIGINT));
                } else {
                    send_fatal_signal();
                }
                return true;
            }
            if (script_.ending == Script::Ending::end_of_input && end_of_input_here) {
                type("\x04");  // Ctrl+D on an empty line
                script_.tags |= tag_end_of_input;
                end(exited_with(0));
                return true;
            }
        }
        maybe_resize();
        if (stops_left_ > 0 && rng_.chance(12)) {
            --stops_left_;
            if (script_.job_control) {
                add(Step::Kind::stop, {}, 1, settle);
                script_.tags |= tag_stop_typed;
            } else {
                add(Step::Kind::orphan_stop, {}, 0, settle);
                script_.tags |= tag_stop_orphan;
            }
        }
        return false;
    }

    // Just after keys went in, while the program may be anywhere in
    // reading, working or writing. True when the session ended here.
    bool after_typing() {
        if (due() && script_.ending == Script::Ending::signal) {
            if (rng_.chance(70)) sleep(rng_.between(0, 12));
            send_fatal_signal();
            return true;
        }
        if (script_.job_control && stops_left_ > 0 && rng_.chance(7)) {
            --stops_left_;
            if (rng_.chance(70)) sleep(rng_.between(0, 8));
            add(Step::Kind::stop, {}, 0);
            script_.tags |= tag_stop_sent;
        }
        maybe_resize();
        return false;
    }

    // Where the keyboard's signals are off (the pause): a signal can still
    // be sent, and the program stopped from outside.
    bool at_key_wait() {
        if (due() && script_.ending == Script::Ending::signal) {
            send_fatal_signal();
            return true;
        }
        if (script_.job_control && stops_left_ > 0 && rng_.chance(25)) {
            --stops_left_;
            add(Step::Kind::stop, {}, 0, Settle::key_read);
            script_.tags |= tag_stop_sent;
        }
        maybe_resize();
        return false;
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
                text += rng_.pick(escape_keys);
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

private:
    int points_left_ = INT_MAX;
    int signal_ = SIGINT;
    bool typed_interrupt_ = false;
};

// The registry's dialogue, followed step by step with a model of its table,
// so every screen it must show next is known.
class RegistryScript : public Generator {
public:
    RegistryScript(std::uint64_t seed, Script& script) : Generator(seed, script) {
        script_.target = Target::registry;
        choose_ending(true);
        rounds_left_ = rng_.between(1, 8);
    }

    void make() {
        if (signal_at_start()) return;
        for (;;) {
            show(main_prompt);
            if (rounds_left_ == 0) make_due();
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
        int roll = rng_.below(100);
        if (roll < 12) return "\r";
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
        return first + line_tail() + "\r";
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

    // A hidden entry: the prompt, maybe a stop or the end, then the secret.
    bool hidden_entry(const std::string& prompt, const std::string& secret) {
        show(prompt);
        if (at_prompt(Settle::echo_off)) return true;
        type(secret + "\r");
        return after_typing();
    }

    bool line_entry(const std::string& prompt, const std::string& line) {
        show(prompt);
        if (at_prompt(Settle::none)) return true;
        type(line);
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
        show(demo_ready);
        // A person starts typing once the keys are read one by one.
        settle(Settle::key_mode);
        int rounds_left = rng_.between(1, 12);
        for (;;) {
            if (rounds_left == 0) make_due();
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

Script make_script(std::uint64_t seed) {
    Script script;
    // The program follows from the seed too, so a seed alone replays a session.
    if (mix(seed ^ 0x5eed) % 100 < 75) {
        RegistryScript(seed, script).make();
    } else {
        DemoScript(seed, script).make();
    }
    return script;
}

// ---- Running a script --------------------------------------------------------

// Failures the harness reports through GoogleTest (a program that could not
// be typed into, or outlived its guard timeout) count against the session.
std::vector<std::string> harness_failures;

class FailureCollector : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.failed()) harness_failures.emplace_back(result.message());
    }
};

void collect_harness_failures() {
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
    listeners.Append(new FailureCollector);
}

std::string self_path() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) throw std::system_error(errno, std::generic_category(), "readlink /proc/self/exe");
    return std::string(path, static_cast<std::size_t>(length));
}

// The state letter of a process in /proc: R, S, T, Z...; '?' once it is gone.
char process_state(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return '?';
    std::string::size_type name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size()) return '?';
    return line[name_end + 2];
}

std::string last_sgr(const std::string& output) {
    std::vector<std::string> sequences = test_support::sgr_sequences(output);
    return sequences.empty() ? std::string() : sequences.back();
}

bool colours_are_default(const std::string& output) {
    std::string last = last_sgr(output);
    return last.empty() || last == "\x1b[0m" || last == "\x1b[m";
}

std::string flags(tcflag_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%#o", static_cast<unsigned>(value));
    return text;
}

// Each run of 8 letters and digits in a secret, and the whole secret: any
// of them in the output means it was echoed, whole or in part.
std::vector<std::string> probes(const std::string& secret) {
    std::vector<std::string> found{secret};
    std::size_t at = 0;
    while (at < secret.size()) {
        std::size_t run = at;
        while (run < secret.size() && std::isalnum(static_cast<unsigned char>(secret[run]))) ++run;
        for (std::size_t chunk = at; chunk + 8 <= run; chunk += 8) found.push_back(secret.substr(chunk, 8));
        at = run + 1;
    }
    return found;
}

struct Outcome {
    std::vector<std::string> problems;
    std::string output;
    ExitStatus status;
};

class Runner {
public:
    Runner(const Script& script, bool verbose) : script_(script), verbose_(verbose) {}

    Outcome run() {
        harness_failures.clear();
        try {
            start();
            for (const Step& step : script_.steps) {
                if (verbose_) std::cout << "  > " << describe(step) << std::endl;
                if (!perform(step)) break;
            }
        } catch (const std::exception& error) {
            problem(std::string("the harness failed: ") + error.what());
        }
        if (session_ && !ended_) abandon();
        for (const std::string& failure : harness_failures) problem("the harness: " + failure);
        if (session_) outcome_.output = session_->output();
        session_.reset();
        return std::move(outcome_);
    }

private:
    void problem(std::string text) { outcome_.problems.push_back(std::move(text)); }

    void start() {
        std::vector<std::string> environment;
        if (script_.utf8_locale) environment.push_back("LANG=C.UTF-8");
        const std::string& program = script_.target == Target::registry ? registry_program : demo_program;
        if (!script_.job_control) {
            session_ = std::make_unique<PtySession>(program, std::vector<std::string>{}, environment);
            program_pid_ = session_->pid();
            return;
        }
        session_ = std::make_unique<PtySession>(self_path(), std::vector<std::string>{"--job-control", program},
                                                environment);
        if (!await(job_started, notes_from_, show_timeout_ms) || !await("]", notes_from_, show_timeout_ms)) {
            throw std::runtime_error("the job-control parent did not start the job");
        }
        const std::string& output = session_->output();
        program_pid_ = static_cast<pid_t>(std::atol(output.c_str() + output.find(job_started) + job_started.size()));
        // Never 0 or -1, which kill() reads as whole groups of processes.
        if (program_pid_ <= 1) throw std::runtime_error("the job-control parent named no job");
    }

    // Reads what the program writes for `ms`, so it never blocks on a full terminal.
    void pump(int ms) { session_->wait_for("\x01\x02 not written by anyone \x02\x01", ms); }

    // Waits until `text` shows at or after `from`, then moves `from` past it.
    // The program's screens and the job-control parent's notes are followed
    // apart: a note can land after a screen that the next step waits for.
    bool await(const std::string& text, std::size_t& from, int timeout_ms) {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            std::string::size_type at = session_->output().find(text, from);
            if (at != std::string::npos) {
                from = at + text.size();
                return true;
            }
            if (Clock::now() > deadline) return false;
            char state = process_state(session_->pid());
            if (state == 'Z' || state == '?') {
                // Gone: what it wrote is all there is, once it is read.
                pump(50);
                at = session_->output().find(text, from);
                if (at == std::string::npos) return false;
                from = at + text.size();
                return true;
            }
            pump(5);
        }
    }

    // For reports: where the program is and the terminal's mode.
    std::string program_state() {
        std::string state = "process state " + std::string(1, process_state(program_pid_));
        std::ifstream wchan("/proc/" + std::to_string(program_pid_) + "/wchan");
        std::string waiting;
        if (std::getline(wchan, waiting) && !waiting.empty()) state += " in " + waiting;
        termios mode = session_->terminal_mode();
        return state + ", c_lflag " + flags(mode.c_lflag) + ", c_iflag " + flags(mode.c_iflag);
    }

    bool mode_is(Settle settle) {
        termios mode = session_->terminal_mode();
        if (settle == Settle::echo_off) return !(mode.c_lflag & ECHO);
        if (settle == Settle::key_mode) return !(mode.c_lflag & ICANON);
        if (settle == Settle::key_read) {
            // Blocked in its read, in the mode of that read, twice in a row.
            for (int look = 0; look < 2; ++look) {
                if (look > 0) pump(3);
                mode = session_->terminal_mode();
                if ((mode.c_lflag & (ICANON | ISIG)) || process_state(program_pid_) != 'S') return false;
            }
        }
        return true;
    }

    bool wait_for_mode(Settle settle) {
        auto deadline = Clock::now() + std::chrono::milliseconds(settle_timeout_ms);
        while (!mode_is(settle)) {
            if (Clock::now() > deadline) return false;
            pump(2);
        }
        return true;
    }

    bool wait_for_flags(const termios& wanted) {
        auto deadline = Clock::now() + std::chrono::milliseconds(settle_timeout_ms);
        for (;;) {
            termios mode = session_->terminal_mode();
            if (mode.c_lflag == wanted.c_lflag && mode.c_iflag == wanted.c_iflag) return true;
            if (Clock::now() > deadline) return false;
            pump(2);
        }
    }

    // Waits until the program, having taken a signal, is back waiting for
    // input, as a person would before typing on.
    bool wait_until_waiting(int at_least_ms) {
        pump(at_least_ms);
        auto deadline = Clock::now() + std::chrono::milliseconds(settle_timeout_ms);
        for (;;) {
            char state = process_state(program_pid_);
            if (state == 'S' || state == 'Z' || state == '?') return true;
            if (Clock::now() > deadline) return false;
            pump(2);
        }
    }

    void check_terminal_as_found(const std::string& when) {
        termios now = session_->terminal_mode();
        termios start = session_->mode_at_start();
        if (now.c_lflag != start.c_lflag || now.c_iflag != start.c_iflag) {
            problem(when + ": the terminal's mode is not as found (c_lflag " + flags(now.c_lflag) + ", found " +
                    flags(start.c_lflag) + "; c_iflag " + flags(now.c_iflag) + ", found " + flags(start.c_iflag) +
                    ")");
        }
        if (!colours_are_default(session_->output())) {
            problem(when + ": the terminal is left in colour (last SGR " + visible(last_sgr(session_->output())) +
                    ")");
        }
    }

    bool perform(const Step& step) {
        switch (step.kind) {
        case Step::Kind::show:
            if (await(step.text, screens_from_, show_timeout_ms)) return true;
            problem("never showed " + shown_bytes(step.text, false) + " (" + program_state() + ")");
            return false;
        case Step::Kind::type:
            session_->type(step.text);
            return harness_failures.empty();
        case Step::Kind::sleep:
            pump(step.value);
            return true;
        case Step::Kind::signal:
            if (kill(program_pid_, step.value) != 0) {
                problem(std::string("could not send ") + sigabbrev_np(step.value) + ": " + std::strerror(errno));
                return false;
            }
            return true;
        case Step::Kind::settle:
            if (wait_for_mode(step.settle)) return true;
            problem(std::string("the terminal's mode never changed: waited") + settle_name(step.settle));
            return false;
        case Step::Kind::resize:
            session_->resize(step.value, step.rows);
            return true;
        case Step::Kind::orphan_stop:
            return orphan_stop(step);
        case Step::Kind::stop:
            return stop_and_resume(step);
        case Step::Kind::end:
            finish();
            return true;
        }
        return true;
    }

    // Ctrl+Z to a program with no job-control parent: the system does not
    // stop it, and it goes on with the terminal as it had it.
    bool orphan_stop(const Step& step) {
        if (!wait_for_mode(step.settle)) {
            problem(std::string("before Ctrl+Z the terminal's mode never changed: waited") + settle_name(step.settle));
            return false;
        }
        termios before = session_->terminal_mode();
        session_->type("\x1a");
        if (!wait_until_waiting(20)) {
            problem("after Ctrl+Z with no job control it never went back to waiting for input (state " +
                    std::string(1, process_state(program_pid_)) + ")");
            return false;
        }
        if (!wait_for_flags(before)) {
            problem("after Ctrl+Z with no job control the terminal's mode did not come back (c_lflag before " +
                    flags(before.c_lflag) + ", c_iflag before " + flags(before.c_iflag) + "; now " + program_state() +
                    ")");
        }
        return true;
    }

    bool wait_until_stopped() {
        for (int waited = 0; waited < show_timeout_ms; waited += 2) {
            if (process_state(program_pid_) == 'T') return true;
            usleep(2000);
        }
        return false;
    }

    bool stop_and_resume(const Step& step) {
        if (!wait_for_mode(step.settle)) {
            problem(std::string("before the stop the terminal's mode never changed: waited") + settle_name(step.settle));
            return false;
        }
        termios before = session_->terminal_mode();
        if (step.value) {
            session_->type("\x1a");
        } else if (kill(program_pid_, SIGTSTP) != 0) {
            problem(std::string("could not send SIGTSTP: ") + std::strerror(errno));
            return false;
        }
        // The terminal takes typed bytes in its own time: a Ctrl+S typed
        // just before a SIGTSTP from outside may be taken only once the
        // program has given back the mode it found, with IXON, and then
        // holds the job-control parent's note. Ctrl+Q, as a person would.
        if (!step.value && (session_->mode_at_start().c_iflag & IXON) && wait_until_stopped())
            session_->type("\x11");
        if (!await(job_stopped, notes_from_, show_timeout_ms)) {
            problem("it did not stop");
            return false;
        }
        check_terminal_as_found("while stopped");
        if (kill(session_->pid(), SIGUSR1) != 0) {
            problem(std::string("could not ask the job-control parent for fg: ") + std::strerror(errno));
            return false;
        }
        if (!await(job_resumed, notes_from_, show_timeout_ms)) {
            problem("the job-control parent did not resume it");
            return false;
        }
        if (!wait_until_waiting(1)) {
            problem("after fg it never went back to waiting for input (state " +
                    std::string(1, process_state(program_pid_)) + ")");
            return false;
        }
        if (step.settle != Settle::none && !wait_for_flags(before)) {
            termios now = session_->terminal_mode();
            problem("after fg the terminal's mode did not come back (c_lflag " + flags(now.c_lflag) + ", before " +
                    flags(before.c_lflag) + ")");
        }
        return true;
    }

    void finish() {
        outcome_.status = session_->wait_exit(exit_timeout_ms);
        ended_ = true;
        ExitStatus got = outcome_.status;
        got.timed_out = false;
        if (outcome_.status.timed_out || !(got == script_.expected)) {
            std::ostringstream text;
            text << "it " << outcome_.status << ", expected: " << script_.expected;
            problem(text.str());
        }
        check_terminal_as_found("at the end");
        const std::string& output = session_->output();
        for (const std::string& secret : script_.secrets) {
            for (const std::string& probe : probes(secret)) {
                std::string::size_type at = output.find(probe);
                if (at == std::string::npos) continue;
                problem("the secret " + shown_bytes(secret) + " shows in the output at byte " + std::to_string(at) +
                        (probe.size() < secret.size() ? " (its part " + probe + ")" : ""));
                break;
            }
        }
    }

    // A step failed: the program and its job-control parent go.
    void abandon() {
        if (program_pid_ > 1) {
            kill(-program_pid_, SIGKILL);
            kill(program_pid_, SIGKILL);
        }
        kill(-session_->pid(), SIGKILL);
        outcome_.status = session_->wait_exit(exit_timeout_ms);
        ended_ = true;
    }

    const Script& script_;
    bool verbose_;
    std::unique_ptr<PtySession> session_;
    pid_t program_pid_ = -1;
    std::size_t screens_from_ = 0;  // where the next screen of the program is looked for
    std::size_t notes_from_ = 0;    // where the next note of the job-control parent is
    bool ended_ = false;
    Outcome outcome_;
};

// ---- The job-control parent -------------------------------------------------
//
// Runs PROGRAM as a job in the foreground of its terminal, as a job-control
// shell does. When the job stops, the terminal's foreground goes back to this
// parent, which leaves the terminal's mode alone (so what the stopped program
// left is what a shell would find) and waits for SIGUSR1 before `fg`. Ends as
// its job ended: the same exit code, or the same signal.

void say(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

[[noreturn]] void end_as(int wait_status) {
    if (WIFSIGNALED(wait_status)) {
        int signal_number = WTERMSIG(wait_status);
        std::signal(signal_number, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal_number);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(signal_number);
        _exit(128 + signal_number);
    }
    _exit(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 125);
}

int run_job_control(char** program_argv) {
    std::signal(SIGTTOU, SIG_IGN);  // to take the foreground back from the background
    sigset_t resume;
    sigemptyset(&resume);
    sigaddset(&resume, SIGUSR1);
    sigprocmask(SIG_BLOCK, &resume, nullptr);
    int go[2];
    if (pipe(go) != 0) return 126;

    pid_t job = fork();
    if (job < 0) return 126;
    if (job == 0) {
        close(go[1]);
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpid());
        char byte;
        while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
        }
        close(go[0]);
        std::signal(SIGTTOU, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(program_argv[0], program_argv);
        _exit(127);
    }
    close(go[0]);
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    // Said before the job can write anything, so the soak reads it first.
    say(job_started + std::to_string(job) + "]\n");
    close(go[1]);

    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            return 126;
        }
        if (!WIFSTOPPED(status)) end_as(status);
        tcsetpgrp(STDIN_FILENO, getpgrp());
        say("\n" + job_stopped + "\n");
        int signal_number = 0;
        sigwait(&resume, &signal_number);
        say(job_resumed + "\n");
        tcsetpgrp(STDIN_FILENO, job);
        kill(-job, SIGCONT);
    }
}

// ---- The whole run ------------------------------------------------------------

struct Result {
    std::uint64_t seed = 0;
    Target target = Target::registry;
    bool job_control = false;
    unsigned tags = 0;
    Script::Ending ending = Script::Ending::normal;
    bool failed = false;
    std::string report;  // for a failed session
};

std::string report_for(const Script& script, const Outcome& outcome) {
    std::ostringstream out;
    out << "session " << hex(script.seed) << " (" << target_name(script.target) << "):\n";
    for (const std::string& text : outcome.problems) out << "  - " << text << "\n";
    out << "  script:\n" << describe(script);
    std::string tail = outcome.output.size() > 1500 ? outcome.output.substr(outcome.output.size() - 1500) : outcome.output;
    out << "  the last " << tail.size() << " bytes written:\n" << visible(tail) << "\n";
    out << "  replay: build/soak --replay " << hex(script.seed) << "\n";
    return out.str();
}

Result run_session(std::uint64_t seed) {
    Script script = make_script(seed);
    Outcome outcome = Runner(script, false).run();
    Result result{.seed = seed,
                  .target = script.target,
                  .job_control = script.job_control,
                  .tags = script.tags,
                  .ending = script.ending,
                  .failed = !outcome.problems.empty(),
                  .report = {}};
    if (result.failed) result.report = report_for(script, outcome);
    return result;
}

void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

// One line a session, then a failed session's report: "seed target job tags ending failed length\n" report.
std::string encode(const Result& result) {
    std::ostringstream out;
    out << result.seed << ' ' << static_cast<int>(result.target) << ' ' << result.job_control << ' ' << result.tags
        << ' ' << static_cast<int>(result.ending) << ' ' << result.failed << ' ' << result.report.size() << '\n'
        << result.report;
    return out.str();
}

// Takes whole records off the front of `buffer`.
std::vector<Result> decode(std::string& buffer) {
    std::vector<Result> results;
    for (;;) {
        std::string::size_type line_end = buffer.find('\n');
        if (line_end == std::string::npos) break;
        std::istringstream line(buffer.substr(0, line_end));
        Result result;
        int target = 0;
        int ending = 0;
        std::size_t length = 0;
        line >> result.seed >> target >> result.job_control >> result.tags >> ending >> result.failed >> length;
        if (buffer.size() < line_end + 1 + length) break;
        result.target = static_cast<Target>(target);
        result.ending = static_cast<Script::Ending>(ending);
        result.report = buffer.substr(line_end + 1, length);
        buffer.erase(0, line_end + 1 + length);
        results.push_back(std::move(result));
    }
    return results;
}

std::uint64_t session_seed(std::uint64_t run_seed, std::uint64_t index) { return mix(run_seed + 0x51ed * index); }

[[noreturn]] void work(int job, int jobs, std::uint64_t run_seed, Clock::time_point deadline, int out) {
    collect_harness_failures();
    for (std::uint64_t index = static_cast<std::uint64_t>(job); Clock::now() < deadline; index += static_cast<std::uint64_t>(jobs)) {
        write_all(out, encode(run_session(session_seed(run_seed, index))));
    }
    close(out);
    _exit(0);
}

struct Tally {
    int sessions = 0;
    int failed = 0;
};

void print_summary(const std::vector<Result>& results, std::uint64_t run_seed, double seconds) {
    std::map<Target, int> by_target;
    int under_job_control = 0;
    std::map<Script::Ending, int> by_ending;
    std::vector<const Result*> failures;
    std::map<unsigned, Tally> by_tag;
    for (const Result& result : results) {
        ++by_target[result.target];
        under_job_control += result.job_control;
        ++by_ending[result.ending];
        if (result.failed) failures.push_back(&result);
        for (const TagInfo& info : tag_infos) {
            if (!(result.tags & info.tag)) continue;
            ++by_tag[info.tag].sessions;
            by_tag[info.tag].failed += result.failed;
        }
    }
    std::printf("\nsoak: %zu sessions in %.0f s (registry %d, console-demo %d; %d as a job under job control), seed %s\n",
                results.size(), seconds, by_target[Target::registry], by_target[Target::demo], under_job_control,
                hex(run_seed).c_str());
    std::printf("  ended: %d by their own end, %d at end of input, %d by a signal\n",
                by_ending[Script::Ending::normal], by_ending[Script::Ending::end_of_input],
                by_ending[Script::Ending::signal]);
    std::printf("\n  %-10s %-38s %9s %7s\n", "tried", "", "sessions", "failed");
    for (const TagInfo& info : tag_infos) {
        std::printf("  %-10s %-38s %9d %7d\n", info.group, info.name, by_tag[info.tag].sessions,
                    by_tag[info.tag].failed);
    }
    std::printf("\n  failed sessions: %zu of %zu\n", failures.size(), results.size());
    constexpr std::size_t detailed = 10;
    for (std::size_t i = 0; i < failures.size() && i < detailed; ++i) std::printf("\n%s", failures[i]->report.c_str());
    if (failures.size() > detailed) {
        std::printf("\n  and the seeds of the others:");
        for (std::size_t i = detailed; i < failures.size(); ++i) std::printf(" %s", hex(failures[i]->seed).c_str());
        std::printf("\n");
    }
    std::fflush(stdout);
}

int soak(double budget_seconds, std::uint64_t run_seed, int jobs) {
    std::printf("soak: seed %s, budget %.0f s, %d jobs (replay the run with --seed %s)\n", hex(run_seed).c_str(),
                budget_seconds, jobs, hex(run_seed).c_str());
    std::fflush(stdout);
    auto started = Clock::now();
    auto deadline = started + std::chrono::milliseconds(static_cast<long long>(budget_seconds * 1000));
    std::vector<pid_t> workers;
    std::vector<pollfd> pipes;
    for (int job = 0; job < jobs; ++job) {
        int ends[2];
        // Close-on-exec, so no program of a session holds a worker's pipe open.
        if (pipe2(ends, O_CLOEXEC) != 0) {
            std::perror("pipe");
            return 2;
        }
        pid_t worker = fork();
        if (worker < 0) {
            std::perror("fork");
            return 2;
        }
        if (worker == 0) {
            close(ends[0]);
            for (const pollfd& other : pipes) close(other.fd);
            work(job, jobs, run_seed, deadline, ends[1]);
        }
        close(ends[1]);
        workers.push_back(worker);
        pipes.push_back({ends[0], POLLIN, 0});
    }

    std::vector<Result> results;
    std::vector<std::string> buffers(pipes.size());
    std::size_t open_pipes = pipes.size();
    auto next_progress = started + std::chrono::seconds(30);
    while (open_pipes > 0) {
        if (poll(pipes.data(), pipes.size(), 1000) < 0 && errno != EINTR) break;
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
            char chunk[65536];
            ssize_t got = read(pipes[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                buffers[i].append(chunk, static_cast<std::size_t>(got));
                for (Result& result : decode(buffers[i])) results.push_back(std::move(result));
            } else if (got == 0 || errno != EINTR) {
                close(pipes[i].fd);
                pipes[i].fd = -1;
                --open_pipes;
            }
        }
        if (Clock::now() >= next_progress) {
            auto failed = std::count_if(results.begin(), results.end(), [](const Result& r) { return r.failed; });
            std::printf("soak: %zu sessions so far, %ld failed\n", results.size(), static_cast<long>(failed));
            std::fflush(stdout);
            next_progress += std::chrono::seconds(30);
        }
    }
    bool workers_ok = true;
    for (pid_t worker : workers) {
        int status = 0;
        waitpid(worker, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) workers_ok = false;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    print_summary(results, run_seed, seconds);
    if (!workers_ok) std::printf("  a worker of the soak itself ended badly\n");
    bool any_failed = std::any_of(results.begin(), results.end(), [](const Result& r) { return r.failed; });
    return any_failed || !workers_ok || results.empty() ? 1 : 0;
}

int replay(std::uint64_t seed) {
    collect_harness_failures();
    Script script = make_script(seed);
    std::cout << "session " << hex(seed) << ":\n" << describe(script) << "running:" << std::endl;
    Outcome outcome = Runner(script, true).run();
    std::cout << "it ended: " << outcome.status << "\nwritten (" << outcome.output.size() << " bytes):\n"
              << visible(outcome.output) << "\n";
    if (outcome.problems.empty()) {
        std::cout << "no fault found\n";
        return 0;
    }
    for (const std::string& text : outcome.problems) std::cout << "FAULT: " << text << "\n";
    return 1;
}

std::optional<std::uint64_t> parse_number(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

int usage() {
    std::fprintf(stderr,
                 "usage: soak [SECONDS] [--seed N] [--jobs N] [--registry PATH] [--demo PATH]\n"
                 "       soak --replay SESSION_SEED [--registry PATH] [--demo PATH]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--job-control") == 0) return run_job_control(argv + 2);

    double budget = 120;
    std::optional<std::uint64_t> seed;
    std::optional<std::uint64_t> replayed;
    int jobs = 2;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (word == "--seed" || word == "--replay" || word == "--jobs" || word == "--registry" || word == "--demo") {
            if (value == nullptr) return usage();
            ++i;
            if (word == "--registry") {
                registry_program = value;
            } else if (word == "--demo") {
                demo_program = value;
            } else {
                std::optional<std::uint64_t> number = parse_number(value);
                if (!number) return usage();
                if (word == "--seed") seed = number;
                if (word == "--replay") replayed = number;
                if (word == "--jobs") jobs = static_cast<int>(std::clamp<std::uint64_t>(*number, 1, 16));
            }
        } else if (std::optional<std::uint64_t> seconds = parse_number(argv[i]); seconds && *seconds > 0) {
            budget = static_cast<double>(*seconds);
        } else {
            return usage();
        }
    }

    // A program killed by SIGQUIT or SIGABRT leaves no core file behind.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // A worker whose reader has gone must not die writing to it.
    std::signal(SIGPIPE, SIG_IGN);

    if (replayed) return replay(*replayed);
    if (!seed) seed = mix(static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()) ^
                          (static_cast<std::uint64_t>(getpid()) << 32));
    return soak(budget, *seed, jobs);
}
