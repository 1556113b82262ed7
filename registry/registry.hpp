// SPDX-License-Identifier: MIT
// The dialogues of the account registry. Each works on the table in place,
// through the addresses of its first slot and of its counters.
//
// The dialogues that read return false when the input has ended: the step
// under way is then abandoned (nothing half entered is stored) and the
// program ends, rather than reading empty lines for ever.
#pragma once

#include "account.hpp"

#include <cstdint>

namespace registry {

// ---- Writing ----------------------------------------------------------------
// After every flush of the standard output (each read and each line break
// makes one): when a write could not be made, says so on the standard error
// as "registry: " and the reason, and ends the program with status 1.
void end_if_output_failed();
// console::print_colored, then that check: its line breaks flush.
void print_colored(const char* text, std::int32_t repeat, std::int32_t colour, std::int32_t line_breaks);

// ---- Reading a line ---------------------------------------------------------
// One line into a 256-character field: at most 255 characters are kept, the
// rest of a longer line is dropped, the newline is not stored. At the end of
// the input the field keeps its old text, one line break is written, and the
// result is false.
bool read_field(char* field);
// The same without echo where the input is a console, then one line break.
bool read_hidden_field(char* field);
// Once the dialogue is over: when it ended because the input could not be
// read (closed, a directory), rather than because it ran out, says so on
// the standard error as "registry: standard input: " and the reason, and
// ends the program with status 1.
void end_if_input_failed();

// ---- The main menu ----------------------------------------------------------
void show_main_menu();
// Runs choices until choice 3 or the end of the input.
void run_main_menu(Account* slots, std::int32_t* count, const std::int32_t* capacity);

// ---- Creation ---------------------------------------------------------------
bool create_account(Account* slots, std::int32_t* count, const std::int32_t* capacity);
// Prints one message for each stored account whose login or security code
// the candidate shares; true when there is none.
bool is_account_unique(const Account* slots, const Account* candidate, const std::int32_t* count);

// ---- Lookup, display and editing --------------------------------------------
bool find_account_by_code(Account* slots, const std::int32_t* count);
// The password and the security code show as eight asterisks whatever they hold.
void show_account(const Account* slots, const std::int32_t* slot);
void show_edit_menu();
bool run_edit_menu(Account* slots, const std::int32_t* slot);

}  // namespace registry
