# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with mingw-w64 (Debian's
# g++-mingw-w64-x86-64): cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake
#
# The -posix compiler, since the other thread model of GCC 12 has neither
# std::thread nor std::mutex. Linked statically, so that a program runs with
# no DLL of the compiler's runtime beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# console.dll links the same way: the C++ runtime inside it, so that it
# needs no DLL but the system's beside it.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
