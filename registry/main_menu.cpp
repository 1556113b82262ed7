// SPDX-License-Identifier: MIT
// The main menu: the first screen, and the loop that hands each choice on.
#include "console/console.hpp"
#include "registry.hpp"
#include "rules.hpp"

#include <iostream>

namespace registry {
namespace {

// The pause after the farewell, so a window opened for the program stays
// readable. Only a person at a terminal is asked; piped input ends at once.
void pause_for_any_key() {
    if (!console::input_is_console()) return;
    // Not flushed here: the wait puts the terminal in key mode first, so a
    // key pressed as soon as the text shows is not echoed.
    std::cout << "Pressione qualquer tecla para continuar. . .";
    console::wait_for_any_key();
    std::cout << std::endl;
    end_if_output_failed();
}

void say_goodbye() {
    print_colored("OBRIGADO POR TESTAR O PROGRAMA!", 1, 10, 1);
    print_rule("=");
    pause_for_any_key();
}

}  // namespace

void show_main_menu() {
    print_rule("=");
    print_colored("DIGITE 1 PARA: ", 1, 15, 0);
    print_colored("CRIAR UMA NOVA CONTA.", 1, 10, 1);
    print_colored("DIGITE 2 PARA: ", 1, 15, 0);
    print_colored("EXIBIR/MODIFICAR UMA CONTA J\xC1 EXISTENTE.", 1, 10, 1);
    print_colored("DIGITE 3 PARA: ", 1, 15, 0);
    print_colored("ENCERRAR O PROGRAMA.", 1, 12, 1);
    print_rule("-");
}

void run_main_menu(Account* slots, std::int32_t* count, const std::int32_t* capacity) {
    char choice[field_size];
    for (;;) {
        print_colored(
            "ESCOLHA UMA DAS 3 OPERA\xC7\xD5"
            "ES E PRESSIONE ENTER PARA CONFIRMAR: ",
            1, 10, 0);
        if (!read_field(choice)) return;
        print_rule("=", 2);
        switch (choice[0]) {
        case '1':
            if (!create_account(slots, count, capacity)) return;
            show_main_menu();
            break;
        case '2':
            if (!find_account_by_code(slots, count)) return;
            show_main_menu();
            break;
        case '3': say_goodbye(); return;
        default: print_colored("OP\xC7\xC3O INV\xC1LIDA. TENTE NOVAMENTE", 1, 12, 1); break;
        }
    }
}

}  // namespace registry
