// The registry's screens as a terminal shows them, in transcript form, for
// building expected transcripts from named pieces.
#pragma once

#include "tests/support/transcript.hpp"

#include <string>

namespace screens {

using test_support::rule;

inline std::string rule_line(char dash, int line_breaks = 1) {
    return "{9}" + rule(dash) + std::string(line_breaks, '\n');
}

// What the user typed, echoed in the normal colours.
inline std::string echo(const std::string& line) { return "{15}" + line + "\n"; }
// A hidden entry shows nothing but the line break written after it.
inline const std::string hidden = "{15}\n";

inline const std::string main_menu =
    rule_line('=') +
    "{15}DIGITE 1 PARA: {10}CRIAR UMA NOVA CONTA.\n"
    "{15}DIGITE 2 PARA: {10}EXIBIR/MODIFICAR UMA CONTA JÁ EXISTENTE.\n"
    "{15}DIGITE 3 PARA: {12}ENCERRAR O PROGRAMA.\n" +
    rule_line('-');

inline const std::string main_prompt = "{10}ESCOLHA UMA DAS 3 OPERAÇÕES E PRESSIONE ENTER PARA CONFIRMAR: ";

// The prompt, the typed choice and the rule line that follows it.
inline std::string main_choice(const std::string& line) { return main_prompt + echo(line) + rule_line('=', 2); }

inline const std::string main_invalid = "{12}OPÇÃO INVÁLIDA. TENTE NOVAMENTE\n";

inline const std::string farewell = "{10}OBRIGADO POR TESTAR O PROGRAMA!\n" + rule_line('=');
inline const std::string pause_text = "{15}Pressione qualquer tecla para continuar. . .";

inline const std::string creation_form_top =
    rule_line('=') +
    "{12}INFORME OS DADOS EXIGIDOS ABAIXO E PRESSIONE ENTER PARA CONFIRMAR CADA INFORMAÇÃO:\n" +
    rule_line('-');

inline std::string creation_form(const std::string& login) {
    return creation_form_top + "{10}LOGIN: " + echo(login) + "{10}PASSWORD: " + hidden + "{10}SECURITY CODE: " +
           hidden + rule_line('-');
}

inline const std::string created = "{12}CONTA CRIADA COM SUCESSO!\n" + rule_line('=', 2);
inline const std::string refused =
    rule_line('-') + "{12}NÃO FOI POSSÍVEL CONCLUIR O CADASTRO\n" + rule_line('-', 2);
inline const std::string login_clash = "{12}O LOGIN JÁ ESTÁ SENDO USADO POR OUTRA CONTA!\n";
inline const std::string code_clash = "{12}O CÓDIGO DE SEGURANÇA JÁ ESTÁ SENDO USADO POR OUTRA CONTA!\n";
inline const std::string table_full = "{12}VOCÊ ATINGIU O NÚMERO MÁXIMO DE CONTAS CRIADAS!\n" + rule_line('=');

inline const std::string lookup_prompt =
    rule_line('=') + "{12}INSIRA O CÓDIGO DE SEGURANÇA DA CONTA QUE DESEJA MODIFICAR: " + hidden + rule_line('-');
inline const std::string code_invalid = "{12}CÓDIGO DE SEGURANÇA INVÁLIDO\n";
inline const std::string found = "{12}CONTA ENCONTRADA!\n";

inline std::string account(const std::string& login) {
    return rule_line('-') + "{10}1 - LOGIN: {15}" + login + "\n{10}2 - PASSWORD: {15}********\n" +
           "{10}3 - SECURITY CODE: {15}********\n" + rule_line('-');
}

inline const std::string edit_menu =
    "{12}DIGITE 1 PARA: EDITAR O LOGIN\n"
    "DIGITE 2 PARA: EDITAR O PASSWORD\n"
    "DIGITE 3 PARA: EDITAR O SECURITY CODE\n"
    "DIGITE 4 PARA: CANCELAR A OPERAÇÃO\n" +
    rule_line('-');

inline const std::string edit_prompt = "{10}ESCOLHA UMA DAS OPÇÕES ACIMA E PRESSIONE ENTER PARA CONFIRMAR: ";
inline std::string edit_choice(const std::string& line) { return edit_prompt + echo(line) + rule_line('-'); }
inline const std::string edit_invalid = "{12}OPÇÃO INVÁLIDA. TENTE NOVAMENTE!\n";

inline std::string cancelled(const std::string& login) {
    return rule_line('-') + "{12}A OPERAÇÃO FOI CANCELADA!\n" + rule_line('-') + "{10}ESTADO ATUAL DA CONTA:\n" +
           account(login);
}

}  // namespace screens
