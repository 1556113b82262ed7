#include "console/host/memory_device.hpp"

#include <algorithm>
#include <cstring>

namespace console::host {

MemoryDevice::MemoryDevice(bool terminal) : is_terminal(terminal) {
    mode.c_iflag = ICRNL | IXON;
    mode.c_oflag = OPOST | ONLCR;
    mode.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    mode.c_cc[VMIN] = 1;
}

void MemoryDevice::write_output(const char* bytes, std::size_t count) {
    output.append(bytes, count);
    ++writes;
}

// Line mode hands over one whole line (or the rest of the input when no
// newline is left); otherwise whatever is there. Echo goes to the output
// as the terminal would show it.
long MemoryDevice::read_input(char* buffer, std::size_t capacity, int timeout_ms) {
    if (input.empty()) return timeout_ms >= 0 && is_terminal ? -1 : 0;
    std::size_t count = input.size();
    if (is_terminal && (mode.c_lflag & ICANON)) {
        std::size_t newline = input.find('\n');
        if (newline != std::string::npos) count = newline + 1;
    }
    count = std::min(count, capacity);
    std::memcpy(buffer, input.data(), count);
    if (is_terminal && (mode.c_lflag & ECHO)) output.append(input, 0, count);
    input.erase(0, count);
    return static_cast<long>(count);
}

bool MemoryDevice::get_mode(termios& current) {
    if (!is_terminal) return false;
    current = mode;
    return true;
}

void MemoryDevice::set_mode(const termios& wanted) {
    if (is_terminal) mode = wanted;
}

bool MemoryDevice::window_size(int& width, int& height) {
    if (!is_terminal) return false;
    width = columns;
    height = rows;
    return true;
}

}  // namespace console::host
