#!/usr/bin/env bash
# Runs each libFuzzer target of the movie and video readers for a fixed time (default 60 s each)
# and prints executions and crashes per target. Builds the targets first (clang, -DLW_FUZZ=ON).
# Usage: bench/fuzz.sh [seconds per target] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -DLW_FUZZ=ON -DLW_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_targets >/dev/null

declare -A seeds=([swf_loader]=swf [mark_avm2]=swf [flv_reader]=flv)
for target in swf_loader mark_avm2 flv_reader; do
  corpus="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  cp -n fuzz/seeds/"${seeds[$target]}"/* "$corpus"/ 2>/dev/null || true
  log="$build/fuzz-artifacts/$target.log"
  status=0
  "$build/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$artifacts" -print_final_stats=1 >"$log" 2>&1 || status=$?
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  crashes=$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "fuzz_$target: ${seconds}s, $runs executions, exit $status, $crashes crash/leak/timeout/oom files in $artifacts"
done
