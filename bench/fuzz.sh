#!/usr/bin/env bash
# Runs each libFuzzer target (the list and seed folders: fuzz/Targets.cmake) for a fixed time
# (default 60 s each) and prints executions and crashes per target. Builds the targets first
# (clang, -DLW_FUZZ=ON). The corpus grows in <build>/fuzz-corpus/NAME; crash files land in
# <build>/fuzz-artifacts/NAME/ (keep each one as fuzz/crashes/NAME/<what-it-was> once mended).
# Usage: bench/fuzz.sh [seconds per target] [build folder] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}
shift $(( $# > 2 ? 2 : $# )) || true

declare -A seeds
while read -r name folder; do
  seeds[$name]=$folder
done < <(sed -nE 's/^set\(LW_FUZZ_SEEDS_([a-z0-9_]+) ([a-z0-9_]+)\)$/\1 \2/p' fuzz/Targets.cmake)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets < <(sed -nE 's/^set\(LW_FUZZ_TARGETS (.*)\)$/\1/p' fuzz/Targets.cmake)
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DLW_FUZZ=ON -DLW_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_targets >/dev/null

for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  cp -n fuzz/seeds/"${seeds[$target]}"/* "$corpus"/ 2>/dev/null || true
  if [ -d "fuzz/crashes/$target" ]; then cp -n "fuzz/crashes/$target"/* "$corpus"/ 2>/dev/null || true; fi
  log="$build/fuzz-artifacts/$target.log"
  status=0
  "$build/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$artifacts" -print_final_stats=1 >"$log" 2>&1 || status=$?
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  cover=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo "?")
  crashes=$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "fuzz_$target: ${seconds}s, $runs executions, coverage $cover, exit $status, $crashes crash/leak/timeout/oom files in $artifacts"
done
