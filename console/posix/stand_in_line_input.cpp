// Reading the attached standard input: at a terminal the stand-in does the
// line input a console does when its line and echo modes are on. Keys come
// from the input queue, typed or pushed, and wait there unseen until a read
// takes them; the line is edited and echoed here, in the current colours,
// so what is shown is what is stored, and a hidden entry shows nothing,
// before, during or after. From a file or a pipe the bytes are the text.
#include "console/posix/echo_screens.hpp"
#include "console/posix/stand_in.hpp"
#include "console/posix/wipe.hpp"

#include <algorithm>
#include <cstring>

namespace console::posix {

// ---- Handing the text out -------------------------------------------------------

// What is handed out is wiped here at once; the caller's copy is its own.
std::size_t StandIn::hand_out(char* buffer, std::size_t capacity) {
    std::size_t count = std::min(capacity, typed_.size() - typed_taken_);
    std::memcpy(buffer, typed_.data() + typed_taken_, count);
    wipe(typed_.data() + typed_taken_, count);
    typed_taken_ += count;
    if (typed_taken_ == typed_.size()) {
        wipe(typed_);
        typed_taken_ = 0;
    }
    return count;
}

std::size_t StandIn::read_stream(char* buffer, std::size_t capacity) {
    if (capacity == 0) return 0;
    if (typed_.empty()) {
        if (device_.input_is_terminal())
            read_from_terminal();
        else
            read_from_file();
    }
    return hand_out(buffer, capacity);
}

// ---- From a file or a pipe ----------------------------------------------------------

// A CR LF is one line end, as a file written on Windows has them; a lone CR
// stays. A CR at the end of what came waits for the next byte.
void StandIn::read_from_file() {
    prepare_read();
    char chunk[4096];
    while (typed_.empty()) {
        long got = device_.read_input(chunk, sizeof chunk, -1);
        if (got < 0) continue;
        if (got == 0) {
            // The held CR came before any bytes the decoder still holds.
            if (held_return_) typed_ += '\r';
            held_return_ = false;
            decoding_.finish(typed_);
            return;
        }
        std::string text;
        decoding_.convert(std::string_view(chunk, static_cast<std::size_t>(got)), text);
        wipe(chunk, sizeof chunk);
        for (char c : text) {
            if (held_return_ && c != '\n') typed_ += '\r';
            held_return_ = c == '\r';
            if (!held_return_) typed_ += c;
        }
        wipe(text);
    }
}

// ---- At a terminal ---------------------------------------------------------------------

void StandIn::read_from_terminal() {
    take_input();
    prepare_read();
    if (input_mode_ & line_input)
        read_line();
    else
        read_characters();
}

// Without line input a read gives the characters waiting, at least one.
void StandIn::read_characters() {
    wait_for_character_press();
    int c;
    while (typed_.size() < 4096 && has_key_press(keys_) && (c = take_key(keys_)) >= 0) typed_ += static_cast<char>(c);
}

// The next key press of any kind; `woken` when a stop or a resize cut the
// wait short (the line is shown again), `ended` at the end of the input.
StandIn::NextPress StandIn::next_press(KeyRecord& press) {
    while (!has_any_press(keys_)) {
        if (input_ended_) return NextPress::ended;
        if (!take_typed_keys(-1)) return NextPress::woken;
    }
    take_press(keys_, press);
    return NextPress::press;
}

// The echo starts where the program's output stopped: on the terminal's
// line, that many cells in; on a terminal of its own (the output goes
// elsewhere), at the start of a line.
std::size_t StandIn::echo_origin() {
    if (drawing_)
        return screen_.wrap_pending ? static_cast<std::size_t>(screen_.width)
                                    : static_cast<std::size_t>(screen_.cursor.column);
    return device_.output_is_input_terminal() ? line_column_ : 0;
}

int StandIn::echo_width() {
    if (drawing_) return screen_.width;
    int columns = 80;
    int rows = 25;
    device_.window_size(columns, rows);
    return columns;
}

// Into the program's output when that is the terminal typed at, in the
// current colours; otherwise to that terminal alone, never into a file.
void StandIn::send_echo(const std::string& bytes) {
    if (bytes.empty()) return;
    if (device_.output_is_input_terminal()) {
        show_attribute(screen_.attribute);
        pending_ += bytes;
        write_pending();
    } else {
        device_.write_echo(bytes.data(), bytes.size());
    }
}

// The echo's steps, on the model when it is drawn (then drawn from it),
// otherwise on the terminal itself.
void StandIn::do_echo(const std::function<void(EchoScreen&)>& steps) {
    if (drawing_) {
        ModelEcho screen(screen_);
        steps(screen);
        flush_output();
        return;
    }
    std::string bytes;
    TerminalEcho screen(bytes, encoding_, newline_, plain_terminal_);
    steps(screen);
    send_echo(bytes);
}

void StandIn::show_echo(EchoLine& echo, const LineEditor& editor) {
    LineCells now = layout_line(editor.text(), editor.cursor(), echo.origin());
    do_echo([&](EchoScreen& screen) { echo.show(now, screen); });
    wipe(now.cells);
}

// Enter: the cursor past the line, then a line break, as a console echoes it.
void StandIn::end_echo(EchoLine& echo) {
    do_echo([&](EchoScreen& screen) {
        echo.go_to_end(screen);
        screen.next_row();
    });
    if (!drawing_) start_new_line();
}

// After a stop or a resize the terminal's screen can no longer be trusted:
// a drawn model is drawn again whole; otherwise the read goes on on a fresh
// line, with the line written so far in its own colours and what was typed
// (nothing of a hidden entry).
void StandIn::show_line_again(EchoLine& echo, const LineEditor& editor, bool echoing) {
    if (drawing_) {
        flush_output();
        return;
    }
    if (device_.output_is_input_terminal()) {
        pending_ += newline_;
        for (const auto& [attribute, text] : line_so_far_) {
            show_attribute(attribute);
            encoding_.convert_for_terminal(text, pending_);
        }
        show_attribute(screen_.attribute);
        write_pending();
    } else {
        device_.write_echo(newline_.data(), newline_.size());
    }
    echo.forget(echo_origin(), echo_width());
    if (echoing) show_echo(echo, editor);
}

// The end of the input (the terminal closed, or its end-of-file key on an
// empty line) hands over what was typed, if anything, as a last line
// without a line break; the next read then gives the end.
void StandIn::read_line() {
    const bool echoing = (input_mode_ & echo_input) != 0;
    LineEditor editor;
    EchoLine echo(echo_origin(), echo_width());
    line_lost_ = false;
    for (;;) {
        KeyRecord press;
        NextPress next = next_press(press);
        forget_lost_screen();
        if (std::exchange(line_lost_, false)) show_line_again(echo, editor, echoing);
        if (next == NextPress::woken) continue;
        if (next == NextPress::ended) {
            typed_ = editor.text();
            return;
        }
        if (plain_terminal_ && moves_cursor(press)) continue;  // cannot be shown there
        LineOutcome outcome = editor.take(press, editing_keys_);
        if (outcome == LineOutcome::ended) return;
        if (echoing) show_echo(echo, editor);
        if (outcome == LineOutcome::entered) {
            if (echoing) end_echo(echo);
            typed_ = editor.text();
            typed_ += '\n';
            return;
        }
    }
}

}  // namespace console::posix
