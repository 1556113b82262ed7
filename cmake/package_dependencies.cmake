# SPDX-License-Identifier: MIT
# Read by cpack as it starts (CPACK_PROJECT_CONFIG_FILE, written by
# cmake/packaging.cmake with console_shared_library and console_shlibdeps_dir
# set): the shared library's package depends on what dpkg-shlibdeps finds it
# links, with the versions its symbols need (libc6, libgcc-s1, libstdc++6,
# libtinfo6).
find_program(CONSOLE_DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
# dpkg-shlibdeps reads debian/control from where it runs; an empty one is
# all it needs to answer for a single file.
file(MAKE_DIRECTORY ${console_shlibdeps_dir}/debian)
file(WRITE ${console_shlibdeps_dir}/debian/control "")
execute_process(COMMAND ${CONSOLE_DPKG_SHLIBDEPS} -O ${console_shared_library}
  WORKING_DIRECTORY ${console_shlibdeps_dir}
  OUTPUT_VARIABLE console_shlibdeps OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE console_shlibdeps_errors
  RESULT_VARIABLE console_shlibdeps_status)
if(NOT console_shlibdeps_status EQUAL 0 OR NOT console_shlibdeps MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies for ${console_shared_library}:\n"
    "${console_shlibdeps}\n${console_shlibdeps_errors}")
endif()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
