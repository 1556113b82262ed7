// SPDX-License-Identifier: MIT
// The registry and the console demo at terminals that lack part of what an
// xterm has: what they write holds no sequence the terminal's entry lacks
// (a table written out by hand from the entries), and what a terminal
// emulator (libvterm) shows is the same text, cell by cell, as at
// xterm-256color, in the colours, bold and reverse the terminal has.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstddef>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

#include "tests/support/emulated_terminal.hpp"
#include "tests/support/process.hpp"
#include "tests/support/pty_session.hpp"
#include "tests/support/registry_texts.hpp"

namespace {

using test_support::exited_with;
using test_support::visible;
namespace texts = registry_texts;

constexpr int columns = 80;
constexpr int rows = 25;

// One control sequence: CSI, its parameter bytes, intermediates and final.
struct Sequence {
    std::string parameters;
    std::string intermediates;
    char final_byte = 0;
};

std::vector<Sequence> control_sequences(const std::string& bytes) {
    std::vector<Sequence> found;
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        Sequence sequence;
        std::size_t next = at + 2;
        while (next < bytes.size() && bytes[next] >= 0x30 && bytes[next] <= 0x3F) sequence.parameters += bytes[next++];
        while (next < bytes.size() && bytes[next] >= 0x20 && bytes[next] <= 0x2F)
            sequence.intermediates += bytes[next++];
        if (next < bytes.size()) sequence.final_byte = bytes[next];
        found.push_back(sequence);
    }
    return found;
}

// The codes of an SGR sequence; an empty one is 0.
std::vector<int> sgr_codes(const std::string& parameters) {
    std::vector<int> codes;
    std::size_t start = 0;
    while (start <= parameters.size()) {
        std::size_t end = parameters.find(';', start);
        if (end == std::string::npos) end = parameters.size();
        codes.push_back(end == start ? 0 : std::stoi(parameters.substr(start, end - start)));
        start = end + 1;
    }
    return codes;
}

std::set<int> codes_from(int first, int last) {
    std::set<int> codes;
    for (int code = first; code <= last; ++code) codes.insert(code);
    return codes;
}

std::set<int> joined(std::initializer_list<std::set<int>> sets) {
    std::set<int> all;
    for (const std::set<int>& each : sets) all.insert(each.begin(), each.end());
    return all;
}

const std::set<int> bright = joined({codes_from(90, 97), codes_from(100, 107)});
const std::set<int> every_colour = joined({codes_from(30, 39), codes_from(40, 49), bright});

// How the terminal shows the console's colours.
enum class Shows { sixteen, eight, none };

// What each entry lacks, read by hand from infocmp: SGR codes, and the
// other sequences as their intermediates and final byte ("?" for the
// private marker of CSI ? 25 l / h, which the entry's civis and cnorm are).
struct Entry {
    const char* term;
    Shows colours;
    std::set<int> sgr_not_sent;
    std::vector<std::string> not_sent;  // e.g. " q": CSI n SP q
};

const std::vector<Entry> entries = {
    // No colours, no civis, cnorm, Ss, ech, indn, rin, il, dl, hpa, vpa.
    {"vt100", Shows::none, every_colour, {" q", "X", "S", "T", "L", "M", "G", "d", "?l", "?h"}},
    // 8 colours; no Ss, indn, rin.
    {"linux", Shows::eight, bright, {" q", "S", "T"}},
    // 8 colours; no Ss, ech.
    {"screen", Shows::eight, bright, {" q", "X"}},
    // No colours, no civis, cnorm, Ss, ech, indn, rin, hpa, vpa.
    {"xterm-mono", Shows::none, every_colour, {" q", "X", "S", "T", "G", "d", "?l", "?h"}},
    // Everything; nor does it need bold or reverse for colours.
    {"xterm-256color", Shows::sixteen, {1, 7}, {}},
};

void expect_nothing_lacking(const Entry& entry, const std::string& output) {
    int faults = 0;
    for (const Sequence& sequence : control_sequences(output)) {
        std::string kind = sequence.intermediates + sequence.final_byte;
        if (!sequence.parameters.empty() && sequence.parameters[0] == '?') kind = "?" + kind;
        bool lacking = false;
        for (const std::string& not_sent : entry.not_sent) lacking = lacking || kind == not_sent;
        if (sequence.final_byte == 'm' && sequence.intermediates.empty())
            for (int code : sgr_codes(sequence.parameters)) lacking = lacking || entry.sgr_not_sent.count(code) > 0;
        if (lacking && ++faults <= 5)
            ADD_FAILURE() << entry.term << " lacks ESC [" << sequence.parameters << kind.substr(kind[0] == '?')
                          << ", sent all the same";
    }
    EXPECT_EQ(faults, 0) << "sequences sent that " << entry.term << " lacks";
}

// A cell as the terminal shows it, and how it must show a cell that
// xterm-256color shows in `reference`: at 8 colours a bright foreground is
// bold in its dark colour and a bright background its dark one; at none the
// colours are the defaults, a bright foreground bold and any background of
// its own reverse.
struct Look {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
    friend bool operator==(const Look&, const Look&) = default;
};

