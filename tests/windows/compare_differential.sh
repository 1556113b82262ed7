#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the corpus of library programs on Wine's console (differential_test.exe
# under launch.exe, all programs in one process) and on the POSIX build's
# stand-in model (differential_posix), and compares the two reports: every
# return value, text_info and console cursor after each call, and every cell
# at the end of each program. Programs listed in KNOWN (Wine's departures
# from Windows) may differ; any other that differs fails the test, with a
# diff. A listed program that agrees is named, so that the list stays true.
# Usage: compare_differential.sh WINE LAUNCH.EXE DIFFERENTIAL_TEST.EXE DIFFERENTIAL_POSIX OUTPUT_FOLDER KNOWN
set -uo pipefail
wine=$1 launch=$2 windows_program=$3 posix_program=$4 out=$5 known=$6
mkdir -p "$out"
"$posix_program" 2> "$out/posix.txt" > /dev/null || { echo "FAIL: differential_posix failed"; exit 1; }
"$wine" "$launch" "$(winepath -w "$out/windows.txt" 2>/dev/null || echo "$out/windows.txt")" "$windows_program" > /dev/null
status=$?
if [[ $status != 0 ]]; then
  echo "FAIL: the Windows program ended with status $status"
  head -5 "$out/windows.txt" 2>/dev/null
  exit 1
fi
# Each program's report on one line per report line, named by its program.
awk '/^program /{name=substr($0, 9)} {print name "\t" $0}' "$out/posix.txt" > "$out/posix.named"
awk '/^program /{name=substr($0, 9)} {print name "\t" $0}' "$out/windows.txt" > "$out/windows.named"
diff "$out/posix.named" "$out/windows.named" | grep '^[<>]' | cut -c3- | cut -f1 | sort -u > "$out/differing"
grep -v '^#' "$known" | cut -f1 | sort -u > "$out/known"
unexpected=$(comm -23 "$out/differing" "$out/known")
agreeing=$(comm -13 "$out/differing" "$out/known")
total=$(grep -c '^program ' "$out/posix.txt")
[[ -n $agreeing ]] && echo "note: listed as differing under Wine, but alike now:" && echo "$agreeing"
if [[ -z $unexpected ]]; then
  echo "ok   $total programs: all alike but the $(wc -l < "$out/differing") known to meet Wine's departures"
  exit 0
fi
echo "FAIL: these programs differ between the stand-in and Wine's console:"
echo "$unexpected"
while IFS= read -r name; do
  diff <(grep -F "$name"$'\t' "$out/posix.named") <(grep -F "$name"$'\t' "$out/windows.named") | head -20
done <<< "$unexpected"
exit 1
