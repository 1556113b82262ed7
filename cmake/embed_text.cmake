# SPDX-License-Identifier: MIT
# A data file carried inside a test program, so that the Windows build's run
# under Wine has it as much as the POSIX one's.
#
# Included, this defines console_embed_text(INPUT NAME OUT_VARIABLE): a rule
# that writes, in the current binary folder, a C++ source holding INPUT's
# text as the string view NAME (a qualified name such as
# "examples::library_examples_text"), remade whenever INPUT changes; the
# source's path goes into OUT_VARIABLE. Run as a script (-P), it writes
# that source:
#   cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed_text.cmake
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(console_embed_text_script ${CMAKE_CURRENT_LIST_FILE})
  function(console_embed_text input name out_variable)
    get_filename_component(base "${input}" NAME_WE)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${base}_text.cpp)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAME=${name} -P ${console_embed_text_script}
      DEPENDS ${input} ${console_embed_text_script}
      COMMENT "Putting ${base} into the test program"
      VERBATIM)
    set(${out_variable} ${output} PARENT_SCOPE)
  endfunction()
  return()
endif()

file(READ "${INPUT}" text)
string(FIND "${text}" ")embedded\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the string's own end, )embedded\"")
endif()
string(REGEX MATCH "^(.*)::([^:]+)$" qualified "${NAME}")
set(space "${CMAKE_MATCH_1}")
set(variable "${CMAKE_MATCH_2}")
get_filename_component(source_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new" "// Made from ${source_name} by embed_text.cmake: edit that file.
#include <string_view>
namespace ${space} {
extern const std::string_view ${variable};
const std::string_view ${variable} = R\"embedded(${text})embedded\";
}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
