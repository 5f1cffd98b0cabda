#!/usr/bin/env bash
# Builds and runs the project model benchmark (2,000 pages, three texts each): model load, save
# and editor text next to plain pugixml parse and write of the same file, with peak memory.
# Usage: bench/bench_model_project.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake -S . -B "$dir" >/dev/null
cmake --build "$dir" -j2 --target bench_model_project >/dev/null
"$dir/bench/bench_model_project" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_counters_tabular=true | grep -E "Benchmark|median|^-"
