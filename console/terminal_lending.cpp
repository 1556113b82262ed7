// Lending the terminal to another program and taking it back.
#include "console/console.hpp"
#include "console/host/host.hpp"

namespace console {

TerminalLent::TerminalLent() { host::host().give_back_terminal(); }

TerminalLent::~TerminalLent() { host::host().take_back_terminal(); }

}  // namespace console
