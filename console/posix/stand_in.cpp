// SPDX-License-Identifier: MIT
#include "console/posix/stand_in.hpp"

#include "console/posix/key_input.hpp"
#include "console/posix/line_reader.hpp"
#include "console/posix/output.hpp"
#include "console/posix/screen_view.hpp"
#include "console/posix/terminal_mode.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

namespace console::posix {

namespace {

code_pages::CodePage first_code_page() {
    std::optional<code_pages::ByteCharacters> characters = page_characters(code_pages::first_page);
    if (!characters) throw std::invalid_argument("iconv has no code page 1252");
    return code_pages::make_code_page(code_pages::first_page, *characters);
}

}  // namespace

struct StandIn::Parts {
    Parts(Device& device, const std::string& codeset)
        : device_(device),
          mode_(device),
          output_(device, codeset, mode_.line_feed_returns()),
          view_(device, output_),
          keys_(device, mode_, codeset),
          lines_(device, mode_, output_, view_, keys_) {}

    Device& device_;
    TerminalMode mode_;
    Output output_;
    ScreenView view_;
    KeyInput keys_;
    LineReader lines_;
};

StandIn::StandIn(Device& device, const std::string& codeset)
    : page_(first_code_page()), parts_(std::make_unique<Parts>(device, codeset)) {}

StandIn::~StandIn() { restore(); }

// ---- The calls the part that owns their state answers --------------------------

std::uint16_t StandIn::attribute() const { return parts_->view_.attribute(); }
void StandIn::set_attribute(std::uint16_t attribute) { parts_->view_.set_attribute(attribute); }
void StandIn::set_cursor_position(Coord position) { parts_->view_.set_cursor_position(position); }
void StandIn::fill_characters(std::uint8_t character, std::int32_t length, Coord start) {
    parts_->view_.fill_characters(character, length, start);
}
void StandIn::fill_attributes(std::uint16_t attribute, std::int32_t length, Coord start) {
    parts_->view_.fill_attributes(attribute, length, start);
}
void StandIn::scroll(Rect source, const Rect* clip, Coord destination, Cell fill) {
    parts_->view_.scroll(source, clip, destination, fill);
}
void StandIn::write_console(const char* text, std::size_t count) { parts_->view_.write_console(text, count); }
bool StandIn::read_cells(Rect area, Cell* out) { return parts_->view_.read_cells(area, out); }
bool StandIn::write_cells(Rect area, const Cell* in) { return parts_->view_.write_cells(area, in); }
bool StandIn::read_screen_cells(Rect area, ScreenCell* out) {
    return posix::read_screen_cells(parts_->view_.screen(), area, out, page_);
}
bool StandIn::write_screen_cells(Rect area, const ScreenCell* in) {
    return parts_->view_.write_screen_cells(area, in, page_);
}
const ScreenBuffer& StandIn::screen() const { return parts_->view_.screen(); }
Coord StandIn::screen_size() const { return parts_->view_.screen_size(); }
Coord StandIn::visible_size() { return parts_->view_.visible_size(); }
Coord StandIn::view_origin() const { return parts_->view_.view_origin(); }
void StandIn::hold_drawing() { parts_->view_.hold(); }
void StandIn::release_drawing() { parts_->view_.release(); }
bool StandIn::flush_output() { return parts_->view_.flush(); }
int StandIn::output_error() const { return parts_->output_.error(); }
int StandIn::input_error() const { return parts_->keys_.error(); }
const code_pages::CodePage& StandIn::code_page() const { return page_; }
bool StandIn::input_is_console() { return parts_->device_.input_is_terminal(); }
std::uint32_t StandIn::input_mode() const { return parts_->mode_.input_mode(); }
void StandIn::set_input_mode(std::uint32_t mode) { parts_->mode_.set_input_mode(mode); }

void StandIn::set_cursor_info(std::uint32_t size, bool visible) {
    parts_->output_.set_cursor_shape(visible, size > 50);
    if (parts_->output_.colours_shown()) flush_output();
}

// ---- Output -----------------------------------------------------------------
//
// Until the library first changes the model, stream text goes straight to
// the terminal. From then on, at a terminal, it is written into the model at
// the console cursor, as a console's own write is, and drawn from there;
// elsewhere the model follows it and the text is written as it is.
//
// However much is written without a flush, what is held back stays small:
// past a limit it goes out at once, in order, as a flush would send it.
namespace {
constexpr std::size_t held_shifts_limit = 1024;
}  // namespace

bool StandIn::write_stream(const char* text, std::size_t count) {
    if (count == 0) return true;
    parts_->view_.write_stream(text, count);
    if (!parts_->view_.drawn()) {
        parts_->view_.show_attribute();
        parts_->output_.add_text(std::string_view(text, count));
        if (parts_->output_.to_terminal()) parts_->lines_.note_output(text, count, parts_->view_.attribute());
    }
    if (parts_->output_.pending_size() < held_bytes_limit && parts_->view_.shifts_waiting() < held_shifts_limit)
        return true;
    return flush_output();
}

// Inside a frame the flush waits: for the drawing, or, where neither the
// output nor the input is a terminal (no one watches the prompts), for the
// frame's end, a read of the input or a full block. With a terminal for
// input the prompts go out as before, so that a failed write is known
// before the read waits for keys. A write that already failed fails it
// still.
bool StandIn::flush_stream() {
    bool unwatched = !parts_->output_.to_terminal() && !parts_->mode_.has_found_mode();
    if (parts_->view_.held() && (parts_->view_.drawn() || unwatched)) return parts_->output_.error() == 0;
    return flush_output();
}

// ---- Input ------------------------------------------------------------------

// Before every read the terminal shows the current attribute, so what the
// user types appears in it, and everything written so far is on the screen.
void StandIn::prepare_read() {
    if (!parts_->view_.drawn()) parts_->view_.show_attribute();
    flush_output();
}

// Drawn again after each wake-up: a stop, a resize or a return from the
// background may have cut the wait short and left the screen to redraw.
template <typename Wanted>
void StandIn::wait_for(Wanted wanted) {
    parts_->keys_.wait_for(
        wanted, [this](KeyInput::Typed typed) { parts_->view_.show_again(typed == KeyInput::Typed::came_back); });
}

void StandIn::take_arrived() {
    if (parts_->keys_.take_arrived() == KeyInput::Typed::came_back) parts_->view_.show_again(true);
}

int StandIn::read_character() {
    HeldReading held(*this);
    take_input();
    prepare_read();
    wait_for(has_key_press);
    return parts_->keys_.take_key();
}

int StandIn::read_character_within(std::size_t room) {
    HeldReading held(*this);
    take_input();
    prepare_read();
    wait_for(has_key_press);
    if (next_character_size(parts_->keys_.queue()) > room) return character_too_long;
    return parts_->keys_.take_key();
}

bool StandIn::read_any_press() {
    KeyRecord press;
    return read_key_press(press);
}

bool StandIn::read_key_press(KeyRecord& press) {
    HeldReading held(*this);
    take_input();
    prepare_read();
    wait_for(has_any_press);
    return parts_->keys_.take_press(press);
}

std::size_t StandIn::waiting_records() {
    HeldReading held(*this);
    take_input();
    flush_output();
    take_arrived();
    // The end of the input counts as a key press, so that a loop waiting
    // for a key ends.
    const KeyQueue& queue = parts_->keys_.queue();
    if (parts_->keys_.ended() && !has_key_press(queue)) return waiting_count(queue) + 1;
    return waiting_count(queue);
}

bool StandIn::key_press_waiting() {
    HeldReading held(*this);
    take_input();
    flush_output();
    take_arrived();
    return has_any_press(parts_->keys_.queue()) || parts_->keys_.ended();
}

std::size_t StandIn::peek_records(KeyRecord* out, std::size_t capacity) {
    const KeyQueue& queue = parts_->keys_.queue();
    std::size_t count = std::min(capacity, queue.records.size());
    std::transform(queue.records.begin(), queue.records.begin() + static_cast<std::ptrdiff_t>(count), out,
                   [](const QueuedKey& key) { return key.record; });
    if (count < capacity && parts_->keys_.ended() && !has_key_press(queue)) out[count++] = KeyRecord{};
    return count;
}

bool StandIn::write_records(const KeyRecord* records, std::size_t count) {
    HeldReading held(*this);
    take_input();
    take_arrived();
    return parts_->keys_.add_records(records, count);
}

std::size_t StandIn::read_stream(char* buffer, std::size_t capacity) {
    HeldReading held(*this);
    if (parts_->device_.input_is_terminal()) take_input();
    return parts_->lines_.read(buffer, capacity);
}

// An interactive program (one that owns the input) keeps its output back
// while in the background: see Output::write.
void StandIn::take_input() {
    parts_->mode_.take();
    parts_->output_.hold_in_background(parts_->mode_.owns_input());
}

// ---- The code page -----------------------------------------------------------

// Text already converted (the pending bytes, the echo) stays as it was
// written; the model's cells are drawn in the new page. The page's
// characters are read once, here, and handed to each part.
bool StandIn::set_code_page(std::uint32_t page) {
    if (page == page_.number) return true;
    std::optional<code_pages::ByteCharacters> characters = page_characters(page);
    if (!characters) return false;
    code_pages::CodePage taken = code_pages::make_code_page(page, *characters);
    parts_->keys_.set_code_page(page_, taken);
    const OutputEncoding before = parts_->output_.set_code_page(taken);
    parts_->view_.characters_changed(page_, taken);
    page_ = std::move(taken);
    parts_->view_.page_changed(before);
    return true;
}

// ---- Leaving ----------------------------------------------------------------

void StandIn::restore() {
    flush_output();                                      // whatever is due, in the colours it was written in
    parts_->output_.restore(Output::Leaving::for_good);  // the model is no longer drawn
    parts_->mode_.give_back();
}

void StandIn::give_back_terminal() {
    if (parts_->mode_.lent()) return;
    lend_terminal();
}

void StandIn::take_back_terminal() {
    if (!parts_->mode_.lent()) return;
    take_terminal();
}

void StandIn::lend_terminal() {
    flush_output();
    parts_->output_.restore(Output::Leaving::for_a_while);
    parts_->output_.set_lent(true);
    parts_->mode_.lend();
}

// Whatever the other program left on the screen, the next drawing (or the
// next read's prompt) starts afresh.
void StandIn::take_terminal() {
    parts_->output_.set_lent(false);
    parts_->mode_.take_back();
    parts_->view_.forget_shown(true);
    if (parts_->view_.drawn()) flush_output();
}

// A file or a pipe for input needs no terminal taken.
void StandIn::hold_for_reading() {
    if (reading_holds_++ > 0 || !parts_->device_.input_is_terminal()) return;
    if (!parts_->mode_.lent()) return;
    taken_for_reading_ = true;
    take_terminal();
}

void StandIn::release_for_reading() {
    if (--reading_holds_ > 0 || !std::exchange(taken_for_reading_, false)) return;
    lend_terminal();
}

// ---- The process's console ---------------------------------------------------

namespace {

StandIn* replacement_stand_in = nullptr;

StandIn* make_own_stand_in() {
    std::string codeset = locale_codeset();
    try {
        return new StandIn(posix_device(), codeset);
    } catch (const std::invalid_argument&) {
        return new StandIn(posix_device(), "UTF-8");  // a codeset iconv does not know
    }
}

StandIn& own_stand_in() {
    // Never destroyed: the standard streams may still write during exit.
    static StandIn* own = [] {
        StandIn* created = make_own_stand_in();
        std::atexit([] { own_stand_in().restore(); });
        return created;
    }();
    return *own;
}

}  // namespace

StandIn& stand_in() { return replacement_stand_in ? *replacement_stand_in : own_stand_in(); }

void use_stand_in(StandIn* replacement) { replacement_stand_in = replacement; }

}  // namespace console::posix
