# SPDX-License-Identifier: MIT
# Debian's packages of this build (cpack --config build/CPackConfig.cmake),
# one for each install component, as Debian splits a library:
#   libconsole1       runtime      the shared library libconsole.so.1
#   libconsole-dev    development  the headers, the static library, the
#                                  shared one's link name, the CMake package,
#                                  console.pc and the section-3 manual pages
#   console-registry  programs     the registry and console-demo
# Each carries the licence as /usr/share/doc/<package>/copyright (Debian's
# machine-readable form) and the Debian changelog, compressed.
set(console_package_version ${PROJECT_VERSION})
set(console_package_revision 1)
set(console_debian_version ${console_package_version}-${console_package_revision})
set(console_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(console_packaging_build_dir ${PROJECT_BINARY_DIR}/packaging)

# Policy wants the changelog compressed with gzip -9 and no time stamp of
# its own (-n), so that the same changelog gives the same bytes.
find_program(CONSOLE_GZIP gzip REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${console_packaging_dir}/changelog)
file(MAKE_DIRECTORY ${console_packaging_build_dir})
execute_process(COMMAND ${CONSOLE_GZIP} -9nc ${console_packaging_dir}/changelog
  OUTPUT_FILE ${console_packaging_build_dir}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
foreach(page registry.1 console-demo.1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${console_packaging_dir}/${page})
  execute_process(COMMAND ${CONSOLE_GZIP} -9nc ${console_packaging_dir}/${page}
    OUTPUT_FILE ${console_packaging_build_dir}/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The library's manual pages of section 3 (docs/CMakeLists.txt installs
# them, where Doxygen is, before this runs) compressed as policy wants, with
# their links renamed to match.
set(console_compress_manual [[
  file(GLOB console_manual_pages "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_MANDIR@/man3/*.3")
  foreach(page IN LISTS console_manual_pages)
    if(IS_SYMLINK ${page})
      file(READ_SYMLINK ${page} target)
      file(REMOVE ${page})
      file(CREATE_LINK ${target}.gz ${page}.gz SYMBOLIC)
    else()
      execute_process(COMMAND @CONSOLE_GZIP@ -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
]])
string(CONFIGURE "${console_compress_manual}" console_compress_manual @ONLY)
install(CODE "${console_compress_manual}" COMPONENT development)

set(console_component_packages runtime libconsole1 development libconsole-dev)
if(CONSOLE_BUILD_PROGRAMS)
  list(APPEND console_component_packages programs console-registry)
  install(FILES ${console_packaging_build_dir}/registry.1.gz ${console_packaging_build_dir}/console-demo.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endif()
set(console_components)
while(console_component_packages)
  list(POP_FRONT console_component_packages component package)
  list(APPEND console_components ${component})
  install(FILES ${console_packaging_dir}/copyright ${console_packaging_build_dir}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  # lintian asks a package's first changelog entry to close the Debian bug
  # that announced it; these packages are the project's own, made outside
  # Debian's archive, and no such bug exists.
  file(WRITE ${console_packaging_build_dir}/${package}.lintian-overrides
    "# Made outside Debian's archive: no bug announced the package.\n"
    "${package}: initial-upload-closes-no-bugs\n")
  install(FILES ${console_packaging_build_dir}/${package}.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package} COMPONENT ${component})
  string(TOUPPER ${component} component)
  set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${package})
endwhile()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${console_components})
set(CPACK_PACKAGE_NAME console)
set(CPACK_PACKAGE_VERSION ${console_package_version})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${console_package_revision})
set(CPACK_PACKAGE_VENDOR "the console registry authors")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Executables and the shared library stripped by CMake, the static archive
# of its debugging information by console/CMakeLists.txt.
set(CPACK_STRIP_FILES ON)
# lintian accepts any domain name here; it refuses one without a dot
# (localhost), which no mail could reach.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "console registry authors <console-registry@example.org>")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Descriptions: the summary, then paragraphs apart by an empty line (cpack
# indents them as the control file wants).
set(console_package_description "\
A small console text library: colour attributes, a text window with its
cursor, wrapped and scrolled output, raw keys, hidden entry and screen-area
copies. On a POSIX terminal it keeps a model of a classic 80 x 25 text
console and draws only what changed.")

# The shared library. dpkg-shlibdeps would run over it with a maintainer
# script calling ldconfig, which Debian's packages have replaced by dpkg's
# trigger: so its dependencies are found by cmake/package_dependencies.cmake,
# which runs dpkg-shlibdeps itself when cpack starts, and the control files
# that say what it provides (shlibs) and activate the trigger are written
# here.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "console text library for C++ and C\n${console_package_description}\n\nThis package holds the shared library.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
file(WRITE ${console_packaging_build_dir}/runtime/shlibs "libconsole 1 libconsole1 (>= ${console_package_version})\n")
file(WRITE ${console_packaging_build_dir}/runtime/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${console_packaging_build_dir}/runtime/shlibs ${console_packaging_build_dir}/runtime/triggers)
set(CPACK_PROJECT_CONFIG_FILE ${console_packaging_build_dir}/package_dependencies.cmake)
file(GENERATE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT "\
# Written by cmake/packaging.cmake: the shared library's dependencies, as
# dpkg-shlibdeps finds them from what it links, when cpack starts.
set(console_shared_library \"$<TARGET_FILE:console_shared>\")
set(console_shlibdeps_dir \"${console_packaging_build_dir}/shlibdeps\")
include(\"${PROJECT_SOURCE_DIR}/cmake/package_dependencies.cmake\")
")

# For developers: what a static link needs besides (libtinfo's link name is
# in libncurses-dev, libutf8proc's in libutf8proc-dev), and the shared library of exactly this version.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "console text library for C++ and C (development files)\n${console_package_description}\n
This package holds the headers, the static library, a CMake package
(find_package(console)) and a pkg-config file (console.pc).")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libconsole1 (= ${console_debian_version}), libncurses-dev, libutf8proc-dev")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "\
account registry for the terminal, and a tour of its console library
An interactive account registry, in Portuguese and in colour: it creates
accounts (login, password, security code), finds one by its security code,
shows it with the secrets masked and edits it, keeping up to 200 accounts
in memory for one run. console-demo shows what the console text library
under it draws.")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
include(CPack)
