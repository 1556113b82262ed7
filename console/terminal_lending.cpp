// Lending the terminal to another program and taking it back.
#include "console/console.hpp"
#include "console/platform.hpp"

namespace console {

TerminalLent::TerminalLent() { platform::console().give_back_terminal(); }

TerminalLent::~TerminalLent() { platform::console().take_back_terminal(); }

}  // namespace console
