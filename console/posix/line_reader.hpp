// SPDX-License-Identifier: MIT
// Reading the attached standard input. At a terminal the line input a
// console does when its line and echo modes are on: keys come from the
// input queue, typed or pushed, and wait there unseen until a read takes
// them; the line is edited and echoed here, in the current colours, so what
// is shown is what is stored, and a hidden entry shows nothing, before,
// during or after. From a file or a pipe the bytes are the text.
//
// It owns the text typed and not yet handed out, and the program's output
// since its last line break, as the terminal was told it, so that a read
// whose screen was lost (a stop, a resize, the background) can show its
// prompt again on a fresh line. It asks the screen view and the output for
// everything else.
#pragma once

#include "console/posix/device.hpp"
#include "console/posix/key_input.hpp"
#include "console/posix/line_editor.hpp"
#include "console/posix/output.hpp"
#include "console/posix/screen_view.hpp"
#include "console/posix/terminal_mode.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace console::posix {

class LineReader {
public:
    LineReader(Device& device, TerminalMode& mode, Output& output, ScreenView& view, KeyInput& keys)
        : device_(device), mode_(mode), output_(output), view_(view), keys_(keys) {}

    // One read: at a terminal in line mode, a line edited and echoed (when
    // echo is on); otherwise what was typed. From a file or a pipe, what is
    // there, a CR LF read as LF. 0 at the end of the input.
    std::size_t read(char* buffer, std::size_t capacity);

    // The program's own output to the terminal, not drawn in a model.
    void note_output(const char* text, std::size_t count, std::uint16_t attribute);

private:
    enum class NextPress { press, woken, ended };
    std::size_t hand_out(char* buffer, std::size_t capacity);
    void read_from_terminal();
    void read_characters();
    void read_line();
    void take_line(const LineEditor& editor, bool with_line_break);
    NextPress next_press(QueuedKey& press);
    void start_new_line();
    std::size_t echo_origin();
    int echo_width();
    void send_echo(const std::string& bytes);
    template <typename Steps>
    void do_echo(Steps steps);
    void show_echo(EchoLine& echo, const LineEditor& editor);
    void end_echo(EchoLine& echo);
    void show_line_again(EchoLine& echo, const LineEditor& editor, bool echoing);

    Device& device_;
    TerminalMode& mode_;
    Output& output_;
    ScreenView& view_;
    KeyInput& keys_;

    std::string typed_;            // decoded input not yet handed out
    std::size_t typed_taken_ = 0;  // ... of which this much was
    Output::LinePieces line_so_far_;
    std::size_t line_so_far_bytes_ = 0;
    std::size_t line_column_ = 0;  // cells since that line break
    bool came_back_ = false;       // the terminal was someone else's during a wait
};

}  // namespace console::posix
