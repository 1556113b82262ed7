// SPDX-License-Identifier: MIT
// Lending the terminal to another program and taking it back.
#include "console/console.hpp"
#include "console/platform.hpp"

namespace console {

namespace {

// Lendings under way: a program that runs another program from a function
// that already lends the terminal lends it once more, and only the end of
// the outermost lending may take the terminal back.
int lendings = 0;

}  // namespace

TerminalLent::TerminalLent() {
    if (++lendings == 1) platform::console().give_back_terminal();
}

TerminalLent::~TerminalLent() {
    if (--lendings == 0) platform::console().take_back_terminal();
}

}  // namespace console
