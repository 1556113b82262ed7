// SPDX-License-Identifier: MIT
// The editing menu of a found account: one field at a time, no checks,
// until the user cancels.
#include "console/console.hpp"
#include "registry.hpp"
#include "rules.hpp"
#include "secrets.hpp"

namespace registry {
namespace {

// Choices 1, 2 and 3: which field each replaces, and how.
struct FieldEdit {
    const char* prompt;
    char (Account::*field)[field_size];
    bool hidden;
    const char* message;
};

constexpr FieldEdit field_edits[] = {
    {"DIGITE O NOVO LOGIN: ", &Account::login, false, "O LOGIN FOI ALTERADO COM SUCESSO!"},
    {"DIGITE O NOVO PASSWORD: ", &Account::password, true, "O PASSWORD FOI ALTERADO COM SUCESSO!"},
    {"DIGITE O NOVO SECURITY CODE: ", &Account::security_code, true, "O SECURITY CODE FOI ALTERADO COM SUCESSO!"},
};

// The new text replaces the field: no check, no undo. It is read into a
// buffer of its own, so that at the end of the input the field keeps its
// old text; otherwise the field is wiped whole (a shorter text would leave
// the old one's tail behind it) before it takes the text, and the buffer is
// wiped once the text is there.
bool edit_field(Account& account, const FieldEdit& edit) {
    print_colored(edit.prompt, 1, 10, 0);
    char text[field_size];
    bool got_line = edit.hidden ? read_hidden_field(text) : read_field(text);
    if (got_line) {
        wipe(account.*edit.field);
        std::memcpy(account.*edit.field, text, std::strlen(text) + 1);
    }
    wipe(text);
    if (!got_line) return false;
    print_colored(edit.message, 1, 12, 1);
    print_rule("-");
    show_edit_menu();
    return true;
}

void finish_editing(const Account* slots, const std::int32_t* slot) {
    print_rule("-");
    print_colored("A OPERA\xC7\xC3O FOI CANCELADA!", 1, 12, 1);
    print_rule("-");
    print_colored("ESTADO ATUAL DA CONTA:", 1, 10, 1);
    show_account(slots, slot);
}

}  // namespace

void show_edit_menu() {
    print_colored("DIGITE 1 PARA: EDITAR O LOGIN", 1, 12, 1);
    print_colored("DIGITE 2 PARA: EDITAR O PASSWORD", 1, 12, 1);
    print_colored("DIGITE 3 PARA: EDITAR O SECURITY CODE", 1, 12, 1);
    print_colored("DIGITE 4 PARA: CANCELAR A OPERA\xC7\xC3O", 1, 12, 1);
    print_rule("-");
}

bool run_edit_menu(Account* slots, const std::int32_t* slot) {
    Account& account = slots[*slot];
    char choice[field_size];
    for (;;) {
        print_colored(
            "ESCOLHA UMA DAS OP\xC7\xD5"
            "ES ACIMA E PRESSIONE ENTER PARA CONFIRMAR: ",
            1, 10, 0);
        if (!read_field(choice)) return false;
        print_rule("-");
        switch (choice[0]) {
        case '1':
        case '2':
        case '3':
            if (!edit_field(account, field_edits[choice[0] - '1'])) return false;
            break;
        case '4': finish_editing(slots, slot); return true;
        default: print_colored("OP\xC7\xC3O INV\xC1LIDA. TENTE NOVAMENTE!", 1, 12, 1); break;
        }
    }
}

}  // namespace registry
