#!/usr/bin/env bash
# Builds the hello-console example against the console library the three
# ways another project can take it, then checks what the example prints
# through a pipe (no terminal, so plain text).
#
#   consumer_test.sh cmake-package BUILD_DIR EXAMPLE_DIR [CMAKE_ARGS...]
#       install BUILD_DIR into a fresh prefix; find_package(console) there
#   consumer_test.sh pkg-config BUILD_DIR EXAMPLE_DIR COMPILER [FLAGS...]
#       the same prefix; compile with `pkg-config --cflags --libs console`
#   consumer_test.sh deb BUILD_DIR EXAMPLE_DIR COMPILER [CMAKE_ARGS...]
#       make the Debian package (cpack), check its metadata, unpack it with
#       dpkg-deb -x into a scratch folder (nothing is installed on the
#       machine) and build against what it unpacked both ways above
#   consumer_test.sh subdirectory SOURCE_DIR EXAMPLE_DIR [CMAKE_ARGS...]
#       add_subdirectory(SOURCE_DIR), with GoogleTest, pkg-config (so
#       libvterm) and Google Benchmark out of reach
#   consumer_test.sh subdirectory-c SOURCE_DIR EXAMPLE_DIR [CMAKE_ARGS...]
#       the same from a project of language C (tests/package/subdirectory-c)
#       building the C example, examples/hello-console-c
#
# CMAKE_ARGS and FLAGS are the compiler and flags of the build tree, so that
# a sanitized library is linked with its runtime.
set -euo pipefail

mode=$1
tree=$2
example_dir=$3
shift 3

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
    echo "$*" >&2
    exit 1
}

# Runs a step with its output in a log, shown only when it fails.
quietly() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; }
}

install_into_prefix() {
    quietly "$work/install.log" cmake --install "$tree" --prefix "$prefix"
    # Only the public header is installed; the POSIX stand-in and the
    # testing terminal stay private.
    local headers
    headers=$(cd "$prefix/include" && find . -type f | sort)
    [[ $headers == "./console/console.hpp" ]] || fail "unexpected installed headers:"$'\n'"$headers"
    test -f "$prefix/lib/libconsole.a"
    test -f "$prefix/lib/cmake/console/consoleConfig.cmake"
    test -f "$prefix/lib/cmake/console/consoleConfigVersion.cmake"
    test -f "$prefix/lib/pkgconfig/console.pc"
}

check_output() {
    "$1" </dev/null | cat >"$work/output.txt"
    printf 'OLA, MUNDO\nUma linha em amarelo\n' >"$work/expected.txt"
    if ! cmp -s "$work/expected.txt" "$work/output.txt"; then
        od -c "$work/output.txt" >&2
        fail "unexpected output from $1"
    fi
}

# Builds the example with find_package(console) against the prefix alone.
build_with_cmake_package() {
    local prefix=$1
    shift
    # The package registry is switched off so that nothing but the prefix
    # can answer find_package.
    quietly "$work/configure.log" cmake -S "$example_dir" -B "$work/build" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@"
    found=$(sed -n 's/^console_DIR:PATH=//p' "$work/build/CMakeCache.txt")
    [[ $found == "$prefix/lib/cmake/console" ]] || fail "console package found at '$found', not in $prefix"
    quietly "$work/build.log" cmake --build "$work/build"
    check_output "$work/build/hello-console"
}

# Compiles the example with the flags of the prefix's console.pc alone.
build_with_pkg_config() {
    local prefix=$1 compiler=$2
    shift 2
    # Only the prefix's pkg-config folder is searched.
    export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
    unset PKG_CONFIG_PATH
    read -r -a package_flags <<<"$(pkg-config --cflags --libs console)"
    includedir=$(realpath "$(pkg-config --variable=includedir console)")
    [[ $includedir == "$(realpath "$prefix/include")" ]] || fail "console.pc names $includedir, not $prefix/include"
    quietly "$work/compile.log" "$compiler" "$@" "$example_dir/main.cpp" "${package_flags[@]}" -o "$work/hello-console"
    check_output "$work/hello-console"
}

# The one field of `dpkg -I`'s output.
control_field() {
    sed -n "s/^ $2: //p" <<<"$1"
}

case $mode in
deb)
    compiler=$1
    shift
    quietly "$work/cpack.log" cpack --config "$tree/CPackConfig.cmake" -B "$work/cpack"
    debs=("$work"/cpack/*.deb)
    if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then fail "cpack made no single .deb: ${debs[*]}"; fi
    info=$(dpkg -I "${debs[0]}")
    [[ $(control_field "$info" Package) == libconsole-dev ]] || fail "unexpected package name:"$'\n'"$info"
    [[ $(control_field "$info" Architecture) == "$(dpkg --print-architecture)" ]] ||
        fail "unexpected architecture:"$'\n'"$info"
    [[ $(control_field "$info" Section) == libdevel ]] || fail "unexpected section:"$'\n'"$info"
    # What a user of the static library links besides it.
    [[ ", $(control_field "$info" Depends), " == *", libncurses-dev, "* ]] ||
        fail "libncurses-dev (libtinfo) not among the dependencies:"$'\n'"$info"
    [[ -n $(control_field "$info" Maintainer) && -n $(control_field "$info" Description) ]] ||
        fail "no maintainer or description:"$'\n'"$info"
    dpkg-deb -x "${debs[0]}" "$work/root"
    files=$(cd "$work/root" && find . -type f | sort)
    expected=$(printf '%s\n' ./usr/include/console/console.hpp ./usr/lib/cmake/console/consoleConfig.cmake \
        ./usr/lib/cmake/console/consoleConfigVersion.cmake './usr/lib/cmake/console/consoleTargets-*.cmake' \
        ./usr/lib/cmake/console/consoleTargets.cmake ./usr/lib/libconsole.a ./usr/lib/pkgconfig/console.pc)
    # The build type's file of the CMake package takes its name from it: a
    # pattern, so the right-hand side is left unquoted.
    # shellcheck disable=SC2053
    [[ $files == $expected ]] || fail "unexpected files in the package:"$'\n'"$files"
    build_with_cmake_package "$work/root/usr" "$@"
    build_with_pkg_config "$work/root/usr" "$compiler"
    echo "hello-console built with find_package(console) and with pkg-config from ${debs[0]##*/} unpacked in $work/root"
    ;;
cmake-package)
    install_into_prefix
    build_with_cmake_package "$prefix" "$@"
    echo "hello-console built with find_package(console) against $prefix"
    ;;
pkg-config)
    install_into_prefix
    build_with_pkg_config "$prefix" "$@"
    echo "hello-console built with pkg-config against $prefix"
    ;;
subdirectory | subdirectory-c)
    quietly "$work/configure.log" cmake -S "$here/$mode" -B "$work/build" \
        -DCONSOLE_SOURCE_DIR="$tree" -DEXAMPLE_DIR="$example_dir" \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "$@"
    quietly "$work/build.log" cmake --build "$work/build"
    check_output "$work/build/hello-console"
    # The library and the example, and no program, test or soak of the project.
    built=$(cd "$work/build" && find . -type f -perm -u+x \( -name registry -o -name console-demo \
        -o -name '*_tests' -o -name soak \) | sort)
    [[ -z $built ]] || fail "the project built more than its library:"$'\n'"$built"
    echo "hello-console built with the project added by add_subdirectory"
    ;;
*)
    fail "unknown mode: $mode"
    ;;
esac
