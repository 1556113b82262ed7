// A console in memory in place of the process's own, with the standard
// streams attached to it, for as long as the object lives.
#pragma once

#include "console/console.hpp"
#include "console/host/host.hpp"
#include "console/host/memory_device.hpp"
#include "tests/support/transcript.hpp"

#include <iostream>
#include <string_view>

namespace test_support {

struct MemoryConsole {
    console::host::MemoryDevice device;
    console::host::Host host;
    std::streambuf* saved_output;
    std::streambuf* saved_input;
    console::TextInfo saved_text_info;

    explicit MemoryConsole(bool is_terminal = true)
        : device(is_terminal),
          host(device, "UTF-8"),
          saved_output(std::cout.rdbuf()),
          saved_input(std::cin.rdbuf()),
          saved_text_info(console::text_info) {
        console::host::use_host(&host);
        console::attach_standard_streams();
    }
    ~MemoryConsole() {
        std::cout.flush();
        console::host::use_host(nullptr);
        std::cout.rdbuf(saved_output);
        std::cin.rdbuf(saved_input);
        console::text_info = saved_text_info;
    }
    MemoryConsole(const MemoryConsole&) = delete;
    MemoryConsole& operator=(const MemoryConsole&) = delete;

    // Keys as the terminal sends them (UTF-8).
    void type(std::string_view keys) { device.input += keys; }
    // Everything shown so far, as a transcript.
    std::string screen() {
        host.flush_output();
        return transcript(device.output);
    }
};

}  // namespace test_support
