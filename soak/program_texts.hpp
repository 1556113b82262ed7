#pragma once

// What the programs under soak write, and what the soak's job-control parent
// writes about its job, in UTF-8 (which both the C locale and C.UTF-8 give at
// the terminal).

#include <string>

namespace soak {

inline const std::string main_prompt = "DAS 3 OPERAÇÕES E PRESSIONE ENTER PARA CONFIRMAR: ";
inline const std::string edit_prompt = "DAS OPÇÕES ACIMA E PRESSIONE ENTER PARA CONFIRMAR: ";
inline const std::string login_prompt = "LOGIN: ";
inline const std::string password_prompt = "PASSWORD: ";
inline const std::string code_prompt = "SECURITY CODE: ";
inline const std::string lookup_prompt = "QUE DESEJA MODIFICAR: ";
inline const std::string new_login_prompt = "DIGITE O NOVO LOGIN: ";
inline const std::string new_password_prompt = "DIGITE O NOVO PASSWORD: ";
inline const std::string new_code_prompt = "DIGITE O NOVO SECURITY CODE: ";
inline const std::string pause_prompt = "Pressione qualquer tecla para continuar. . .";
inline const std::string created = "CONTA CRIADA COM SUCESSO!";
inline const std::string refused = "NÃO FOI POSSÍVEL CONCLUIR O CADASTRO";
inline const std::string found = "CONTA ENCONTRADA!";
inline const std::string not_found = "CÓDIGO DE SEGURANÇA INVÁLIDO";
inline const std::string invalid_choice = "OPÇÃO INVÁLIDA. TENTE NOVAMENTE";
inline const std::string login_changed = "O LOGIN FOI ALTERADO COM SUCESSO!";
inline const std::string password_changed = "O PASSWORD FOI ALTERADO COM SUCESSO!";
inline const std::string code_changed = "O SECURITY CODE FOI ALTERADO COM SUCESSO!";
inline const std::string cancelled = "A OPERAÇÃO FOI CANCELADA!";
inline const std::string farewell = "OBRIGADO POR TESTAR O PROGRAMA!";
inline const std::string demo_ready = "termina.";  // the last word of the demo's status line

// The lower-case texts the programs write (the rest is in capitals), where
// a made-up secret could be found without any echo of it.
inline const std::string lower_case_texts =
    pause_prompt +
    " Carregue em teclas; q termina. Demonstração da consola "
    "Preço de uma linha: Cores, janelas, linhas e teclas. "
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
inline const std::string job_control_notes =
    job_started + job_stopped + job_resumed + job_backgrounded + output_stopped + output_resumed + terminal_non_blocking;

}  // namespace soak
