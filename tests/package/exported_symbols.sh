#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares what a shared library exports (its defined dynamic symbols,
# demangled, each with its kind: T a function, D a variable, A the version
# node) with the list kept in the tree.
#
#   exported_symbols.sh NM LIBRARY LIST
#
# A symbol that appears or disappears without the list changing fails, with
# the difference: a public name added on purpose goes into LIST (and
# console/libconsole.map); one that appears by itself has leaked.
set -euo pipefail
nm=$1
library=$2
list=$3
exported=$("$nm" -D --defined-only -C "$library" | cut -d ' ' -f 2- | LC_ALL=C sort -u)
if ! diff -u "$list" - <<<"$exported"; then
    echo "$library exports other symbols than $list lists (- listed only, + exported only)" >&2
    exit 1
fi
echo "$library exports the $(wc -l <"$list") symbols of $list"
