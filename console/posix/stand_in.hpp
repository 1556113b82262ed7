// SPDX-License-Identifier: MIT
// The stand-in for the console: the console calls the library makes, as one
// small interface over one device (the real terminal, or one in memory).
// The calls themselves are in console_calls.hpp, the library's operations'
// view of them; this header adds what a test or a benchmark that looks at
// the stand-in needs besides: the device and the screen model.
//
// It is a facade: each call goes to the part that owns what it touches.
//
//   part           file            owns
//   -------------  --------------  ---------------------------------------------
//   Output         output          the record of what the terminal shows
//                                  (TerminalScreen: cells, colours, cursor and
//                                  its shape, the view, whether the model is
//                                  drawn), the bytes waiting to go out, the
//                                  restore bytes, write errors; the only writer
//                                  to the device
//   TerminalMode   terminal_mode   the terminal's ownership (a state machine:
//                                  foreground, background, lent, ...) and its mode
//   ScreenView     screen_view     the screen model and its life, the one taker
//                                  of a lost screen
//   KeyInput       key_input       the key queue, the escape filter, decoding,
//                                  the end of the input
//   LineReader     line_reader     the typed text, its echo, the line so far
//
// Text reaches the terminal by two roads, the attached standard output
// stream and the library's own drawing, and both go through here, so
// colours and text are sent in the order they were made and never twice.
#pragma once

#include "console/posix/console_calls.hpp"
#include "console/posix/device.hpp"
#include "console/posix/screen_buffer.hpp"
