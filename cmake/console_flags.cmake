# SPDX-License-Identifier: MIT
# The compiler flags of the project's own targets, written once: included by
# the top-level CMakeLists.txt and by fuzz/ when it is built on its own.

option(CONSOLE_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" OFF)

# Warnings are set target by target, so that a project that adds this one
# with add_subdirectory keeps its own, and by the compiler's own options.
# -Wconversion stays off: the casts it asks for could change the 8- and
# 16-bit wrap-around of the text-window state and the attributes, which the
# library keeps on purpose.
#
# MSVC and clang-cl (MSVC is set for both) take options of their own: their
# -Wall is /Wall, thousands of warnings from the system's headers (or
# -Weverything to clang-cl). /W4 is their usual high level, /permissive- holds
# them to standard C++, and /utf-8 reads the sources as the UTF-8 they are
# whatever the system's code page.
function(console_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8)
    if(CONSOLE_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  # The Windows build holds to standard C++ strictly: what the cross
  # compiler lets pass as an extension another Windows compiler may refuse.
  if(WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -pedantic-errors)
  endif()
  if(CONSOLE_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# AddressSanitizer and UndefinedBehaviorSanitizer, for compiling and linking
# alike: the sanitized builds (-DSANITIZE=ON), the fuzzers, and a consumer
# linked against a sanitized library.
set(CONSOLE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# The same for every target a folder defines.
function(console_warnings_in folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      console_warnings(${target})
    endif()
  endforeach()
endfunction()
