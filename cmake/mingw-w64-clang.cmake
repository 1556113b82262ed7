# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with Debian's clang and the mingw-w64
# runtime and libstdc++ of g++-mingw-w64-x86-64-posix:
# cmake -S . -B build-windows-clang --toolchain cmake/mingw-w64-clang.cmake
#
# A second compiler on the same code keeps the Windows build from leaning on
# what one compiler lets pass. Clang 14 finds the mingw-w64 C headers and
# libraries by itself but not the C++ library of the mingw g++, so its
# headers are named here (as the g++ -posix lists them) and its libraries'
# folder is searched; -pthread links the posix thread model's winpthreads
# after the runtime libraries that need it. Linked statically, as with g++,
# by lld: the mingw ld reports each type name that clang and the g++-built
# libstdc++ both hold, in sections of different sizes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${mingw_prefix})
set(CMAKE_CXX_COMPILER_TARGET ${mingw_prefix})
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

# The folder of the mingw g++'s own libraries: .../gcc/x86_64-w64-mingw32/12-posix.
execute_process(COMMAND ${mingw_prefix}-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE mingw_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(mingw_gcc_folder ${mingw_libgcc} DIRECTORY)
set(mingw_cxx_headers ${mingw_gcc_folder}/include/c++)
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${mingw_cxx_headers} -isystem ${mingw_cxx_headers}/${mingw_prefix} -isystem ${mingw_cxx_headers}/backward")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -static -pthread -L${mingw_gcc_folder}")
# console.dll links the same way: the C++ runtime inside it, so that it
# needs no DLL but the system's beside it.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
