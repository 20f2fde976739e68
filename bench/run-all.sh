#!/usr/bin/env bash
# Builds the bench preset (build/bench) and runs every benchmark, one table per benchmark program.
# Extra arguments go to each program (e.g. --benchmark_filter=Json).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset bench >/dev/null
shopt -s nullglob
programs=(build/bench/benchmarks/*)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no benchmarks are built yet"
  exit 0
fi
for program in "${programs[@]}"; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_counters_tabular=true "$@"
  echo
done
