#!/usr/bin/env bash
# Runs the corpus of library programs on Wine's console (differential_test.exe
# under launch.exe, all programs in one process) and on the POSIX build's
# stand-in model (differential_posix), and compares the two reports: every
# return value, text_info and console cursor after each call, and every cell
# at the end of each program. Prints the programs that differ, with a diff.
# Usage: compare_differential.sh WINE LAUNCH.EXE DIFFERENTIAL_TEST.EXE DIFFERENTIAL_POSIX OUTPUT_FOLDER
set -uo pipefail
wine=$1 launch=$2 windows_program=$3 posix_program=$4 out=$5
mkdir -p "$out"
"$posix_program" 2> "$out/posix.txt" > /dev/null || { echo "FAIL: differential_posix failed"; exit 1; }
"$wine" "$launch" "$(winepath -w "$out/windows.txt" 2>/dev/null || echo "$out/windows.txt")" "$windows_program" > /dev/null
status=$?
if [[ $status != 0 ]]; then
  echo "FAIL: the Windows program ended with status $status"
  head -5 "$out/windows.txt" 2>/dev/null
  exit 1
fi
if cmp -s "$out/posix.txt" "$out/windows.txt"; then
  echo "ok   $(grep -c '^program ' "$out/posix.txt") programs alike"
  exit 0
fi
# Name each program that differs and show its lines that do.
awk '/^program /{name=$0} {print name "\t" $0}' "$out/posix.txt" > "$out/posix.named"
awk '/^program /{name=$0} {print name "\t" $0}' "$out/windows.txt" > "$out/windows.named"
echo "FAIL: $(diff "$out/posix.named" "$out/windows.named" | grep '^[<>]' | cut -f1 | sort -u | wc -l) programs differ"
diff "$out/posix.named" "$out/windows.named" | grep '^[<>]' | cut -f1 | sort -u | head -40
diff "$out/posix.named" "$out/windows.named" | head -60
exit 1
