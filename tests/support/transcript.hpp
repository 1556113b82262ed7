// SPDX-License-Identifier: MIT
// What a person sees at the terminal, text and colour together, in one
// compact form: each run of text is preceded by {f} (its foreground colour
// number) or {f/b} (with a background), written only when the colour
// changes. For example "{9}===...\n{15}DIGITE 1 PARA: {10}CRIAR UMA NOVA CONTA.\n".
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// Reads the bytes sent to a terminal: SGR sequences become colour marks,
// other escape sequences are dropped, text stays as it is.
std::string transcript(std::string_view terminal_bytes);

// `pieces` as the transcript form writes them: a colour mark that repeats
// the one before it goes, so expected screens can be built from pieces that
// each name their colour.
std::string shown(std::string_view pieces);

}  // namespace test_support
