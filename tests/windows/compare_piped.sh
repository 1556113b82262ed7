#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs each session through registry.exe (under Wine) and the POSIX build's
# registry, both piped, and compares the bytes: the session in code page
# 1252 for the one, UTF-8 for the other, whose output, taken to code page
# 1252 with CR LF line ends, must equal registry.exe's byte for byte, as
# must the exit status.
# Usage: compare_piped.sh WINE REGISTRY.EXE NATIVE_REGISTRY SESSIONS_FOLDER
set -uo pipefail
wine=$1 windows_registry=$2 native_registry=$3 sessions=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for session in "$sessions"/*.txt; do
  name=$(basename "$session" .txt)
  iconv -f UTF-8 -t CP1252 "$session" > "$work/input"
  LC_ALL=C.UTF-8 "$native_registry" < "$session" > "$work/native" 2>&1
  native_status=$?
  iconv -f UTF-8 -t CP1252 "$work/native" | sed 's/$/\r/' > "$work/expected"
  # sed gives a last line without a line break a CR too: take it off again.
  if [[ -s $work/native && $(tail -c1 "$work/native" | od -An -c | tr -d ' ') != '\n' ]]; then
    truncate -s -1 "$work/expected"
  fi
  "$wine" "$windows_registry" < "$work/input" > "$work/windows" 2>&1
  windows_status=$?
  if ! cmp -s "$work/expected" "$work/windows" || [[ $native_status != "$windows_status" ]]; then
    echo "FAIL $name: status $windows_status (POSIX $native_status)"
    cmp "$work/expected" "$work/windows" | head -1
    diff <(od -c "$work/expected") <(od -c "$work/windows") | head -10
    failed=1
  else
    echo "ok   $name"
  fi
done
exit $failed
