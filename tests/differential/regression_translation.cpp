// SPDX-License-Identifier: MIT
// Makes the screen fuzzer's regression inputs programs of the differential
// corpus: each input is replayed through the fuzzer itself (its checks
// included), which tells every operation it makes and with what; the
// operations a console program can make as well become its steps. Writes
// regression_programs.cpp on the standard output, a table the Windows build
// compiles as it is, since its program cannot read the inputs under Wine; a
// test of the POSIX build compares the table with what this writes.
//
// The translation, operation by operation:
//   - the library's screen and colour calls, put_string, print_formatted,
//     print_colored, copy_screen_area and key_waiting: the same call with
//     the same numbers (the fuzzer's pasted bytes are the corpus's own);
//   - test_pattern: put_string of the pattern; read_hidden: put_string of
//     its prompt, the entry itself not read;
//   - push_key: the same; typed keys (bytes on the terminal's input): a
//     push_key for each byte, the nearest a console has;
//   - read_key and read_key_echo: the same while a key with a character
//     waits, else key_waiting, since a console's read would wait for a key
//     nobody types; the keys still waiting at the end are read;
//   - left out: read_line_echo (line input), set_cursor_shape (nothing the
//     report shows), resize_terminal and compare (the terminal's own), and
//     the first byte's choices: the console is always 80 x 25, its input
//     and output the console's, and the model starts at once.
// Usage: regression_translation FOLDER > regression_programs.cpp
#include "fuzz/fuzz_screen.hpp"
#include "tests/differential/programs.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using differential::Call;
using differential::Step;
using fuzz_screen::Operation;

struct Translation {
    std::vector<Step> steps;
    int keys_waiting = 0;  // pushed keys with a character, not yet read

    void add(Call call, const std::vector<std::int32_t>& numbers = {}, std::string text = {}) {
        Step step{call};
        std::copy(numbers.begin(), numbers.end(), step.a);
        step.text = std::move(text);
        steps.push_back(step);
    }

    // A key of character 0 is one without a character: no read takes it.
    void push(std::int32_t key) {
        add(Call::push_key, {key});
        if ((key & 0xFF) != 0) ++keys_waiting;
    }

    void read(Call call) {
        if (keys_waiting == 0) return add(Call::key_waiting);
        --keys_waiting;
        add(call);
    }

    void take(const fuzz_screen::Made& made) {
        const std::vector<std::int32_t>& n = made.numbers;
        switch (made.operation) {
        case Operation::set_window: return add(Call::set_window, n);
        case Operation::move_cursor: return add(Call::move_cursor, n);
        case Operation::clear_window: return add(Call::clear_window);
        case Operation::clear_to_end_of_line: return add(Call::clear_to_end_of_line);
        case Operation::delete_line: return add(Call::delete_line);
        case Operation::insert_line: return add(Call::insert_line);
        case Operation::move_text: return add(Call::move_text, n);
        case Operation::put_char: return add(Call::put_char, n);
        case Operation::put_string:
        case Operation::test_pattern:
        case Operation::read_hidden: return add(Call::put_string, {}, made.text);
        case Operation::print_formatted: return add(Call::print_formatted, {}, made.text);
        case Operation::print_colored: return add(Call::print_colored, n, made.text);
        case Operation::set_text_color: return add(Call::set_text_color, n);
        case Operation::set_text_background: return add(Call::set_text_background, n);
        case Operation::set_text_attribute: return add(Call::set_text_attribute, n);
        case Operation::high_video: return add(Call::high_video);
        case Operation::low_video: return add(Call::low_video);
        case Operation::normal_video: return add(Call::normal_video);
        case Operation::push_key: return push(n[0]);
        case Operation::type_keys:
            for (unsigned char byte : made.text) push(byte);
            return;
        case Operation::read_key: return read(Call::read_key);
        case Operation::read_key_echo: return read(Call::read_key_echo);
        case Operation::key_waiting: return add(Call::key_waiting);
        case Operation::copy_screen_area: return add(Call::copy_screen_area, n);
        case Operation::paste_screen_area: return add(Call::paste_screen_area, n);
        case Operation::read_line_echo:
        case Operation::set_cursor_shape:
        case Operation::resize_terminal:
        case Operation::compare:
        case Operation::count: return;
        }
    }
};

std::vector<Step> translate(const std::vector<std::uint8_t>& input) {
    Translation translation;
    fuzz_screen::watcher = [&](const fuzz_screen::Made& made) { translation.take(made); };
    LLVMFuzzerTestOneInput(input.data(), input.size());
    fuzz_screen::watcher = nullptr;
    while (translation.keys_waiting > 0) translation.read(Call::read_key);
    return translation.steps;
}

// ---- The table's source -----------------------------------------------------------------------

std::string number(std::int32_t value) { return value == INT32_MIN ? "INT32_MIN" : std::to_string(value); }

// Octal escapes of three digits, so no following character is taken into one.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (k > 0 && k % 40 == 0) out += "\"\n                 \"";
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

std::string source_of(const Step& step) {
    int count = 6;
    while (count > 0 && step.a[count - 1] == 0) --count;
    std::string out = "{Call::" + std::string(differential::name_of(step.call));
    if (count > 0 || !step.text.empty()) {
        out += ", {";
        for (int k = 0; k < count; ++k) out += (k ? ", " : "") + number(step.a[k]);
        out += "}";
    }
    if (!step.text.empty()) out += ", " + literal(step.text);
    return out + "}";
}

std::vector<std::uint8_t> contents_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: regression_translation FOLDER > regression_programs.cpp\n", stderr);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::printf(
        "// SPDX-License-Identifier: MIT\n"
        "// The screen fuzzer's regression inputs (fuzz/regressions/fuzz_screen/) as\n"
        "// programs of the differential corpus, one for each input, named after its\n"
        "// file. Written by regression_translation (regression_translation.cpp says how\n"
        "// an input becomes a program); a test of the POSIX build fails when this no\n"
        "// longer matches the inputs. To write it again, from the source folder:\n"
        "//   build/regression_translation fuzz/regressions/fuzz_screen > tests/differential/regression_programs.cpp\n"
        "#include \"tests/differential/programs.hpp\"\n"
        "\n"
        "#include <cstdint>\n"
        "\n"
        "namespace differential {\n"
        "\n"
        "std::vector<Program> regression_programs() {\n"
        "    return {\n");
    for (const std::filesystem::path& file : files) {
        std::printf("        {\"fuzz_screen/%s\",\n         {\n", file.filename().c_str());
        for (const Step& step : translate(contents_of(file)))
            std::printf("             %s,\n", source_of(step).c_str());
        std::printf("         }},\n");
    }
    std::printf("    };\n}\n\n}  // namespace differential\n");
    return 0;
}
