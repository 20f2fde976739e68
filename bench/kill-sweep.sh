#!/usr/bin/env bash
# The whole kill sweep of each program's own save (testing/SaveKillSweep.h): builds the three test
# programs (test preset, build/test); kills the save at each of its calls that change a file (the
# next start answering Yes, and again No), fills the disk from each call, limits the file size, and
# kills, fills and limits the next start's roll-forward of a committed save; kills each program's
# Save As, Save as template (also over another), trip from a template and archive import (also over
# a trip of its name) at each of their calls, also with a planted aside or staging folder of the new
# folder's name, and requires the next start to leave nothing of the killed copy; and Wayfarn's and
# Carvello's save with an edit made while it runs, with that edit's commit, the second save that
# stores it and the close, at each of their calls (the stored files then as if saved apart).
# Prints a table:
# program, points, good, bad, then each bad point with its call and fault. Exits with 1 when any
# point is bad.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=(app/velorit/velorit_tests app/carvello/carvello_tests app/wayfarn/wayfarn_tests)
[ -d build/test ] || cmake --preset test >/dev/null
cmake --build --preset test --target "${tests[@]##*/}" -j4 >/dev/null
export QT_QPA_PLATFORM=offscreen KILL_SWEEP=all
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/testing/lsan.supp:print_suppressions=0
outputs=$(mktemp -d)
trap 'rm -rf "$outputs"' EXIT
# The three programs' sweeps run side by side, each a process of its own.
for test in "${tests[@]}"; do
  build/test/$test --gtest_filter='*SaveKillTest*.EverySaveCall:*CopyKill*:*EditDuringSaveKill*' >"$outputs/${test##*/}" 2>/dev/null &
done
wait || true
output="$outputs/all"
cat "$outputs"/*_tests >"$output"
printf '%-16s %11s %5s %4s\n' program "kill points" good bad
bad=0
while IFS='|' read -r _ program points failed; do
  printf '%-16s %11d %5d %4d\n' "$program" "$points" $((points - failed)) "$failed"
  bad=$((bad + failed))
done < <(grep '^sweep-row|' "$output")
grep '^sweep-bad|' "$output" | cut -d'|' -f2- | sed 's/^\([^|]*\)|/  \1: /' || true
[ "$bad" -eq 0 ]
