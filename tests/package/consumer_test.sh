#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the hello-console example against the console library the ways
# another project can take it, then checks what the example prints through a
# pipe (no terminal, so plain text).
#
#   consumer_test.sh cmake-package BUILD_DIR EXAMPLE_DIR [CMAKE_ARGS...]
#       install BUILD_DIR into a fresh prefix; find_package(console) there,
#       the shared library (console::console) and the static one
#       (console::console_static)
#   consumer_test.sh pkg-config BUILD_DIR EXAMPLE_DIR COMPILER [FLAGS...]
#       the same prefix; compile with `pkg-config --cflags --libs console`
#       (the shared library)
#   consumer_test.sh deb BUILD_DIR EXAMPLE_DIR COMPILER [CMAKE_ARGS...]
#       make the Debian packages (cpack), check them with lintian and their
#       metadata and files against what is written here, unpack them with
#       dpkg-deb -x into a scratch root (nothing is installed on the
#       machine) and build against what they hold: find_package and
#       pkg-config, shared, and a static link from pkg-config --static
#   consumer_test.sh subdirectory SOURCE_DIR EXAMPLE_DIR [CMAKE_ARGS...]
#       add_subdirectory(SOURCE_DIR), with GoogleTest, pkg-config (so
#       libvterm) and Google Benchmark out of reach, in a project that
#       exports targets of its own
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

# From the build tree's cache: where it installs libraries under a prefix
# (lib/x86_64-linux-gnu on Debian), and the public headers, as its source
# tree has them: all are installed, and nothing else (the POSIX stand-in and
# the testing terminal stay private).
read_build_tree() {
    libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$tree/CMakeCache.txt")
    [[ -n $libdir ]] || fail "no CMAKE_INSTALL_LIBDIR in $tree/CMakeCache.txt"
    local source_dir
    source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$tree/CMakeCache.txt")
    public_headers=$(cd "$source_dir/console/include" && find . -type f | sort)
}

install_into_prefix() {
    quietly "$work/install.log" cmake --install "$tree" --prefix "$prefix"
    local headers
    headers=$(cd "$prefix/include" && find . -type f | sort)
    [[ $headers == "$public_headers" ]] || fail "unexpected installed headers:"$'\n'"$headers"
    test -f "$prefix/$libdir/libconsole.a"
    test -f "$prefix/$libdir/libconsole.so.1.0.0"
    [[ $(readlink "$prefix/$libdir/libconsole.so.1") == libconsole.so.1.0.0 ]] || fail "no libconsole.so.1 link"
    [[ $(readlink "$prefix/$libdir/libconsole.so") == libconsole.so.1 ]] || fail "no libconsole.so link"
    test -f "$prefix/$libdir/cmake/console/consoleConfig.cmake"
    test -f "$prefix/$libdir/cmake/console/consoleConfigVersion.cmake"
    test -f "$prefix/$libdir/pkgconfig/console.pc"
}

# The shared libraries a program needs, by name.
needed() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

# A program linked with the shared library finds it under the prefix only
# through LD_LIBRARY_PATH; one linked statically needs none of it.
check_linked_shared() {
    needed "$1" | grep -qx 'libconsole.so.1' || fail "$1 does not link libconsole.so.1:"$'\n'"$(needed "$1")"
    LD_LIBRARY_PATH=$2 check_output "$1"
}
check_linked_static() {
    ! needed "$1" | grep -q '^libconsole' || fail "$1 links the shared library:"$'\n'"$(needed "$1")"
    check_output "$1"
}

check_output() {
    "$1" </dev/null | cat >"$work/output.txt"
    printf 'OLA, MUNDO\nUma linha em amarelo\n' >"$work/expected.txt"
    if ! cmp -s "$work/expected.txt" "$work/output.txt"; then
        od -c "$work/output.txt" >&2
        fail "unexpected output from $1"
    fi
}

