// The stand-in for the console: the console calls the library makes, as one
// small interface over one device (the real terminal, or one in memory).
//
// It is the one place that knows what the terminal shows. Text reaches the
// terminal by two roads, the attached standard output stream and the
// library's own drawing, and both go through here, so colours and text are
// sent in the order they were made and never twice.
#pragma once

#include "console/host/device.hpp"
#include "console/host/encoding.hpp"
#include "console/host/escape_filter.hpp"
#include "console/host/terminal_sequences.hpp"

#include <cstdint>
#include <string>

namespace console::host {

// Input mode flags, as a console counts them. Mode 0 hands over each key at
// once, unechoed, with Ctrl+C as an ordinary character.
inline constexpr std::uint32_t processed_input = 0x1;  // Ctrl+C interrupts
inline constexpr std::uint32_t line_input = 0x2;       // whole lines, with editing
inline constexpr std::uint32_t echo_input = 0x4;       // typed text shows
inline constexpr std::uint32_t default_input_mode = processed_input | line_input | echo_input;

class Host {
public:
    // `codeset` is the terminal's, as iconv names it.
    Host(Device& device, const std::string& codeset);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // ---- Text attribute and cursor shape ------------------------------------
    std::uint16_t attribute() const { return attribute_; }
    void set_attribute(std::uint16_t attribute);
    // `size` in percent of the cell (1 to 100); visible or hidden.
    void set_cursor_info(std::uint32_t size, bool visible);

    // ---- The standard streams -------------------------------------------------
    // Text of the attached standard output, code page 1252, in the current
    // attribute. Kept until flush_output.
    void write_stream(const char* text, std::size_t count);
    void flush_output();
    // One read of the attached standard input, in code page 1252: a line in
    // line mode, what was typed otherwise. 0 at the end of the input.
    std::size_t read_stream(char* buffer, std::size_t capacity);
    // Waits for one key press, whatever it is, without echo or line
    // buffering; false at the end of the input.
    bool wait_for_key();

    // ---- Input mode ---------------------------------------------------------
    bool input_is_console() { return device_.input_is_terminal(); }
    bool output_is_console() { return device_.output_is_terminal(); }
    std::uint32_t input_mode() const { return input_mode_; }
    void set_input_mode(std::uint32_t mode);

    // Puts the terminal back as it was found: mode, colours, cursor.
    void restore();

    Device& device() { return device_; }

private:
    void prepare_read();
    void show_attribute(std::uint16_t attribute);
    void note_restore_bytes();
    termios terminal_mode_for(std::uint32_t mode) const;
    std::size_t take_input(char* buffer, std::size_t capacity);

    Device& device_;
    OutputEncoding encoding_;
    InputDecoding decoding_;
    EscapeFilter escapes_;
    bool colours_shown_;  // false when the output is not a terminal

    std::uint16_t attribute_ = 15;
    std::uint32_t input_mode_ = default_input_mode;
    bool cursor_visible_ = true;
    bool cursor_block_ = false;
    bool cursor_changed_ = false;

    termios found_mode_{};
    bool have_found_mode_ = false;
    bool mode_set_ = false;  // the terminal's mode was ever changed

    DrawnColours drawn_;     // what the terminal shows now
    std::string pending_;    // bytes for the terminal, not yet written
    std::string typed_;      // decoded input not yet handed out
    std::string raw_;        // scratch for input bytes
};

// The console of this process: on first use, the process's own terminal in
// the locale's codeset, put back as found when the process exits.
Host& host();

// Puts another console in place of the process's own (tests, measurements);
// nullptr goes back to the process's own.
void use_host(Host* replacement);

}  // namespace console::host
