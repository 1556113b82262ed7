# SPDX-License-Identifier: MIT
# What this system offers of the calls that are not everywhere, found once
# and written to a generated header (system_features.hpp) that the library
# and the registry include. Each call has a portable path beside it; with
# CONSOLE_FORCE_PORTABLE=ON every check answers no, so that the paths other
# systems take are built and tested here too.
include(CheckSymbolExists)
include(CMakePushCheckState)

option(CONSOLE_FORCE_PORTABLE "Take the portable path everywhere, as on a system with none of the system-specific calls" OFF)

# Finds symbol in the headers unless the portable paths are forced, and
# keeps 1 or 0 in result.
function(console_check_symbol symbol headers result)
  if(CONSOLE_FORCE_PORTABLE OR WIN32)
    set(${result} 0 PARENT_SCOPE)
    return()
  endif()
  check_symbol_exists(${symbol} "${headers}" found_${result})
  if(found_${result})
    set(${result} 1 PARENT_SCOPE)
  else()
    set(${result} 0 PARENT_SCOPE)
  endif()
endfunction()

if(CONSOLE_FORCE_PORTABLE)
  set(CONSOLE_PORTABLE_FORCED 1)
else()
  set(CONSOLE_PORTABLE_FORCED 0)
endif()

cmake_push_check_state(RESET)
# glibc declares pipe2 and explicit_bzero only for _GNU_SOURCE or
# _DEFAULT_SOURCE, which g++ defines of itself; memset_s is declared where
# the C library has its bounds-checked interfaces and they are asked for.
set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE -D__STDC_WANT_LIB_EXT1__=1)
console_check_symbol(explicit_bzero "string.h;strings.h" CONSOLE_HAVE_EXPLICIT_BZERO)
console_check_symbol(memset_s "string.h" CONSOLE_HAVE_MEMSET_S)
console_check_symbol(pipe2 "unistd.h;fcntl.h" CONSOLE_HAVE_PIPE2)
console_check_symbol(prctl "sys/prctl.h" CONSOLE_HAVE_PRCTL)
console_check_symbol(SIGPWR "signal.h" CONSOLE_HAVE_SIGPWR)
console_check_symbol(SIGSTKFLT "signal.h" CONSOLE_HAVE_SIGSTKFLT)
console_check_symbol(SIGPOLL "signal.h" CONSOLE_HAVE_SIGPOLL)
console_check_symbol(SIGIO "signal.h" CONSOLE_HAVE_SIGIO)
console_check_symbol(SIGRTMIN "signal.h" CONSOLE_HAVE_SIGRTMIN)
# Linux's own call for a signal's action, for the signals the C library
# keeps below SIGRTMIN and will not set itself.
console_check_symbol(SYS_rt_sigaction "sys/syscall.h" CONSOLE_HAVE_RT_SIGACTION)
cmake_pop_check_state()

set(CONSOLE_SYSTEM_FEATURES_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/system_features.hpp.in
  ${CONSOLE_SYSTEM_FEATURES_DIR}/system_features.hpp @ONLY)

# The generated header, for a target of the project's that builds with it;
# never installed, as no public header includes it.
function(console_use_system_features target)
  target_include_directories(${target} PRIVATE $<BUILD_INTERFACE:${CONSOLE_SYSTEM_FEATURES_DIR}>)
endfunction()
