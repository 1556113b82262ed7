// The floor of the registry's start-up: its first screen and prompt, as the
// registry writes them to a pipe, with std::cout alone; then it waits for a
// line as the registry does, and ends at the end of the input.
#include <iostream>
#include <string>

int main() {
    const std::string equals(90, '=');
    const std::string dashes(90, '-');
    std::cout << equals << '\n'
              << "DIGITE 1 PARA: CRIAR UMA NOVA CONTA.\n"
              << "DIGITE 2 PARA: EXIBIR/MODIFICAR UMA CONTA JÁ EXISTENTE.\n"
              << "DIGITE 3 PARA: ENCERRAR O PROGRAMA.\n"
              << dashes << '\n'
              << "ESCOLHA UMA DAS 3 OPERAÇÕES E PRESSIONE ENTER PARA CONFIRMAR: " << std::flush;
    std::string choice;
    if (!std::getline(std::cin, choice)) std::cout << std::endl;
    return 0;
}
