// SPDX-License-Identifier: MIT
// The reader of the cases (library_examples.txt, which the build puts into
// the program as library_examples_text), and the one runner both platforms
// use. Nothing here depends on the platform but the ConsoleAccess the
// caller passes.
#include "tests/console/examples/examples_table.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string_view>

namespace examples {
// Turns the text of the cases into Example rows and replays a row against the console. Reading
// cuts the text into lines, and a Words cursor consumes each line from the left, so parse steps
// must follow the order in which the words are written; each line adds to the latest case. Running
// makes a row's calls in order, then compares the console's final state with what the row expects,
// gathering differences as text instead of stopping at the first. The extern matters: a const at
// namespace scope would otherwise have internal linkage and not name the text defined elsewhere.
extern const std::string_view library_examples_text;
}

namespace examples {
namespace {

// ---- Reading the cases ----------------------------------------------------------

// A line of the file, taken apart from the left.
struct Words {
    // What is still unread, a view into the file's text, so that text must outlive this object.
    // Taking a word only moves the front of the view.
    std::string_view rest;
    int line;

    // Never returns, which lets functions with a result end in a call to it without a return of
    // their own.
    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error("library_examples.txt line " + std::to_string(line) + ": " + why);
    }
    void skip_blanks() {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    bool at_end() {
        skip_blanks();
        return rest.empty();
    }
    bool next_is(char c) {
        skip_blanks();
        return !rest.empty() && rest.front() == c;
    }
    // Takes the word only when the line goes on with it, and otherwise consumes nothing but
    // blanks, so callers can try one alternative after another. It matches a prefix, not a whole
    // word: take("words(") succeeds right before a digit.
    bool take(std::string_view word) {
        skip_blanks();
        if (rest.substr(0, word.size()) != word) return false;
        rest.remove_prefix(word.size());
        return true;
    }
    std::string_view word() {
        skip_blanks();
        // With no further blank, find gives npos, and min turns that into the rest of the line.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view found = rest.substr(0, end);
        rest.remove_prefix(end);
        return found;
    }
    bool number_next() {
        skip_blanks();
        if (rest.empty()) return false;
        const char c = rest.front();
        // A minus counts only with a digit behind it, so the "->" that introduces the expected
        // bytes ends a list of arguments instead of being read as a number.
        return (c >= '0' && c <= '9') || c == '\'' || (c == '-' && rest.size() > 1 && rest[1] >= '0' && rest[1] <= '9');
    }
    // Reads what follows a backslash the caller has already consumed; both quoted texts and single
    // characters come through here.
    char escaped() {
        if (rest.empty()) fail("a text ends inside an escape");
        const char c = rest.front();
        rest.remove_prefix(1);
        switch (c) {
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case '0': return '\0';
        case '\\': return '\\';
        case '"': return '"';
        case '\'': return '\'';
        case 'x': {
            if (rest.size() < 2) fail("\\x wants two hex digits");
            // Exactly two digits are taken, so \x41B is the byte 0x41 followed by the letter B,
            // unlike a C++ literal, where the escape would run on.
            const std::string digits(rest.substr(0, 2));
            rest.remove_prefix(2);
            return static_cast<char>(std::stoi(digits, nullptr, 16));
        }
        default: fail(std::string("an unknown escape \\") + c);
        }
    }
    std::int32_t number() {
        skip_blanks();
        if (take("'")) {
            if (rest.empty()) fail("a character ends the line");
            // Read straight from the line, without skipping blanks, so that ' ' gives 32.
            char c = rest.front();
            rest.remove_prefix(1);
            if (c == '\\') c = escaped();
            if (!take("'")) fail("a character wants its closing quote");
            // Through unsigned char, so a byte above 127 gives a positive code: '\xE9' is 233 even
            // where char is signed.
            return static_cast<unsigned char>(c);
        }
        // A closing parenthesis ends a number as a blank does, which leaves the ")" of words(12)
        // for the caller to take.
        const std::string text(rest.substr(0, std::min(rest.find_first_of(" )"), rest.size())));
        std::size_t used = 0;
        long value = 0;
        try {
            // Base 0 lets the prefix choose the base: 0x1F is 31, and 010 is octal, 8.
            value = std::stol(text, &used, 0);
        } catch (const std::exception&) {
            fail("not a number: " + text);
        }
        // stol stops quietly at the first character it can't use; comparing lengths refuses 12ab
        // instead of reading it as 12.
        if (used != text.size()) fail("not a number: " + text);
        rest.remove_prefix(used);
        return static_cast<std::int32_t>(value);
    }
    std::string quoted() {
        if (!take("\"")) fail("a text starts with a quote");
        std::string text;
        for (;;) {
            if (rest.empty()) fail("a text wants its closing quote");
            // Characters come directly from the line here, so blanks inside the quotes are kept.
            const char c = rest.front();
            rest.remove_prefix(1);
            if (c == '"') return text;
            text += c == '\\' ? escaped() : c;
        }
    }
    // Pieces joined by "+": a quoted string, "* N" times, or words(N).
    std::string text() {
        std::string whole;
        do {
            std::string piece;
            if (take("words(")) {
                const std::int32_t length = number();
                if (!take(")")) fail("words( wants its )");
                // Whole numbered words are added until the piece is long enough, then the surplus
                // is cut: words(8) builds "word1 word2 " and keeps "word1 wo".
                for (int n = 1; piece.size() < static_cast<std::size_t>(length); ++n)
                    piece += "word" + std::to_string(n) + " ";
                piece.resize(static_cast<std::size_t>(length));
            } else {
                piece = quoted();
                // The count repeats only the piece just read, before any joining: "ab" * 3 + "c"
                // gives abababc. A count of zero or less leaves the piece empty.
                if (take("*")) {
                    const std::string once = std::move(piece);
                    piece.clear();
                    for (std::int32_t k = number(); k > 0; --k) piece += once;
                }
            }
            whole += piece;
        } while (take("+"));
        return whole;
    }
    // starts_with looks at the line as it stands, so the blanks must be skipped before it.
    bool text_next() { return next_is('"') || (skip_blanks(), rest.starts_with("words(")); }
};

Op call_named(const Words& words, std::string_view name) {
    // Walks the enumerators by value from 0, so they must be contiguous, and make_test_pattern
    // must stay the last: a call added after it would not be found by its name.
    for (int k = 0; k <= static_cast<int>(Op::make_test_pattern); ++k)
        if (name == library_calls::name_of(static_cast<Op>(k))) return static_cast<Op>(k);
    words.fail("no call is named " + std::string(name));
}

// CALL [NUMBER...] [TEXT] [= RESULT] [-> BYTES]
Call read_call(Words& words, std::string_view name) {
    // The optional parts are tried in one fixed order, and anything out of order is left over and
    // refused at the end. A result or bytes not given stay empty, which run takes as nothing to
    // check.
    Call c{call_named(words, name)};
    while (words.number_next()) c.arguments.push_back(words.number());
    if (words.text_next()) c.text = words.text();
    if (words.take("=")) c.result = words.number();
    if (words.take("->")) c.bytes = words.text();
    if (!words.at_end()) words.fail("more than a call: " + std::string(words.rest));
    return c;
}

Position read_position(Words& words) {
    // The column is read into a variable first because each number() moves along the line; the
    // file gives column before row.
    const std::int32_t column = words.number();
    return {column, words.number()};
}

console::TextInfo read_text_info(Words& words) {
    std::uint8_t fields[11];
    // Eleven numbers in the order of TextInfo's members, each cut to a byte.
    for (std::uint8_t& field : fields) field = static_cast<std::uint8_t>(words.number());
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
            fields[6], fields[7], fields[8], fields[9], fields[10]};
}

// One line of a case: a call, or what the console then holds.
void read_line_of_case(Words& words, Example& example) {
    const std::string_view first = words.word();
    if (first == "text_info") {
        example.text_info = read_text_info(words);
    } else if (first == "cursor") {
        example.cursor = read_position(words);
    } else if (first == "console_cursor") {
        example.console_cursor = read_position(words);
    } else if (first == "console_attribute") {
        example.console_attribute = static_cast<std::uint16_t>(words.number());
    } else if (first == "cells") {
        const Position from = read_position(words);
        Cells cells{from.column, from.row, words.text()};
        // Without "in", the attribute keeps its default of -1 and only the characters are
        // compared.
        if (words.take("in")) cells.attribute = words.number();
        example.cells.push_back(cells);
    } else if (first == "wine") {
        words.skip_blanks();
        // Free text, kept to the end of the line as written. It is not consumed from the view,
        // hence the return before the check for leftovers.
        example.wine_departure = std::string(words.rest);
        return;
    } else if (first == "keys") {
        for (char key : words.text()) {
            const std::int32_t code = static_cast<unsigned char>(key);
            // Each character becomes a push_key call expected to return its own code, so keys "ab"
            // adds two calls, with 97 and 98 as both argument and result.
            example.calls.push_back({Op::push_key, {code}, {}, code});
        }
    } else if (first == "repeat") {
        const std::int32_t times = words.number();
        const Call once = read_call(words, words.word());
        // The call is parsed once and copied. A negative count is raised to 0 first, since
        // converted to size_t it would become enormous.
        example.calls.insert(example.calls.end(), static_cast<std::size_t>(std::max(times, 0)), once);
        return;
    } else {
        // Any other first word must be the name of a call; read_call has already refused
        // leftovers, so the check below is not needed.
        example.calls.push_back(read_call(words, first));
        return;
    }
    if (!words.at_end()) words.fail("more than expected: " + std::string(words.rest));
}

std::vector<Example> read_examples(std::string_view file) {
    std::vector<Example> examples;
    int line_number = 0;
    while (!file.empty()) {
        const std::size_t end = std::min(file.find('\n'), file.size());
        // The number goes up for blank lines and comments too, so that messages name the line as
        // an editor counts it.
        Words words{file.substr(0, end), ++line_number};
        // Steps over the line feed as well; min covers a last line that has none.
        file.remove_prefix(std::min(end + 1, file.size()));
        if (words.at_end() || words.next_is('#')) continue;
        // Tested before the check for an empty list, as the first case line arrives while there
        // are no examples yet.
        if (words.take("case ")) {
            examples.push_back({std::string(words.rest), {}});
        } else if (examples.empty()) {
            words.fail("a line before the first case");
        } else {
            read_line_of_case(words, examples.back());
        }
    }
    return examples;
}

// ---- Running a row -----------------------------------------------------------------

std::string shown(const std::string& bytes) {
    std::string text;
    // Unsigned, so bytes above 127 fail the printable test and print as two digits: 0xE9 becomes
    // \xE9.
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    return text;
}

std::string info_text(const console::TextInfo& info) {
    // Walks the members as an array from window_left, which relies on TextInfo holding eleven
    // bytes in a row, in the order read_text_info fills them.
    const std::uint8_t* fields = &info.window_left;
    std::string text;
    for (int k = 0; k < 11; ++k) text += (k ? "," : "") + std::to_string(fields[k]);
    return text;
}

// The commas in the text keep neighbouring fields apart: 1,23 and 12,3 do not compare equal.
bool same_info(const console::TextInfo& a, const console::TextInfo& b) { return info_text(a) == info_text(b); }

library_calls::Returned perform(const Call& c, const ConsoleAccess& access) {
    // This change goes to the console through the caller's access, not through the library; at()
    // throws if the row gives no attribute.
    if (c.op == Op::attribute_by_other_means) {
        access.set_attribute(static_cast<std::uint16_t>(c.arguments.at(0)));
        return {};
    }
    return library_calls::perform({c.op, c.arguments, c.text});
}

}  // namespace

