// SPDX-License-Identifier: MIT
// The registry's screens as a terminal shows them, in transcript form, for
// building expected transcripts from named pieces.
#pragma once

#include "tests/support/registry_texts.hpp"

#include <string>
#include <string_view>

namespace screens {

using registry_texts::rule;

// A text of the registry's in a colour, as a transcript marks it.
inline std::string coloured(int colour, std::string_view text) {
    // The number in braces holds until the next mark: coloured(12, "x") gives {12}x. The same
    // texts reach a real terminal as SGR codes: 9 as 94, 10 as 92, 12 as 91, and 15 as the reset
    // to the normal colours.
    return "{" + std::to_string(colour) + "}" + registry_texts::utf8(text);
}
// The same, ending its line.
inline std::string coloured_line(int colour, std::string_view text) { return coloured(colour, text) + "\n"; }

// With line_breaks at 2, the second break leaves one blank line under the rule.
inline std::string rule_line(char dash, int line_breaks = 1) {
    return "{9}" + rule(dash) + std::string(line_breaks, '\n');
}

// What the user typed, echoed in the normal colours.
inline std::string echo(const std::string& line) { return "{15}" + line + "\n"; }
// A hidden entry shows nothing but the line break written after it.
inline const std::string hidden = "{15}\n";

namespace texts = registry_texts;

// The colour changes within each line: 15 for the option, then 10 or 12 for its label, which ends
// the line.
inline const std::string main_menu = rule_line('=') + coloured(15, texts::option_1) +
                                     coloured_line(10, texts::create_account) + coloured(15, texts::option_2) +
                                     coloured_line(10, texts::show_account) + coloured(15, texts::option_3) +
                                     coloured_line(12, texts::end_program) + rule_line('-');

// No line break here: the typed answer is echoed on the prompt's own line, and echo brings the
// break.
inline const std::string main_prompt = coloured(10, texts::main_prompt);

// The prompt, the typed choice and the rule line that follows it.
inline std::string main_choice(const std::string& line) { return main_prompt + echo(line) + rule_line('=', 2); }

inline const std::string main_invalid = coloured_line(12, texts::main_invalid);

inline const std::string farewell = coloured_line(10, texts::farewell) + rule_line('=');
inline const std::string pause_text = coloured(15, texts::pause_prompt);

// Stops before the first prompt, so an expected transcript can go on from here with entries other
// than those of creation_form.
inline const std::string creation_form_top =
    rule_line('=') + coloured_line(12, texts::creation_heading) + rule_line('-');

inline const std::string login_prompt = coloured(10, texts::login_prompt);
inline const std::string password_prompt = coloured(10, texts::password_prompt);
inline const std::string code_prompt = coloured(10, texts::code_prompt);

// Only the login is a parameter, because the password and the code leave the same trace whatever
// was typed. For "ana" the entries read {15}ana, then a bare {15} twice, each after its prompt.
inline std::string creation_form(const std::string& login) {
    return creation_form_top + login_prompt + echo(login) + password_prompt + hidden + code_prompt + hidden +
           rule_line('-');
}

inline const std::string created = coloured_line(12, texts::created) + rule_line('=', 2);
inline const std::string refused = rule_line('-') + coloured_line(12, texts::refused) + rule_line('-', 2);
inline const std::string login_clash = coloured_line(12, texts::login_clash);
inline const std::string code_clash = coloured_line(12, texts::code_clash);
inline const std::string table_full = coloured_line(12, texts::table_full) + rule_line('=');

// Built from hidden, which is defined further up. These constants are initialised in the order
// they stand, so a piece must come after the pieces it uses.
inline const std::string lookup_prompt = rule_line('=') + coloured(12, texts::lookup_prompt) + hidden + rule_line('-');
inline const std::string code_invalid = coloured_line(12, texts::code_invalid);
inline const std::string found = coloured_line(12, texts::found);

// The mask stands for password and code whatever they hold. The login goes in as given, without
// the conversion that coloured applies, so it must be passed in the form the transcript shows.
inline std::string account(const std::string& login) {
    return rule_line('-') + coloured(10, texts::shown_login) + "{15}" + login + "\n" +
           coloured(10, texts::shown_password) + coloured_line(15, texts::mask) + coloured(10, texts::shown_code) +
           coloured_line(15, texts::mask) + rule_line('-');
}

// Unlike the main menu, each line here keeps a single colour from end to end.
inline const std::string edit_menu = coloured_line(12, texts::edit_option_1) + coloured_line(12, texts::edit_option_2) +
                                     coloured_line(12, texts::edit_option_3) + coloured_line(12, texts::edit_option_4) +
                                     rule_line('-');

inline const std::string edit_prompt = coloured(10, texts::edit_prompt);
// Ends with a dashed rule and one break, where main_choice has a double rule and a blank line.
inline std::string edit_choice(const std::string& line) { return edit_prompt + echo(line) + rule_line('-'); }
inline const std::string edit_invalid = coloured_line(12, texts::edit_invalid);

inline const std::string new_login_prompt = coloured(10, texts::new_login_prompt);
inline const std::string new_password_prompt = coloured(10, texts::new_password_prompt);
inline const std::string new_code_prompt = coloured(10, texts::new_code_prompt);
// An edit done: its message and the rule line under it.
inline const std::string login_changed = coloured_line(12, texts::login_changed) + rule_line('-');
inline const std::string password_changed = coloured_line(12, texts::password_changed) + rule_line('-');
inline const std::string code_changed = coloured_line(12, texts::code_changed) + rule_line('-');

// Takes the login as it stands after the edits. Leaving the edit menu undoes nothing, so after a
// rename from ana to bia the call is cancelled("bia").
inline std::string cancelled(const std::string& login) {
    return rule_line('-') + coloured_line(12, texts::cancelled) + rule_line('-') +
           coloured_line(10, texts::current_state) + account(login);
}

}  // namespace screens
