#include "tests/support/transcript.hpp"

#include <sstream>
#include <vector>

namespace test_support {
namespace {

// Console colour from terminal colour: blue and red bits swap back.
int console_colour(int terminal) {
    return (terminal & 0b1010) | ((terminal & 1) << 2) | ((terminal >> 2) & 1);
}

struct Colours {
    int foreground = 15;
    int background = 0;
    bool operator==(const Colours&) const = default;
};

void apply_sgr(Colours& colours, std::string_view parameters) {
    std::vector<int> codes;
    int value = 0;
    for (char c : parameters) {
        if (c == ';') {
            codes.push_back(value);
            value = 0;
        } else {
            value = value * 10 + (c - '0');
        }
    }
    codes.push_back(value);
    for (int code : codes) {
        if (code == 0) colours = Colours{};
        else if (code == 39) colours.foreground = 15;
        else if (code == 49) colours.background = 0;
        else if (code >= 30 && code <= 37) colours.foreground = console_colour(code - 30);
        else if (code >= 90 && code <= 97) colours.foreground = console_colour(code - 90 + 8);
        else if (code >= 40 && code <= 47) colours.background = console_colour(code - 40);
        else if (code >= 100 && code <= 107) colours.background = console_colour(code - 100 + 8);
    }
}

std::string mark(const Colours& colours) {
    std::ostringstream out;
    out << '{' << colours.foreground;
    if (colours.background != 0) out << '/' << colours.background;
    out << '}';
    return out.str();
}

}  // namespace

std::string transcript(std::string_view bytes) {
    std::string out;
    Colours current;
    bool marked = false;
    Colours last_mark;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
            if (end < bytes.size() && bytes[end] == 'm') apply_sgr(current, bytes.substr(i + 2, end - i - 2));
            i = end;
            continue;
        }
        if (!marked || !(current == last_mark)) {
            out += mark(current);
            last_mark = current;
            marked = true;
        }
        out += bytes[i];
    }
    return out;
}

std::string shown(std::string_view pieces) {
    std::string out;
    std::string_view last_mark;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i] == '{') {
            std::size_t end = pieces.find('}', i);
            std::string_view mark = pieces.substr(i, end - i + 1);
            if (mark != last_mark) out += mark;
            last_mark = mark;
            i = end;
            continue;
        }
        out += pieces[i];
    }
    return out;
}

}  // namespace test_support
