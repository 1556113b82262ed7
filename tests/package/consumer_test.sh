#!/usr/bin/env bash
# Installs a build tree into a fresh prefix and builds the hello-console
# example against that prefix alone, the way another project would, then
# checks what the example prints through a pipe (no terminal, so plain text).
#
#   consumer_test.sh BUILD_DIR EXAMPLE_DIR [CMAKE_ARGS...]
#
# CMAKE_ARGS go to the example's configure step: the compiler and flags of
# the build tree, so that a sanitized library is linked with its runtime.
set -euo pipefail

build_dir=$1
example_dir=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# Only the public header is installed; the host stand-in stays private.
headers=$(cd "$prefix/include" && find . -type f | sort)
if [[ $headers != "./console/console.hpp" ]]; then
    echo "unexpected installed headers:" >&2
    echo "$headers" >&2
    exit 1
fi
test -f "$prefix/lib/libconsole.a"
test -f "$prefix/lib/cmake/console/consoleConfig.cmake"
test -f "$prefix/lib/cmake/console/consoleConfigVersion.cmake"

# The package registry is switched off so that nothing but the prefix can
# answer find_package.
cmake -S "$example_dir" -B "$work/build" \
    -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
    "$@" >"$work/configure.log" || { cat "$work/configure.log" >&2; exit 1; }
found=$(sed -n 's/^console_DIR:PATH=//p' "$work/build/CMakeCache.txt")
if [[ $found != "$prefix/lib/cmake/console" ]]; then
    echo "console package found at '$found', not in $prefix" >&2
    exit 1
fi
cmake --build "$work/build" >"$work/build.log" || { cat "$work/build.log" >&2; exit 1; }

"$work/build/hello-console" </dev/null | cat >"$work/output.txt"
printf 'OLA, MUNDO\nUma linha em amarelo\n' >"$work/expected.txt"
if ! cmp -s "$work/expected.txt" "$work/output.txt"; then
    echo "unexpected output:" >&2
    od -c "$work/output.txt" >&2
    exit 1
fi
echo "hello-console built against $prefix and printed the expected text"
