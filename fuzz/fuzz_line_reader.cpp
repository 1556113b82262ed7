// SPDX-License-Identifier: MIT
// Typed input of any bytes, read field by field with registry::read_field and
// registry::read_hidden_field until the input ends.
//
// The first byte chooses the console: bit 0 set, a terminal (line discipline,
// escape sequences of keys filtered out); clear, a file or a pipe. Its other
// bits choose, call by call, the plain or the hidden reader. The rest is what
// was typed, in UTF-8.
//
// Checked, call by call:
//   - every call returns, and the number of calls that get a line is bounded
//     by the input: each takes at least one byte of it;
//   - the field, exactly 256 bytes where AddressSanitizer watches its edges,
//     holds a zero within them, so no more than 255 characters;
//   - from a file, a call that gets a line gives that line of the input, as
//     the console decodes it (UTF-8 to code page 1252, CR LF as one line
//     end), cut to 255 characters, without its newline (at a terminal the
//     line is edited as it is typed: fuzz_line_editor checks what it holds);
//   - at the end the result is false and the field keeps its old text, and
//     every later call ends the same way;
//   - nothing is left buffered in the attached standard input.
#include "console/posix/encoding.hpp"
#include "testing/memory_device.hpp"
#include "fuzz/fuzz_support.hpp"
#include "registry/registry.hpp"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t field_size = registry::field_size;

// The lines the console hands over, decoded in one go. The reader's part is
// cutting and storing them; the decoding itself has its own target.
std::vector<std::string> lines_of(std::string_view typed) {
    console::posix::InputDecoding decoding("UTF-8");
    std::string decoded;
    decoding.convert(typed, decoded);
    decoding.finish(decoded);
    // Each CR LF is one line end; the CRs before it stay.
    for (std::size_t at = 0; (at = decoded.find("\r\n", at)) != std::string::npos; ++at) decoded.erase(at, 1);

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < decoded.size()) {
        std::size_t newline = decoded.find('\n', start);
        if (newline == std::string::npos) newline = decoded.size();
        lines.push_back(decoded.substr(start, newline - start));
        start = newline + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choices = data[0];
    const bool terminal = (choices & 1) != 0;
    const std::string_view typed(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<std::string> lines = lines_of(typed);

    console::posix::MemoryDevice device(terminal);
    device.input = typed;
    fuzz_support::ConsoleInPlace console(device);

    // Exactly the field's size on the heap: one byte written past it is a
    // report. The bytes behind the old text are not zero, so a missing
    // terminator shows.
    std::unique_ptr<char[]> field(new char[field_size]);
    std::memset(field.get(), '#', field_size);
    std::memcpy(field.get(), "old text", 9);

    const std::size_t most_lines = typed.size();
    std::size_t got = 0;
    for (std::size_t call = 0;; ++call) {
        FUZZ_CHECK(got <= most_lines, "%zu lines from %zu typed bytes", got, typed.size());
        const bool hidden = ((choices >> (1 + call % 7)) & 1) != 0;
        const std::string before(field.get(), strnlen(field.get(), field_size));
        const bool line = hidden ? registry::read_hidden_field(field.get()) : registry::read_field(field.get());

        const void* zero = std::memchr(field.get(), 0, field_size);
        FUZZ_CHECK(zero != nullptr, "call %zu left no terminator within %zu bytes", call, field_size);
        const std::size_t length = static_cast<const char*>(zero) - field.get();
        FUZZ_CHECK(length <= field_size - 1, "call %zu stored %zu characters", call, length);

        if (!line) {
            FUZZ_CHECK(terminal || got == lines.size(), "the input ended after %zu of %zu lines", got, lines.size());
            FUZZ_CHECK(before == std::string(field.get(), length), "the end of the input changed the field from \"%s\"",
                       before.c_str());
            break;
        }
        if (terminal) {
            ++got;
            continue;
        }
        FUZZ_CHECK(got < lines.size(), "call %zu got a line after all %zu lines", call, lines.size());
        const std::string& expected = lines[got];
        const std::size_t kept = std::min(expected.size(), field_size - 1);
        // A typed NUL ends the text early, but the bytes are still stored.
        FUZZ_CHECK(std::memcmp(field.get(), expected.data(), kept) == 0 && field[kept] == '\0',
                   "line %zu: stored text differs from the %zu typed characters", got, expected.size());
        ++got;
    }

    // Ended is ended: a dialogue that reads again must not wait or invent lines.
    for (int again = 0; again < 2; ++again)
        FUZZ_CHECK(!registry::read_field(field.get()), "a line was read after the end of the input");
    FUZZ_CHECK(std::cin.rdbuf()->in_avail() <= 0, "text stayed buffered after the end of the input");
    return 0;
}
