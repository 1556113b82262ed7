// SPDX-License-Identifier: MIT
// The screen fuzzer's regression inputs (fuzz/regressions/fuzz_screen/) as
// programs of the differential corpus, one for each input, named after its
// file. Written by regression_translation (regression_translation.cpp says how
// an input becomes a program); a test of the POSIX build fails when this no
// longer matches the inputs. To write it again, from the source folder:
//   build/regression_translation fuzz/regressions/fuzz_screen > tests/differential/regression_programs.cpp
#include "tests/differential/programs.hpp"

#include <cstdint>

namespace differential {

// Laid out by the writer, not by the formatter, so that writing it again
// gives the same bytes.
// clang-format off
std::vector<Program> regression_programs() {
    return {
        {"fuzz_screen/copy-reversed-edges-at-16-bits",
         {
             {Call::copy_screen_area, {-32768, INT32_MIN, -32771, INT32_MIN}},
         }},
        {"fuzz_screen/lone-escape-key-read-after-typing",
         {
             {Call::push_key, {27}},
             {Call::push_key, {INT32_MIN}},
             {Call::read_key},
         }},
        {"fuzz_screen/model-starting-in-a-grown-terminal",
         {
             {Call::key_waiting},
             {Call::low_video},
             {Call::move_text, {65537, 24, 106, 62, INT32_MIN, INT32_MIN}},
         }},
        {"fuzz_screen/paste-reversed-edges-at-16-bits",
         {
             {Call::paste_screen_area, {-32768, INT32_MIN, -32771, INT32_MIN}},
         }},
        {"fuzz_screen/paste-starting-the-model-after-growth",
         {
             {Call::copy_screen_area, {50, 127, 52, 691}},
             {Call::key_waiting},
             {Call::push_key, {134}},
             {Call::push_key, {-2}},
             {Call::paste_screen_area, {73, 73, 147, 90}, "\024\024\024\024\024\024\024\024\024\024\024\024\024\024\024\024\262\262\262\262"
                 "\262\262\262\262\262\262\262\262\262\262\262\262\262#\262\262\262\262\262\262\262"
                 "\262\262\262\262\262\262\262\262\262OMMMMMMM\262\262\262\262\262\262"},
             {Call::read_key},
             {Call::push_key, {134}},
             {Call::push_key, {134}},
             {Call::push_key, {134}},
             {Call::push_key, {134}},
             {Call::push_key, {134}},
             {Call::push_key, {134}},
             {Call::read_key},
             {Call::read_key},
             {Call::read_key},
             {Call::read_key},
             {Call::read_key},
             {Call::read_key},
             {Call::read_key},
         }},
    };
}
// clang-format on

}  // namespace differential
