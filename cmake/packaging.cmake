# A Debian package of the library for developers (cpack -G DEB in the build
# folder): the header, the static library, the CMake package and console.pc,
# under /usr. The registry and console-demo are not in it: nothing of theirs
# is installed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME libconsole-dev)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "console registry project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console text library for C++ (development files)")
set(CPACK_PACKAGE_DESCRIPTION
    "A small console text library: colour attributes, a text window with its cursor,\nwrapped and scrolled output, raw keys, hidden entry and screen-area copies.\nOn a POSIX terminal it keeps a model of a classic 80 x 25 text console and\ndraws only what changed. This package holds the header, the static library,\na CMake package (find_package(console)) and a pkg-config file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "console registry developers <console-registry@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A user of the static library links what the library links: libtinfo,
# whose libtinfo.so for the linker comes with libncurses-dev on Debian 12;
# and the C++ library the archive was compiled against.
set(console_package_depends "libncurses-dev")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  string(REGEX MATCH "^[0-9]+" console_gcc_major ${CMAKE_CXX_COMPILER_VERSION})
  string(APPEND console_package_depends ", libstdc++-${console_gcc_major}-dev")
elseif(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+")
  string(APPEND console_package_depends ", libc++-dev, libc++abi-dev")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${console_package_depends})
include(CPack)
