#!/usr/bin/env bash
# Configures and builds Leafwright into build/ (or the folder given as $1, with extra CMake options
# after it). The program folder is <build>/program.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}; shift || true
# ccache sees paths relative to this checkout, so a fresh clone elsewhere reuses what it compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$dir" -G "Unix Makefiles" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
