// SPDX-License-Identifier: MIT
// The standard streams, attached to the console: their bytes go through the
// stand-in, which converts the console's code page at the boundary and keeps
// colours and text in order.
#include "console/console.hpp"
#include "console/platform.hpp"

#include <iostream>
#include <streambuf>

namespace console {
namespace {

// Hands every write on at once: the stand-in holds the bytes until a flush,
// so no text can be overtaken by a colour change made after it. A write the
// terminal refused fails the stream (badbit), as a failing file would; the
// reason stays with last_output_error.
class ConsoleOutput final : public std::streambuf {
protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        char byte = traits_type::to_char_type(c);
        if (!platform::console().write_stream(&byte, 1)) return traits_type::eof();
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (count <= 0) return 0;
        if (!platform::console().write_stream(text, static_cast<std::size_t>(count))) return 0;
        return count;
    }
    int sync() override { return platform::console().flush_stream() ? 0 : -1; }
};

// What was read is wiped from the buffer before the next read, and by a
// sync of the stream (std::cin.sync()) as soon as the reader is done with
// it: a password read through the stream does not stay behind in it.
class ConsoleInput final : public std::streambuf {
protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        platform::wipe(buffer_, sizeof buffer_);
        std::size_t got = platform::console().read_stream(buffer_, sizeof buffer_);
        if (got == 0) {
            setg(buffer_, buffer_, buffer_);
            return traits_type::eof();
        }
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(*gptr());
    }
    int sync() override {
        if (eback() != nullptr) platform::wipe(eback(), static_cast<std::size_t>(gptr() - eback()));
        return 0;
    }

private:
    char buffer_[4096];
};

// Never destroyed: the runtime flushes std::cout after every static
// object is gone.
ConsoleOutput& console_output = *new ConsoleOutput;
ConsoleInput& console_input = *new ConsoleInput;

}  // namespace

// From here on typed keys wait unseen until the program reads them.
void attach_standard_streams() {
    std::cout.flush();
    std::cout.rdbuf(&console_output);
    std::cin.rdbuf(&console_input);
    platform::console().take_input();
}

static_assert(processed_input == platform::processed_input && line_input == platform::line_input &&
              echo_input == platform::echo_input);

std::uint32_t input_mode() { return platform::console().input_mode(); }

void set_input_mode(std::uint32_t mode) { platform::console().set_input_mode(mode); }

bool input_is_console() { return platform::console().input_is_console(); }

std::int32_t last_output_error() { return platform::console().output_error(); }

std::int32_t last_input_error() { return platform::console().input_error(); }

}  // namespace console