Look look_of(const VTermScreenCell& cell) {
    const test_support::ShownColours colours = test_support::shown_colours(cell);
    return {colours.foreground, colours.background, cell.attrs.bold != 0, cell.attrs.reverse != 0};
}

Look expected_look(Shows shows, const Look& reference) {
    if (shows == Shows::sixteen) return reference;
    const bool bright_foreground = reference.foreground >= 8;
    if (shows == Shows::eight) {
        return {reference.foreground < 0 ? -1 : reference.foreground & 7,
                reference.background < 0 ? -1 : reference.background & 7, bright_foreground, false};
    }
    return {-1, -1, bright_foreground, reference.background >= 0};
}

std::string describe(const Look& look) {
    return "fg " + std::to_string(look.foreground) + " bg " + std::to_string(look.background) +
           (look.bold ? " bold" : "") + (look.reverse ? " reverse" : "");
}

// The same text in every cell as at xterm-256color, in the look the entry
// gives it.
void expect_readable(const Entry& entry, const test_support::EmulatedTerminal& shown,
                     const test_support::EmulatedTerminal& reference) {
    int differences = 0;
    for (int row = 0; row < rows; ++row) {
        EXPECT_EQ(shown.row_text(row), reference.row_text(row)) << entry.term << ", row " << row;
        for (int column = 0; column < columns; ++column) {
            const Look wanted = expected_look(entry.colours, look_of(reference.cell(column, row)));
            const Look look = look_of(shown.cell(column, row));
            // An erased cell holds nothing, a blank written a space: both show as blank.
            auto shows = [](const VTermScreenCell& cell) { return cell.chars[0] == 0 ? U' ' : cell.chars[0]; };
            const std::uint32_t character = shows(shown.cell(column, row));
            const std::uint32_t wanted_character = shows(reference.cell(column, row));
            if ((look != wanted || character != wanted_character) && ++differences <= 5)
                ADD_FAILURE() << entry.term << ", column " << column << ", row " << row << ": U+" << std::hex
                              << character << " in " << describe(look) << ", not U+" << wanted_character << std::dec
                              << " in " << describe(wanted);
        }
    }
    EXPECT_EQ(differences, 0) << "cells in another look at " << entry.term;
}

bool wait_for_echo_off(test_support::PtySession& session) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (session.terminal_mode().c_lflag & ECHO) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A registry session: the menu, an invalid choice, the end and its pause.
std::string registry_session(const char* term) {
    test_support::PtySession session(REGISTRY_PROGRAM, {}, {"LANG=C.UTF-8", std::string("TERM=") + term});
    const std::string prompt = texts::utf8(texts::main_prompt);
    EXPECT_TRUE(session.wait_for(prompt)) << visible(session.output());
    session.type("9\r");
    EXPECT_TRUE(session.wait_for(texts::utf8(texts::main_invalid))) << visible(session.output());
    EXPECT_TRUE(session.wait_for(prompt)) << visible(session.output());
    session.type("3\r");
    EXPECT_TRUE(session.wait_for(texts::utf8(texts::pause_prompt))) << visible(session.output());
    session.type(" ");
    EXPECT_EQ(session.wait_exit(), exited_with(0)) << visible(session.output());
    return session.output();
}

// The demo's tour, three keys, then q.
std::string demo_session(const char* term) {
    test_support::PtySession session(CONSOLE_DEMO_PROGRAM, {}, {"LANG=C.UTF-8", std::string("TERM=") + term});
    EXPECT_TRUE(wait_for_echo_off(session)) << "the demo never turned echo off";
    session.type("A7\xC3\x87q");
    EXPECT_EQ(session.wait_exit(), exited_with(0)) << visible(session.output());
    return session.output();
}

template <typename Session>
void check_every_entry(Session session, const std::string& somewhere_on_screen) {
    const std::string reference_output = session("xterm-256color");
    test_support::EmulatedTerminal reference(rows, columns);
    reference.catch_up(reference_output);
    bool found = false;
    for (int row = 0; row < rows; ++row)
        found = found || reference.row_text(row).find(somewhere_on_screen) != std::string::npos;
    EXPECT_TRUE(found) << "the reference screen lacks " << somewhere_on_screen;
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.term);
        const std::string output = entry.term == std::string("xterm-256color") ? reference_output : session(entry.term);
        expect_nothing_lacking(entry, output);
        test_support::EmulatedTerminal shown(rows, columns);
        shown.catch_up(output);
        expect_readable(entry, shown, reference);
    }
}

TEST(TerminalEntries, TheRegistrySendsNothingTheEntryLacksAndReadsAsAtAnXterm) {
    check_every_entry(registry_session, "DIGITE 3 PARA: ENCERRAR O PROGRAMA.");
}

TEST(TerminalEntries, TheDemoSendsNothingTheEntryLacksAndReadsAsAtAnXterm) {
    check_every_entry(demo_session, "tecla: 128");
}

}  // namespace
