// SPDX-License-Identifier: MIT
#pragma once

// What the programs under soak write, and what the soak's job-control parent
// writes about its job, in UTF-8 (which both the C locale and C.UTF-8 give at
// the terminal). The registry's texts come from their one copy.

#include "tests/support/registry_texts.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace soak {

// A text of the registry's without its first `count` words. The soak finds
// the long prompts in the bytes sent by their last words: the stand-in steps
// over cells the terminal already shows, so a prompt's first words may never
// be sent.
inline std::string without_first_words(std::string_view text, int count) {
    std::size_t at = 0;
    for (int word = 0; word < count; ++word) at = text.find(' ', at) + 1;
    return registry_texts::utf8(text.substr(at));
}

namespace texts = registry_texts;
using registry_texts::utf8;

inline const std::string main_prompt = without_first_words(texts::main_prompt, 2);
inline const std::string edit_prompt = without_first_words(texts::edit_prompt, 2);
inline const std::string login_prompt = utf8(texts::login_prompt);
inline const std::string password_prompt = utf8(texts::password_prompt);
inline const std::string code_prompt = utf8(texts::code_prompt);
inline const std::string lookup_prompt = without_first_words(texts::lookup_prompt, 7);
inline const std::string new_login_prompt = utf8(texts::new_login_prompt);
inline const std::string new_password_prompt = utf8(texts::new_password_prompt);
inline const std::string new_code_prompt = utf8(texts::new_code_prompt);
inline const std::string pause_prompt = utf8(texts::pause_prompt);
inline const std::string created = utf8(texts::created);
inline const std::string refused = utf8(texts::refused);
inline const std::string found = utf8(texts::found);
inline const std::string not_found = utf8(texts::code_invalid);
// Both menus' answer to an invalid choice (the edit menu's adds a "!").
inline const std::string invalid_choice = utf8(texts::main_invalid);
inline const std::string login_changed = utf8(texts::login_changed);
inline const std::string password_changed = utf8(texts::password_changed);
inline const std::string code_changed = utf8(texts::code_changed);
inline const std::string cancelled = utf8(texts::cancelled);
inline const std::string farewell = utf8(texts::farewell);
inline const std::string demo_ready = "termina.";  // the last word of the demo's status line

// The lower-case texts the programs write (the rest is in capitals), where
// a made-up secret could be found without any echo of it.
inline const std::string lower_case_texts = pause_prompt +
                                            " Carregue em teclas; q termina. Visita guiada à consola "
                                            "Página de código 437: molduras, cores, janelas e teclas. "
                                            "Parágrafo este texto passa da margem direita e continua na "
                                            "linha seguinte; quando chega ao fundo, a janela sobe. "
                                            ">> linha inserida << Fundos: Letras: verde sobre preto "
                                            "(linha aberta) tecla: ";

// What the job-control parent writes about the job.
inline const std::string job_started = "[soak: job ";
inline const std::string job_stopped = "[soak: job stopped]";
inline const std::string job_resumed = "[soak: fg]";
inline const std::string job_backgrounded = "[soak: bg]";
inline const std::string output_stopped = "[soak: output stopped]";
inline const std::string output_resumed = "[soak: output resumed]";
inline const std::string terminal_non_blocking = "[soak: O_NONBLOCK set]";
inline const std::string job_control_notes = job_started + job_stopped + job_resumed + job_backgrounded +
                                             output_stopped + output_resumed + terminal_non_blocking;

}  // namespace soak
