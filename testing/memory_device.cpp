// SPDX-License-Identifier: MIT
#include "testing/memory_device.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace console::posix {

MemoryDevice::MemoryDevice(bool terminal) : MemoryDevice(terminal, terminal) {}

MemoryDevice::MemoryDevice(bool input_at_terminal, bool output_at_terminal)
    : input_terminal(input_at_terminal), output_terminal(output_at_terminal) {
    mode.c_iflag = ICRNL | IXON;
    mode.c_oflag = OPOST | ONLCR;
    mode.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    mode.c_cc[VMIN] = 1;
}

bool MemoryDevice::write_output(const char* bytes, std::size_t count) {
    if (fail_writes) {
        errno = ENOSPC;
        return false;
    }
    output.append(bytes, count);
    ++writes;
    return true;
}

bool MemoryDevice::write_echo(const char* bytes, std::size_t count) {
    if (!input_terminal) return false;
    echo.append(bytes, count);
    return true;
}

// Line mode hands over one whole line (or the rest of the input when no
// newline is left); otherwise whatever is there. Echo goes to the output
// as the terminal would show it.
long MemoryDevice::read_input(char* buffer, std::size_t capacity, int timeout_ms) {
    // A stop or a resize cuts a wait short, as on a real terminal.
    if (input.empty() && input_terminal && !typed_after_stops.empty()) {
        input = std::move(typed_after_stops.front());
        typed_after_stops.pop_front();
        lost_screen = true;
        return -1;
    }
    if (input.empty() && read_error != 0) {
        errno = read_error;
        return read_failed;
    }
    if (input.empty()) return timeout_ms >= 0 && input_terminal ? -1 : 0;
    std::size_t count = input.size();
    if (input_terminal && (mode.c_lflag & ICANON)) {
        std::size_t newline = input.find('\n');
        if (newline != std::string::npos) count = newline + 1;
    }
    count = std::min(count, capacity);
    std::memcpy(buffer, input.data(), count);
    if (input_terminal && (mode.c_lflag & ECHO)) (output_terminal ? output : echo).append(input, 0, count);
    input.erase(0, count);
    return static_cast<long>(count);
}

bool MemoryDevice::get_mode(termios& current) {
    if (!input_terminal) return false;
    current = mode;
    return true;
}

void MemoryDevice::set_mode(const termios& wanted) {
    ++mode_sets;
    if (input_terminal) mode = wanted;
}

bool MemoryDevice::window_size(int& width, int& height) {
    if (!output_terminal) return false;
    width = columns;
    height = rows;
    return true;
}

bool MemoryDevice::input_window_size(int& width, int& height) {
    if (!input_terminal) return false;
    width = columns;
    height = rows;
    return true;
}

// `fg` after the stop: the screen is lost as after any continue.
Device::StopOutcome MemoryDevice::stop_for_input() {
    ++stops_for_input;
    if (!can_stop) return StopOutcome::cannot_stop;
    foreground = true;
    background = false;
    lost_screen = true;
    if (while_stopped) while_stopped();
    return StopOutcome::continued;
}

}  // namespace console::posix
