// A console of the measurements' own in place of the process's, for as long
// as the object lives: the library's calls and the attached standard streams
// all go to it. Each measurement starts from a fresh one, so none inherits
// another's screen, colours or window.
#pragma once

#include "console/console.hpp"
#include "console/host/host.hpp"
#include "console/host/memory_device.hpp"

#include <iostream>
#include <memory>

namespace bench {

// The state a program starts with: the whole 80 x 25 screen as the window,
// cursor at (1, 1), attribute 15.
inline constexpr console::TextInfo starting_text_info = {0, 0, 79, 24, 15, 15, 3, 25, 80, 1, 1};

class ConsoleInPlace {
public:
    // On `device`, which must outlive the object, as a UTF-8 terminal.
    explicit ConsoleInPlace(console::host::Device& device)
        : host_(device, "UTF-8"), saved_output_(std::cout.rdbuf()), saved_input_(std::cin.rdbuf()) {
        console::text_info = starting_text_info;
        console::host::use_host(&host_);
        console::attach_standard_streams();
    }
    ~ConsoleInPlace() {
        std::cout.flush();
        console::host::use_host(nullptr);
        std::cout.rdbuf(saved_output_);
        std::cin.rdbuf(saved_input_);
        console::text_info = starting_text_info;
    }
    ConsoleInPlace(const ConsoleInPlace&) = delete;
    ConsoleInPlace& operator=(const ConsoleInPlace&) = delete;

    console::host::Host& host() { return host_; }

private:
    console::host::Host host_;
    std::streambuf* saved_output_;
    std::streambuf* saved_input_;
};

// A terminal in memory, 80 x 25, with the console on it.
struct MemoryTerminal {
    console::host::MemoryDevice device{true};
    ConsoleInPlace console{device};

    // Every byte the terminal has received so far, pending ones included.
    std::size_t bytes_sent() {
        console.host().flush_output();
        return device.output.size();
    }
};

}  // namespace bench
