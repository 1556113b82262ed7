#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions per call, the library beside ncurses, under callgrind: unlike
# CPU time they do not move with the machine's load.
#
#   bench/peer_instructions.sh BUILD_DIR
#
# For each of peer_workloads' workloads and each side, `peer_workloads
# --calls N SIDE` runs on a drained 80 x 25 pseudo-terminal under
# valgrind --tool=callgrind, counting only what runs inside counted_calls
# (the workload's calls, with ncurses' refresh after each; the set-up and
# start-up are left out). Prints one row of the table (see table.hpp) per
# workload: ours, ncurses, ncurses / ours.
set -euo pipefail

program=$(cd "$1" && pwd)/bench/peer_workloads
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() {  # INDEX SIDE: the instructions counted, in all
  local out=$work/$2.$1
  "$program" --on-pty valgrind --tool=callgrind -q --callgrind-out-file="$out" \
    --toggle-collect=counted_calls "$program" --calls "$1" "$2" >&2
  awk '/^totals:/ { print $2 }' "$out"
}

# Three significant digits, with k or M, as table.hpp writes them.
per_call() {  # INSTRUCTIONS CALLS
  awk -v n="$1" -v calls="$2" 'BEGIN {
    v = n / calls; prefix = ""
    if (v >= 1e6) { v /= 1e6; prefix = "M" } else if (v >= 1e4) { v /= 1e3; prefix = "k" }
    format = v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : "%.2f"
    printf format " %sinstr", v, prefix
  }'
}

while IFS=$'\t' read -r index calls name; do
  ours=$(instructions "$index" ours)
  ncurses=$(instructions "$index" ncurses)
  awk -v name="$name" -v ours="$(per_call "$ours" "$calls")" -v peer="$(per_call "$ncurses" "$calls")" \
      -v o="$ours" -v n="$ncurses" 'BEGIN {
    printf "peer instructions per call (callgrind): %s\t%s (%.2fx)\tncurses %s refreshing per call\t%.3g\n",
      name, ours, o / n, peer, n / o
  }'
done < <("$program" --list)