# Builds the example with find_package(console) against the prefix alone,
# into BUILD (a folder under the scratch one).
build_with_cmake_package() {
    local prefix=$1 build=$work/$2
    shift 2
    # The package registry is switched off so that nothing but the prefix
    # can answer find_package.
    quietly "$work/configure.log" cmake -S "$example_dir" -B "$build" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@"
    found=$(sed -n 's/^console_DIR:PATH=//p' "$build/CMakeCache.txt")
    [[ $found == "$prefix/$libdir/cmake/console" ]] || fail "console package found at '$found', not in $prefix"
    quietly "$work/build.log" cmake --build "$build"
}

# Compiles the example with the flags of the prefix's console.pc alone:
# LINKAGE shared, or static for pkg-config --static and a link with -static.
build_with_pkg_config() {
    local prefix=$1 output=$work/$2 compiler=$3 linkage=$4
    shift 4
    # Only the prefix's pkg-config folder is searched for console.pc.
    export PKG_CONFIG_LIBDIR=$prefix/$libdir/pkgconfig
    unset PKG_CONFIG_PATH
    local pkg_config=(pkg-config)
    if [[ $linkage == static ]]; then
        pkg_config+=(--static)
        set -- "$@" -static
    fi
    read -r -a package_flags <<<"$("${pkg_config[@]}" --cflags --libs console)"
    includedir=$(realpath "$(pkg-config --variable=includedir console)")
    [[ $includedir == "$(realpath "$prefix/include")" ]] || fail "console.pc names $includedir, not $prefix/include"
    quietly "$work/compile.log" "$compiler" "$@" "$example_dir/main.cpp" "${package_flags[@]}" -o "$output"
}

# The one field of `dpkg -I`'s output.
control_field() {
    sed -n "s/^ $2: //p" <<<"$1"
}

# The files a package holds, its folders left out.
package_files() {
    dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sort
}

