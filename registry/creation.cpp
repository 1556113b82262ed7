// SPDX-License-Identifier: MIT
// Creating an account: the three fields, then the checks for clashes.
#include "console/console.hpp"
#include "registry.hpp"
#include "rules.hpp"
#include "secrets.hpp"

namespace registry {
namespace {

void refuse_when_full() {
    print_colored("VOC\xCA ATINGIU O N\xDAMERO M\xC1XIMO DE CONTAS CRIADAS!", 1, 12, 1);
    print_rule("=");
}

// Fills `account` from three entries; false when the input ends first.
bool ask_for_account(Account& account) {
    print_rule("=");
    print_colored("INFORME OS DADOS EXIGIDOS ABAIXO E PRESSIONE ENTER PARA CONFIRMAR CADA INFORMA\xC7\xC3O:", 1, 12, 1);
    print_rule("-");
    print_colored("LOGIN: ", 1, 10, 0);
    if (!read_field(account.login)) return false;
    print_colored("PASSWORD: ", 1, 10, 0);
    if (!read_hidden_field(account.password)) return false;
    print_colored("SECURITY CODE: ", 1, 10, 0);
    if (!read_hidden_field(account.security_code)) return false;
    print_rule("-");
    return true;
}

void report_refusal() {
    print_rule("-");
    print_colored("N\xC3O FOI POSS\xCDVEL CONCLUIR O CADASTRO", 1, 12, 1);
    print_rule("-", 2);
}

}  // namespace

// The candidate holds the secrets as typed: it is wiped once they are stored
// in the slot, or refused, or the input has ended half-way.
bool create_account(Account* slots, std::int32_t* count, const std::int32_t* capacity) {
    if (*count >= *capacity) {
        refuse_when_full();
        return true;
    }
    Account candidate{};
    bool asked = ask_for_account(candidate);
    bool unique = asked && is_account_unique(slots, &candidate, count);
    if (unique) slots[*count] = candidate;
    wipe(candidate);
    if (!asked) return false;
    if (!unique) {
        report_refusal();
        return true;
    }
    ++*count;
    print_colored("CONTA CRIADA COM SUCESSO!", 1, 12, 1);
    print_rule("=", 2);
    return true;
}

// Every stored account is looked at, so each clash is reported in slot
// order, and for one slot the login's before the code's.
bool is_account_unique(const Account* slots, const Account* candidate, const std::int32_t* count) {
    bool unique = true;
    for (std::int32_t i = 0; i < *count; ++i) {
        if (same_text(candidate->login, slots[i].login)) {
            print_colored("O LOGIN J\xC1 EST\xC1 SENDO USADO POR OUTRA CONTA!", 1, 12, 1);
            unique = false;
        }
        if (same_text(candidate->security_code, slots[i].security_code)) {
            print_colored(
                "O C\xD3"
                "DIGO DE SEGURAN\xC7"
                "A J\xC1 EST\xC1 SENDO USADO POR OUTRA CONTA!",
                1, 12, 1);
            unique = false;
        }
    }
    return unique;
}

}  // namespace registry
