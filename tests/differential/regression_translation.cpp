// SPDX-License-Identifier: MIT
// Makes the screen fuzzer's regression inputs programs of the differential
// corpus: each input is replayed through the fuzzer itself (its checks
// included), which tells every operation it makes and with what; the
// operations a console program can make as well become its steps. Writes
// regression_programs.cpp on the standard output, a table the Windows build
// compiles as it is, since its program cannot read the inputs under Wine; a
// test of the POSIX build compares the table with what this writes.
//
// The fuzzer and the corpus speak the same list of calls (tests/support/
// library_calls.hpp), so a call is mostly taken as it is. What a console
// program cannot do as the fuzzer does:
//   - read_hidden: put_string of its prompt, the entry itself not read;
//   - typed keys (bytes on the terminal's input): a push_key for each byte,
//     the nearest a console has;
//   - read_key and read_key_echo: the same while a key with a character
//     waits, else key_waiting, since a console's read would wait for a key
//     nobody types; the keys still waiting at the end are read;
//   - left out: read_line_echo (line input), set_cursor_shape and
//     make_test_pattern (nothing the report shows; the pattern is written by
//     the put_string that follows), the fuzzer's own doings on the terminal
//     (resizes, comparisons, frames), and the first byte's choices: the
//     console is always 80 x 25, its input and output the console's, and the
//     model starts at once.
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

struct Translation {
    std::vector<Step> steps;
    int keys_waiting = 0;  // pushed keys with a character, not yet read

    // A key of character 0 is one without a character: no read takes it.
    void push(std::int32_t key) {
        steps.push_back({Call::push_key, {key}});
        if ((key & 0xFF) != 0) ++keys_waiting;
    }

    void read(Call call) {
        if (keys_waiting == 0) return steps.push_back({Call::key_waiting});
        --keys_waiting;
        steps.push_back({call});
    }

    void take(const library_calls::Made& made) {
        switch (made.call) {
        case Call::read_hidden: return steps.push_back({Call::put_string, {}, made.text});
        case Call::push_key: return push(made.numbers.at(0));
        case Call::read_key:
        case Call::read_key_echo: return read(made.call);
        case Call::read_line_echo:
        case Call::set_cursor_shape:
        case Call::make_test_pattern: return;
        default: return steps.push_back(made);
        }
    }

    void typed(const std::string& bytes) {
        for (unsigned char byte : bytes) push(byte);
    }
};

std::vector<Step> translate(const std::vector<std::uint8_t>& input) {
    Translation translation;
    fuzz_screen::watcher = [&](const library_calls::Made& made) { translation.take(made); };
    fuzz_screen::typing_watcher = [&](const std::string& bytes) { translation.typed(bytes); };
    LLVMFuzzerTestOneInput(input.data(), input.size());
    fuzz_screen::watcher = nullptr;
    fuzz_screen::typing_watcher = nullptr;
    while (translation.keys_waiting > 0) translation.read(Call::read_key);
    return translation.steps;
}

// ---- The table's source -----------------------------------------------------------------------

std::string number(std::int32_t value) { return value == INT32_MIN ? "INT32_MIN" : std::to_string(value); }

// Octal escapes of three digits, so no following character is taken into one.
// A piece of at most 80 characters a line, so that the table stays
// readable however many bytes are escaped.
std::string literal(const std::string& text) {
    std::string out = "\"";
    std::size_t line_start = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (out.size() - line_start >= 80) {
            out += "\"\n                 \"";
            line_start = out.size() - 1;
        }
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
    std::size_t count = step.numbers.size();
    while (count > 0 && step.numbers[count - 1] == 0) --count;
    std::string out = "{Call::" + std::string(library_calls::name_of(step.call));
    if (count > 0 || !step.text.empty()) {
        out += ", {";
        for (std::size_t k = 0; k < count; ++k) out += (k ? ", " : "") + number(step.numbers[k]);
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
        "// Laid out by the writer, not by the formatter, so that writing it again\n"
        "// gives the same bytes.\n"
        "// clang-format off\n"
        "std::vector<Program> regression_programs() {\n"
        "    return {\n");
    for (const std::filesystem::path& file : files) {
        std::printf("        {\"fuzz_screen/%s\",\n         {\n", file.filename().c_str());
        for (const Step& step : translate(contents_of(file)))
            std::printf("             %s,\n", source_of(step).c_str());
        std::printf("         }},\n");
    }
    std::printf("    };\n}\n// clang-format on\n\n}  // namespace differential\n");
    return 0;
}
