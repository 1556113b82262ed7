#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Registry throughput: a scripted session of a million input lines piped
# through the registry, its output to a file, beside floor_writer, which
# writes the same bytes with the same write(2) calls and does nothing else.
#
#   bench/registry_throughput.sh BUILD_DIR [LINES]
#
# The session: 200 accounts are created, which fills the table, then rounds
# of a lookup, the three edits, an invalid edit choice, the cancel, an
# invalid main choice, a creation refused as the table is full and a lookup
# of an unknown code, until LINES lines (default 1,000,000); it ends with 3.
# Prints one row of the table (see table.hpp).
set -euo pipefail

build=$(cd "$1" && pwd)
lines=${2:-1000000}
registry=$build/registry
floor_writer=$build/bench/floor_writer
recorder=$build/bench/libwrite_recorder.so

# About 800 MB of files, in memory where the machine has a tmpfs for them,
# so that the disk's write-back does not time itself into the figures.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

make_session() {  # LINES
  awk -v target="$1" 'BEGIN {
    lines = 0
    for (k = 0; k < 200; k++) { printf "1\nlogin%d\npw%d\ncode%d\n", k, k, k; lines += 4 }
    k = 0
    while (lines + 14 < target) {
      printf "2\ncode%d\n1\nlogin%dx\n2\npw%dx\n3\ncode%d\n7\n4\n9\n1\n2\nnocode\n", k, k, k, k
      lines += 14
      k = (k + 1) % 200
    }
    while (lines < target - 1) { printf "9\n"; lines++ }
    printf "3\n"
  }'
}

seconds_since() {  # START (an EPOCHREALTIME)
  awk -v start="$1" -v now="$EPOCHREALTIME" 'BEGIN { printf "%.6f", now - start }'
}

fastest() {  # SECONDS...
  printf '%s\n' "$@" | sort -g | head -n 1
}

make_session "$lines" >"$work/session"

# The registry, its input piped, timed from start to end, best of three.
registry_times=()
for _ in 1 2 3; do
  start=$EPOCHREALTIME
  cat "$work/session" | "$registry" >"$work/registry.out"
  registry_times+=("$(seconds_since "$start")")
done

# Once more with its writes noted: their sizes, and the bytes they carried.
cat "$work/session" | WRITE_SIZES_FILE="$work/sizes" LD_PRELOAD="$recorder" "$registry" >"$work/registry.out"
writes=$(( $(stat -c %s "$work/sizes") / 4 ))
bytes=$(stat -c %s "$work/registry.out")

# The recorder counts what strace counts (checked on a short session, where
# tracing costs little).
if command -v strace >/dev/null; then
  make_session 20000 >"$work/short"
  WRITE_SIZES_FILE="$work/short.sizes" LD_PRELOAD="$recorder" "$registry" <"$work/short" >/dev/null
  traced=$(strace -f -e trace=write -e signal=none -o "$work/short.trace" "$registry" <"$work/short" >/dev/null &&
           grep -c '^[0-9]* *write(1,' "$work/short.trace" || true)
  noted=$(( $(stat -c %s "$work/short.sizes") / 4 ))
  [[ $traced == "$noted" ]] || echo "registry_throughput: strace counts $traced writes, the recorder $noted" >&2
fi

floor_times=()
for _ in 1 2 3; do
  floor_times+=("$("$floor_writer" "$work/registry.out" "$work/sizes" "$work/floor.out")")
done

registry_time=$(fastest "${registry_times[@]}")
floor_time=$(fastest "${floor_times[@]}")
echo "registry_throughput: $lines lines in, $bytes bytes out in $writes writes;" \
     "registry ${registry_time}s, floor ${floor_time}s" >&2

awk -v lines="$lines" -v registry="$registry_time" -v floor="$floor_time" -v writes="$writes" 'BEGIN {
  printf "registry: input lines per second (%d lines, %.2f M writes to a file)\t%.0f k lines/s\t%.0f k lines/s (floor_writer)\t%.3g\n",
         lines, writes / 1e6, lines / registry / 1e3, lines / floor / 1e3, floor / registry
}'
