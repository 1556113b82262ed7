// SPDX-License-Identifier: MIT
// The registry's texts, written down once for the tests, the soak and the
// benchmarks: each prompt, message and menu line as the registry hands it to
// the library, in code page 1252, and utf8() for the form a UTF-8 terminal
// (and a pipe under the C locale) receives. Written out here rather than
// taken from the registry's sources, so that a changed text shows as a
// failure rather than passing unseen.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace registry_texts {

// ---- Rules -------------------------------------------------------------------

inline constexpr std::size_t rule_length = 90;

// A rule line: 90 dashes or equal signs.
inline std::string rule(char dash) { return std::string(rule_length, dash); }

// ---- The main menu -----------------------------------------------------------

inline constexpr char option_1[] = "DIGITE 1 PARA: ";
inline constexpr char create_account[] = "CRIAR UMA NOVA CONTA.";
inline constexpr char option_2[] = "DIGITE 2 PARA: ";
inline constexpr char show_account[] = "EXIBIR/MODIFICAR UMA CONTA J\xC1 EXISTENTE.";
inline constexpr char option_3[] = "DIGITE 3 PARA: ";
inline constexpr char end_program[] = "ENCERRAR O PROGRAMA.";
inline constexpr char main_prompt[] =
    "ESCOLHA UMA DAS 3 OPERA\xC7\xD5"
    "ES E PRESSIONE ENTER PARA CONFIRMAR: ";
inline constexpr char main_invalid[] = "OP\xC7\xC3O INV\xC1LIDA. TENTE NOVAMENTE";
inline constexpr char farewell[] = "OBRIGADO POR TESTAR O PROGRAMA!";
inline constexpr char pause_prompt[] = "Pressione qualquer tecla para continuar. . .";

// ---- Creating an account -----------------------------------------------------

inline constexpr char table_full[] = "VOC\xCA ATINGIU O N\xDAMERO M\xC1XIMO DE CONTAS CRIADAS!";
inline constexpr char creation_heading[] =
    "INFORME OS DADOS EXIGIDOS ABAIXO E PRESSIONE ENTER PARA CONFIRMAR CADA INFORMA\xC7\xC3O:";
inline constexpr char login_prompt[] = "LOGIN: ";
inline constexpr char password_prompt[] = "PASSWORD: ";
inline constexpr char code_prompt[] = "SECURITY CODE: ";
inline constexpr char refused[] = "N\xC3O FOI POSS\xCDVEL CONCLUIR O CADASTRO";
inline constexpr char created[] = "CONTA CRIADA COM SUCESSO!";
inline constexpr char login_clash[] = "O LOGIN J\xC1 EST\xC1 SENDO USADO POR OUTRA CONTA!";
inline constexpr char code_clash[] =
    "O C\xD3"
    "DIGO DE SEGURAN\xC7"
    "A J\xC1 EST\xC1 SENDO USADO POR OUTRA CONTA!";

// ---- Finding and showing an account ------------------------------------------

inline constexpr char lookup_prompt[] =
    "INSIRA O C\xD3"
    "DIGO DE SEGURAN\xC7"
    "A DA CONTA QUE DESEJA MODIFICAR: ";
inline constexpr char code_invalid[] =
    "C\xD3"
    "DIGO DE SEGURAN\xC7"
    "A INV\xC1LIDO";
inline constexpr char found[] = "CONTA ENCONTRADA!";
inline constexpr char shown_login[] = "1 - LOGIN: ";
inline constexpr char shown_password[] = "2 - PASSWORD: ";
inline constexpr char shown_code[] = "3 - SECURITY CODE: ";
inline constexpr char mask[] = "********";

// ---- The edit menu -----------------------------------------------------------

inline constexpr char edit_option_1[] = "DIGITE 1 PARA: EDITAR O LOGIN";
inline constexpr char edit_option_2[] = "DIGITE 2 PARA: EDITAR O PASSWORD";
inline constexpr char edit_option_3[] = "DIGITE 3 PARA: EDITAR O SECURITY CODE";
inline constexpr char edit_option_4[] = "DIGITE 4 PARA: CANCELAR A OPERA\xC7\xC3O";
inline constexpr char edit_prompt[] =
    "ESCOLHA UMA DAS OP\xC7\xD5"
    "ES ACIMA E PRESSIONE ENTER PARA CONFIRMAR: ";
inline constexpr char edit_invalid[] = "OP\xC7\xC3O INV\xC1LIDA. TENTE NOVAMENTE!";
inline constexpr char new_login_prompt[] = "DIGITE O NOVO LOGIN: ";
inline constexpr char login_changed[] = "O LOGIN FOI ALTERADO COM SUCESSO!";
inline constexpr char new_password_prompt[] = "DIGITE O NOVO PASSWORD: ";
inline constexpr char password_changed[] = "O PASSWORD FOI ALTERADO COM SUCESSO!";
inline constexpr char new_code_prompt[] = "DIGITE O NOVO SECURITY CODE: ";
inline constexpr char code_changed[] = "O SECURITY CODE FOI ALTERADO COM SUCESSO!";
inline constexpr char cancelled[] = "A OPERA\xC7\xC3O FOI CANCELADA!";
inline constexpr char current_state[] = "ESTADO ATUAL DA CONTA:";

// ---- At the terminal ---------------------------------------------------------

// A text as a UTF-8 terminal receives it. The texts use the letters of
// code page 1252 that Latin-1 shares (0xA0 to 0xFF) and none of 0x80 to
// 0x9F, where the two differ: a text that does is refused here, rather
// than turned into a wrong expectation.
inline std::string utf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size() * 2);
    for (char c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else if (byte >= 0xA0) {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        } else {
            throw std::invalid_argument("registry_texts::utf8: a byte of 0x80 to 0x9F");
        }
    }
    return out;
}

}  // namespace registry_texts
