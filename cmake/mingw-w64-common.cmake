# SPDX-License-Identifier: MIT
# What both Windows toolchain files share: headers and libraries from the
# cross toolchain alone, programs from the host, and Wine to run what is built
# (the tests do).
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(CONSOLE_WINE wine)
if(CONSOLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CONSOLE_WINE})
endif()