const std::vector<Example>& table() {
    // Filled on the first call. If reading throws, rows stays uninitialised and the next call
    // reads again.
    static const std::vector<Example> rows = read_examples(library_examples_text);
    return rows;
}

std::vector<std::string> run(const Example& example, const ConsoleAccess& access) {
    std::vector<std::string> faults;
    // A console's model on POSIX starts with the first call that draws, and
    // text written through the stream before that is not in it: each row
    // starts by placing the cursor where it already is.
    console::move_cursor(1, 1);
    int step = 0;
    for (const Call& c : example.calls) {
        ++step;
        library_calls::Returned out = perform(c, access);
        // The entry ends at its zero; past it the buffer holds what it held.
        if (c.op == Op::read_hidden) out.bytes = out.bytes->c_str();
        const std::string where = "call " + std::to_string(step) + ": ";
        // Some calls give only a yes or no of the harness's own, no result.
        const bool has_result = c.op != Op::get_text_info && c.op != Op::read_line_echo && c.op != Op::read_hidden;
        // A result written in the row for a call that has none is itself reported, so a mistaken
        // row can't pass unnoticed.
        if (c.result && (!has_result || out.result != c.result))
            faults.push_back(where + "returned " + std::to_string(out.result.value_or(0)) + ", not " +
                             std::to_string(*c.result));
        // An optional without a value differs from every text, so a call that gives no bytes fails
        // even where the row expects "".
        if (c.bytes && out.bytes != c.bytes)
            faults.push_back(where + "gave \"" + shown(out.bytes.value_or("")) + "\", not \"" + shown(*c.bytes) + "\"");
        // Checked for every such call, whether or not the row asks for anything.
        if (c.op == Op::get_text_info && out.result == 0) faults.push_back(where + "the copy differs: " + *out.bytes);
    }
    // Resets any error flags on the stream, which would otherwise make later writes to it do
    // nothing.
    std::cout.clear();
    if (example.text_info && !same_info(console::text_info, *example.text_info))
        faults.push_back("text_info is " + info_text(console::text_info) + ", not " + info_text(*example.text_info));
    if (example.cursor &&
        (console::text_info.cursor_x != example.cursor->column || console::text_info.cursor_y != example.cursor->row))
        faults.push_back("the cursor is at (" + std::to_string(console::text_info.cursor_x) + ", " +
                         std::to_string(console::text_info.cursor_y) + "), not (" +
                         std::to_string(example.cursor->column) + ", " + std::to_string(example.cursor->row) + ")");
    if (example.console_cursor) {
        const Position found = access.cursor();
        // Access counts from 0 and the rows from 1: found at (0, 0) matches a row that says 1 1.
        if (found.column + 1 != example.console_cursor->column || found.row + 1 != example.console_cursor->row)
            faults.push_back("the console's cursor is at (" + std::to_string(found.column + 1) + ", " +
                             std::to_string(found.row + 1) + "), not (" +
                             std::to_string(example.console_cursor->column) + ", " +
                             std::to_string(example.console_cursor->row) + ")");
    }
    if (example.console_attribute && access.attribute() != *example.console_attribute)
        faults.push_back("the console's attribute is " + std::to_string(access.attribute()) + ", not " +
                         std::to_string(*example.console_attribute));
    for (const Cells& cells : example.cells) {
        std::string text;
        bool colours_right = true;
        for (std::size_t k = 0; k < cells.text.size(); ++k) {
            // Both coordinates are shifted to count from 0: the text "ab" at column 3, row 2 is
            // read from (2, 1) and (3, 1).
            const auto [character, attribute] =
                access.cell(cells.column - 1 + static_cast<std::int32_t>(k), cells.row - 1);
            text += character;
            // Only noted here, so a run of wrongly coloured cells gives one message, not one for
            // each cell.
            if (cells.attribute >= 0 && attribute != cells.attribute) colours_right = false;
        }
        const std::string place = "(" + std::to_string(cells.column) + ", " + std::to_string(cells.row) + ")";
        if (text != cells.text)
            faults.push_back("at " + place + " the cells read \"" + shown(text) + "\", not \"" + shown(cells.text) +
                             "\"");
        if (!colours_right)
            faults.push_back("at " + place + " the cells are not all in attribute " + std::to_string(cells.attribute));
    }
    return faults;
}

}  // namespace examples