case $mode in
deb)
    compiler=$1
    shift
    read_build_tree
    quietly "$work/cpack.log" cpack --config "$tree/CPackConfig.cmake" -B "$work/cpack"
    cpack_setting() {
        sed -n "s/^ *set($1 \"\\(.*\\)\")/\\1/p" "$tree/CPackConfig.cmake"
    }
    version=$(cpack_setting CPACK_PACKAGE_VERSION)-$(cpack_setting CPACK_DEBIAN_PACKAGE_RELEASE)
    architecture=$(dpkg --print-architecture)
    made=$(cd "$work/cpack" && ls -- *.deb)
    expected=$(printf '%s\n' "console-registry_${version}_$architecture.deb" "libconsole-dev_${version}_$architecture.deb" \
        "libconsole1_${version}_$architecture.deb")
    [[ $made == "$expected" ]] || fail "cpack made other packages than the three:"$'\n'"$made"
    runtime=$work/cpack/libconsole1_${version}_$architecture.deb
    development=$work/cpack/libconsole-dev_${version}_$architecture.deb
    programs=$work/cpack/console-registry_${version}_$architecture.deb

    # No error and no warning from lintian on any of them; the tags the
    # packages override are shown and must be the ones they say why for.
    # (lintian's --fail-on counts an override shown as a failure: its status
    # says only that it ran.)
    lintian --fail-on none --show-overrides "$runtime" "$development" "$programs" \
        >"$work/lintian.txt" 2>"$work/lintian-errors.txt" ||
        { cat "$work/lintian.txt" "$work/lintian-errors.txt" >&2; fail "lintian did not run"; }
    if grep -E '^[EW]: ' "$work/lintian.txt" >&2; then fail "lintian found errors or warnings"; fi
    overridden=$(sed -n 's/^O: \([^:]*\): \([^ ]*\).*/\1 \2/p' "$work/lintian.txt" | sort)
    expected=$(printf '%s initial-upload-closes-no-bugs\n' console-registry libconsole-dev libconsole1)
    [[ $overridden == "$expected" ]] || fail "unexpected lintian overrides:"$'\n'"$overridden"

    # Names, sections and dependencies. The shared library's come from
    # dpkg-shlibdeps: each with a version.
    check_control() {
        local deb=$1 package=$2 section=$3 info
        info=$(dpkg -I "$deb")
        [[ $(control_field "$info" Package) == "$package" ]] || fail "unexpected package name:"$'\n'"$info"
        [[ $(control_field "$info" Version) == "$version" ]] || fail "unexpected version:"$'\n'"$info"
        [[ $(control_field "$info" Architecture) == "$architecture" ]] || fail "unexpected architecture:"$'\n'"$info"
        [[ $(control_field "$info" Section) == "$section" ]] || fail "unexpected section:"$'\n'"$info"
        [[ $(control_field "$info" Maintainer) != *@localhost* ]] || fail "a maintainer at localhost:"$'\n'"$info"
        depends=", $(control_field "$info" Depends), "
    }
    check_control "$runtime" libconsole1 libs
    for dependency in libc6 libstdc++6 libtinfo6 libutf8proc2; do
        versioned=", ${dependency//+/\\+} \\(>= [0-9.]+\\), "
        [[ $depends =~ $versioned ]] || fail "libconsole1 does not depend on $dependency (>= version): $depends"
    done
    check_control "$development" libconsole-dev libdevel
    [[ $depends == ", libconsole1 (= $version), libncurses-dev, libutf8proc-dev, " ]] || fail "unexpected libconsole-dev dependencies: $depends"
    check_control "$programs" console-registry utils
    [[ $depends == *", libtinfo6 (>= "* && $depends != *libconsole* ]] ||
        fail "unexpected console-registry dependencies (its programs link the library statically): $depends"
    dpkg-deb --ctrl-tarfile "$runtime" | tar -x -C "$work" ./shlibs ./triggers
    [[ $(cat "$work/shlibs") == "libconsole 1 libconsole1 (>= ${version%-*})" ]] || fail "unexpected shlibs: $(cat "$work/shlibs")"
    [[ $(cat "$work/triggers") == "activate-noawait ldconfig" ]] || fail "unexpected triggers: $(cat "$work/triggers")"

    # The files, laid out as Debian's: the libraries in the architecture's
    # folder, each package's licence and changelog in its doc folder.
    lib=./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    documents() {
        printf '%s\n' "./usr/share/doc/$1/changelog.Debian.gz" "./usr/share/doc/$1/copyright" \
            "./usr/share/lintian/overrides/$1"
    }
    expected=$(printf '%s\n' "$lib/libconsole.so.1" "$lib/libconsole.so.1.0.0" "$(documents libconsole1)" | sort)
    files=$(package_files "$runtime")
    [[ $files == "$expected" ]] || fail "unexpected files in libconsole1:"$'\n'"$files"
    # The manual pages of section 3 come from the reference, made where
    # Doxygen is: whatever pages the build made, and no others.
    manual_pages=""
    if [[ -d $tree/man/man3 ]]; then
        manual_pages=$(cd "$tree/man/man3" && find . -type f -o -type l | sed 's|^\.\(.*\)|./usr/share/man/man3\1.gz|')
    fi
    # The build type's file of the CMake package takes its name from it: a
    # pattern, so the right-hand side is left unquoted.
    expected=$(printf '%s\n' "${public_headers//.\//./usr/include/}" "$lib/cmake/console/consoleConfig.cmake" \
        "$lib/cmake/console/consoleConfigVersion.cmake" "$lib/cmake/console/consoleTargets-*.cmake" \
        "$lib/cmake/console/consoleTargets.cmake" "$lib/libconsole.a" "$lib/libconsole.so" "$lib/pkgconfig/console.pc" \
        "$(documents libconsole-dev)" ${manual_pages:+"$manual_pages"} | sort)
    files=$(package_files "$development")
    # shellcheck disable=SC2053
    [[ $files == $expected ]] || fail "unexpected files in libconsole-dev:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"
    expected=$(printf '%s\n' ./usr/bin/console-demo ./usr/bin/registry ./usr/share/man/man1/console-demo.1.gz \
        ./usr/share/man/man1/registry.1.gz "$(documents console-registry)" | sort)
    files=$(package_files "$programs")
    [[ $files == "$expected" ]] || fail "unexpected files in console-registry:"$'\n'"$files"

    # Stripped: the programs and the shared library of everything but what
    # they export, the static archive of its debugging information.
    root=$work/root
    for deb in "$runtime" "$development" "$programs"; do dpkg-deb -x "$deb" "$root"; done
    root_lib=$root${lib#.}
    for binary in "$root_lib/libconsole.so.1.0.0" "$root/usr/bin/registry" "$root/usr/bin/console-demo"; do
        [[ $(file -b "$binary") == *", stripped"* ]] || fail "$binary is not stripped: $(file -b "$binary")"
    done
    ! readelf -S "$root_lib/libconsole.a" | grep -q '\.debug_' || fail "libconsole.a keeps debugging information"

    # The example against the scratch root: find_package and pkg-config give
    # the shared library, console::console_static and pkg-config --static
    # the static one.
    libdir=${lib#./usr/}
    build_with_cmake_package "$root/usr" build-shared "$@"
    check_linked_shared "$work/build-shared/hello-console" "$root_lib"
    build_with_cmake_package "$root/usr" build-static -DHELLO_CONSOLE_STATIC=ON "$@"
    check_linked_static "$work/build-static/hello-console"
    build_with_pkg_config "$root/usr" hello-shared "$compiler" shared
    check_linked_shared "$work/hello-shared" "$root_lib"
    # A C program too, as strict as C99 gets, with the same flags: the
    # shared library brings the C++ runtime with it.
    quietly "$work/compile-c.log" cc -std=c99 -Wall -Wextra -pedantic -Werror \
        "$example_dir/../hello-console-c/main.c" "${package_flags[@]}" -o "$work/hello-c"
    check_linked_shared "$work/hello-c" "$root_lib"
    # A static link takes libtinfo.a and the C library's archive from the
    # machine (libncurses-dev, libc6-dev), as a program linked -static does.
    build_with_pkg_config "$root/usr" hello-static "$compiler" static
    file -b "$work/hello-static" | grep -q 'statically linked' || fail "hello-static is not static: $(file -b "$work/hello-static")"
    check_output "$work/hello-static"
    echo "${made//$'\n'/, } pass lintian; hello-console built from them unpacked in $root with find_package" \
        "and pkg-config (shared, in C++ and in C99), console::console_static and pkg-config --static (static)"
    ;;
cmake-package)
    read_build_tree
    install_into_prefix
    build_with_cmake_package "$prefix" build-shared "$@"
    check_linked_shared "$work/build-shared/hello-console" "$prefix/$libdir"
    build_with_cmake_package "$prefix" build-static -DHELLO_CONSOLE_STATIC=ON "$@"
    check_linked_static "$work/build-static/hello-console"
    echo "hello-console built with find_package(console), shared and static, against $prefix"
    ;;
pkg-config)
    compiler=$1
    shift
    read_build_tree
    install_into_prefix
    build_with_pkg_config "$prefix" hello-console "$compiler" shared "$@"
    check_linked_shared "$work/hello-console" "$prefix/$libdir"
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
    # The parent's own install holds its export and nothing of the library,
    # whose install it did not ask for (the C++ parent exports its targets;
    # the C one installs nothing of its own).
    quietly "$work/install.log" cmake --install "$work/build" --prefix "$prefix"
    installed=$( (cd "$prefix" 2>/dev/null && find . -type f | sort) || true)
    wanted=./lib/cmake/hello/helloTargets.cmake
    [[ $mode == subdirectory ]] || wanted=
    [[ $installed == "$wanted" ]] || fail "the parent installed other files:"$'\n'"$installed"
    echo "hello-console built with the project added by add_subdirectory"
    ;;
*)
    fail "unknown mode: $mode"
    ;;
esac
