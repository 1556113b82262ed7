// SPDX-License-Identifier: MIT
#include "console/posix/line_reader.hpp"

#include "console/posix/echo_screens.hpp"
#include "console/posix/wipe.hpp"

#include <algorithm>
#include <cstring>

namespace console::posix {

// ---- Handing the text out -------------------------------------------------------

// What is handed out is wiped here at once; the caller's copy is its own.
std::size_t LineReader::hand_out(char* buffer, std::size_t capacity) {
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

// Before every read the terminal shows the current attribute, so what the
// user types appears in it, and everything written so far is on the screen.
std::size_t LineReader::read(char* buffer, std::size_t capacity) {
    if (capacity == 0) return 0;
    if (typed_.empty()) {
        if (!view_.drawn()) view_.show_attribute();
        view_.flush();
        if (device_.input_is_terminal())
            read_from_terminal();
        else
            keys_.read_file_text(typed_);
    }
    return hand_out(buffer, capacity);
}

// ---- The program's line -------------------------------------------------------------

void LineReader::start_new_line() {
    line_so_far_.clear();
    line_so_far_bytes_ = 0;
    line_column_ = 0;
}

// Keeps the line being written, in its colours, and how many cells it
// takes; a very long one keeps its first part for showing again.
void LineReader::note_output(const char* text, std::size_t count, std::uint16_t attribute) {
    constexpr std::size_t kept = 1024;
    std::string_view rest(text, count);
    if (std::size_t last_break = rest.rfind('\n'); last_break != std::string_view::npos) {
        start_new_line();
        rest.remove_prefix(last_break + 1);
    }
    for (char c : rest) {
        if (c == '\r')
            line_column_ = 0;
        else if (c == '\b')
            line_column_ -= line_column_ > 0 ? 1 : 0;
        else if (c == '\t')
            line_column_ += 8 - line_column_ % 8;
        else if (c != '\a')
            ++line_column_;
    }
    std::string_view piece = rest.substr(0, kept - std::min(kept, line_so_far_bytes_));
    if (piece.empty()) return;
    if (line_so_far_.empty() || line_so_far_.back().first != attribute)
        line_so_far_.emplace_back(attribute, std::string());
    line_so_far_.back().second.append(piece);
    line_so_far_bytes_ += piece.size();
}

// ---- At a terminal ---------------------------------------------------------------------

void LineReader::read_from_terminal() {
    if (mode_.input_mode() & line_input)
        read_line();
    else
        read_characters();
}

// Without line input a read gives the characters waiting, at least one.
void LineReader::read_characters() {
    keys_.wait_for(has_key_press,
                   [this](KeyInput::Typed typed) { view_.show_again(typed == KeyInput::Typed::came_back); });
    reserve_wiped(typed_, 4096);
    int c;
    while (typed_.size() < 4096 && has_key_press(keys_.queue()) && (c = keys_.take_key()) >= 0)
        typed_ += static_cast<char>(c);
}

// The next key press of any kind; `woken` when a stop, a resize or a return
// from the background cut the wait short (the line is shown again), `ended`
// at the end of the input.
LineReader::NextPress LineReader::next_press(QueuedKey& press) {
    while (!has_any_press(keys_.queue())) {
        if (keys_.ended()) return NextPress::ended;
        KeyInput::Typed typed = keys_.take_typed(-1);
        if (typed == KeyInput::Typed::came_back) came_back_ = true;
        if (typed != KeyInput::Typed::keys) return NextPress::woken;
    }
    keys_.take_typed(press);
    return NextPress::press;
}

// The echo starts where the program's output stopped: on the terminal's
// line, that many cells in; on a terminal of its own (the output goes
// elsewhere), at the start of a line.
std::size_t LineReader::echo_origin() {
    if (view_.drawn()) return view_.echo_column();
    return device_.output_is_input_terminal() ? line_column_ : 0;
}

// As wide as the terminal it is drawn on: the model's, or the input's own
// terminal's when the output goes elsewhere.
int LineReader::echo_width() {
    if (view_.drawn()) return view_.width();
    int columns = 80;
    int rows = 25;
    device_.input_window_size(columns, rows);
    return columns;
}

// Into the program's output when that is the terminal typed at, in the
// current colours; otherwise to that terminal alone, never into a file.
void LineReader::send_echo(const std::string& bytes) {
    if (bytes.empty()) return;
    if (device_.output_is_input_terminal()) view_.show_attribute();
    output_.echo(bytes);
}

// The echo's steps, on the model when it is drawn (then drawn from it),
// otherwise on the terminal itself.
template <typename Steps>
void LineReader::do_echo(Steps steps) {
    if (view_.drawn()) {
        view_.echo(steps);
        return;
    }
    std::string bytes;
    TerminalEcho screen(bytes, output_.encoding(), mode_.newline(), output_.plain_terminal());
    steps(screen);
    send_echo(bytes);
    wipe(bytes);
}

void LineReader::show_echo(EchoLine& echo, const LineEditor& editor) {
    LineCells now = layout_line(editor.text(), editor.cursor(), echo.origin(), echo.width(), keys_.utf8());
    do_echo([&](EchoScreen& screen) { echo.show(now, screen); });
    wipe(now.cells);
}

// Enter: the cursor past the line, then a line break, as a console echoes it.
void LineReader::end_echo(EchoLine& echo) {
    do_echo([&](EchoScreen& screen) {
        echo.go_to_end(screen);
        screen.next_row();
    });
    if (!view_.drawn()) start_new_line();
}

// The terminal's screen can no longer be trusted: a drawn model is drawn
// again whole; otherwise the read goes on on a fresh line, with the line
// written so far in its own colours and what was typed (nothing of a
// hidden entry). Output kept back in the background goes out now instead:
// the terminal never showed it.
//
// A loss seen in the background (continued there by `bg`) shows nothing:
// the line would only be kept back, and go out on top of the one shown
// when the terminal is ours again, which is a loss of its own (a stop and
// SIGCONT, or a return the read finds without a signal).
void LineReader::show_line_again(EchoLine& echo, const LineEditor& editor, bool echoing) {
    if (view_.drawn()) {
        view_.flush();
        return;
    }
    if (device_.in_background()) return;
    if (output_.held_back()) {
        view_.flush();
    } else {
        output_.start_line_again(mode_.newline(), line_so_far_);
        if (device_.output_is_input_terminal()) {
            view_.show_attribute();
            output_.write();
        }
    }
    echo.forget(echo_origin(), echo_width());
    if (echoing) show_echo(echo, editor);
}

// The line, and its line break, into one block of typed_: growing by the
// line break would leave a copy of the line behind.
void LineReader::take_line(const LineEditor& editor, bool with_line_break) {
    reserve_wiped(typed_, editor.text().size() + 1);
    typed_ = editor.text();
    if (with_line_break) typed_ += '\n';
}

// The end of the input (the terminal closed, or its end-of-file key on an
// empty line) hands over what was typed, if anything, as a last line
// without a line break; the next read then gives the end.
void LineReader::read_line() {
    const bool echoing = (mode_.input_mode() & echo_input) != 0;
    LineEditor editor(keys_.utf8());
    EchoLine echo(echo_origin(), echo_width());
    unsigned losses_seen = view_.losses();
    came_back_ = false;
    for (;;) {
        QueuedKey press;
        NextPress next = next_press(press);
        view_.forget_shown(std::exchange(came_back_, false));
        if (view_.losses() != losses_seen) {
            losses_seen = view_.losses();
            show_line_again(echo, editor, echoing);
        }
        if (next == NextPress::woken) continue;
        if (next == NextPress::ended) {
            take_line(editor, false);
            return;
        }
        if (output_.plain_terminal() && moves_cursor(press.record)) continue;  // cannot be shown there
        LineOutcome outcome = editor.take(press, mode_.editing_keys());
        if (outcome == LineOutcome::ended) return;
        if (echoing) show_echo(echo, editor);
        if (outcome == LineOutcome::entered) {
            if (echoing) end_echo(echo);
            take_line(editor, true);
            return;
        }
    }
}

}  // namespace console::posix
