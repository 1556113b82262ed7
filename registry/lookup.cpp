// SPDX-License-Identifier: MIT
// Finding an account by its security code, and showing it with its secrets
// masked.
#include "console/console.hpp"
#include "registry.hpp"
#include "rules.hpp"
#include "secrets.hpp"

#include <iostream>

namespace registry {
namespace {

// The lowest slot wins when several accounts share a code; -1 for none.
std::int32_t slot_with_code(const Account* slots, std::int32_t count, const char* code) {
    for (std::int32_t i = 0; i < count; ++i)
        if (same_text(slots[i].security_code, code)) return i;
    return -1;
}

// Eight asterisks whatever the secret holds: not even its length shows.
void show_masked_line(const char* label) {
    print_colored(label, 1, 10, 0);
    std::cout << "********" << std::endl;
    end_if_output_failed();
}

}  // namespace

// The code typed is a secret: its copy is wiped once the account is found
// (or not), whatever follows.
bool find_account_by_code(Account* slots, const std::int32_t* count) {
    print_rule("=");
    print_colored(
        "INSIRA O C\xD3"
        "DIGO DE SEGURAN\xC7"
        "A DA CONTA QUE DESEJA MODIFICAR: ",
        1, 12, 0);
    char code[field_size];
    if (!read_hidden_field(code)) return false;
    print_rule("-");
    std::int32_t slot = slot_with_code(slots, *count, code);
    wipe(code);
    if (slot < 0) {
        print_colored(
            "C\xD3"
            "DIGO DE SEGURAN\xC7"
            "A INV\xC1LIDO",
            1, 12, 1);
        return true;
    }
    print_colored("CONTA ENCONTRADA!", 1, 12, 1);
    show_account(slots, &slot);
    show_edit_menu();
    return run_edit_menu(slots, &slot);
}

void show_account(const Account* slots, const std::int32_t* slot) {
    const Account& account = slots[*slot];
    print_rule("-");
    print_colored("1 - LOGIN: ", 1, 10, 0);
    std::cout << account.login << std::endl;
    end_if_output_failed();
    show_masked_line("2 - PASSWORD: ");
    show_masked_line("3 - SECURITY CODE: ");
    print_rule("-");
}

}  // namespace registry
