// SPDX-License-Identifier: MIT
// The console's screen model and what the terminal shows of it.
//
// The model's life: none (a program that only writes text and colours
// never pays for one), made (its cells exist: a look at them or a copy) and
// live (the library has changed it; from then on the attached standard
// output writes into it at the console cursor too). A live model is drawn
// where the terminal shows colours, until the terminal is given back for
// good: each change is drawn before the call returns, or when a hold ends.
// Whether it is drawn is the output's record's (TerminalScreen::model_drawn),
// as is everything else the terminal shows, the view onto the model included.
//
// The terminal forgets what it showed after a stop, a resize, or when
// another program had it. forget_shown() is the one taker of that news: it
// reads the terminal's size again, grows the model to it, and counts the
// loss, so that a line read can tell its line was lost and show it again.
// In the background nothing is drawn; the first drawing back in the
// foreground draws everything.
#pragma once

#include "console/posix/device.hpp"
#include "console/posix/echo_screens.hpp"
#include "console/posix/output.hpp"
#include "console/posix/screen_buffer.hpp"

#include <cstdint>

namespace console::posix {

class ScreenView {
public:
    enum class Life { none, made, live };

    ScreenView(Device& device, Output& output) : device_(device), output_(output) {}

    Life life() const { return life_; }
    bool drawn() const { return life_ == Life::live && output_.screen().model_drawn; }

    // The model, made on first use: at least 80 x 25 cells, the terminal's
    // size if larger, and never more than largest_screen_side either way.
    const ScreenBuffer& screen() const;
    Coord screen_size() const;
    // The part of the model the terminal shows: all of it, or a view on a
    // smaller terminal, which follows the console cursor.
    Coord visible_size();
    Coord view_origin() const { return output_.screen().origin; }

    std::uint16_t attribute() const { return screen_.attribute; }
    void set_attribute(std::uint16_t attribute) { screen_.attribute = attribute; }

    // ---- The console's screen-buffer calls -----------------------------------
    void set_cursor_position(Coord position);
    void fill_characters(std::uint8_t character, std::int32_t length, Coord start);
    void fill_attributes(std::uint16_t attribute, std::int32_t length, Coord start);
    void scroll(Rect source, const Rect* clip, Coord destination, Cell fill);
    void write_console(const char* text, std::size_t count);
    bool read_cells(Rect area, Cell* out);
    bool write_cells(Rect area, const Cell* in);
    bool write_screen_cells(Rect area, const ScreenCell* in, const code_pages::CodePage& page);
    // Text of the standard output, into a live model at the console cursor.
    void write_stream(const char* text, std::size_t count);
    // Model shifts not yet drawn (a long held output keeps them bounded).
    std::size_t shifts_waiting() const { return screen_.shifts.size(); }

    // ---- Drawing ----------------------------------------------------------------
    void hold() { ++held_; }
    // False when a write it made failed.
    bool release();
    bool held() const { return held_ > 0; }
    // Draws what changed (when drawn, and not in the background), shows the
    // current attribute, and writes everything pending.
    bool flush();
    // The terminal shows the current attribute for what comes next.
    void show_attribute();

    // The code page changed: the cells keep their bytes, and those whose
    // glyph is not the one `before` gave them are drawn again.
    void page_changed(const OutputEncoding& before);
    // From or to page 65001 the cells change from bytes to characters or
    // back (see change_page).
    void characters_changed(const code_pages::CodePage& before, const code_pages::CodePage& after);

    // ---- A lost screen -------------------------------------------------------------
    // Takes the news of a lost screen, if any (or `lost` says so): true when
    // the terminal's screen was lost.
    bool forget_shown(bool lost = false);
    // After a wait cut short: what the terminal lost is drawn again, the
    // whole of it when it was someone else's meanwhile (`elsewhere`).
    void show_again(bool elsewhere) {
        forget_shown(elsewhere);
        flush();
    }
    // Counts the losses so far.
    unsigned losses() const { return losses_; }

    // ---- The line echo on the model -------------------------------------------------
    // The column where the next character goes: past the last one while
    // the console waits to wrap.
    std::size_t echo_column() const;
    int width() const { return screen_.width; }
    template <typename Steps>
    void echo(Steps steps) {
        ModelEcho on_model(screen_);
        steps(on_model);
        flush();
    }

private:
    void make() const;
    void start_model();
    Coord grow_to_terminal();
    void changed();
    void draw();

    Device& device_;
    Output& output_;
    // Made on first use, the cells only then: a const look makes them too.
    mutable ScreenBuffer screen_;
    mutable Life life_ = Life::none;
    int held_ = 0;
    unsigned losses_ = 0;
    bool behind_ = false;  // drawing was left out in the background
};

}  // namespace console::posix
