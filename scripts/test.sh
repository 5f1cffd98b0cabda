#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and integration tests (ctest), the real-browser
# tests (node's test runner driving Debian's Chromium), the publishing tests under ThreadSanitizer,
# then the unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS=0
stage() { printf '\n== %s (%dm%02ds in)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }
trap 'stage "finished, status $?"' EXIT

stage setup
bash scripts/setup.sh

stage build
bash scripts/build.sh build -DLW_BENCH=ON
stage ctest
(cd build && ctest --output-on-failure -j2 --timeout 600)

stage "browser tests"
if compgen -G "tests/browser/*.test.mjs" >/dev/null; then
  LW_PROGRAM_DIR="$PWD/build/program" LW_BUILD_DIR="$PWD/build" \
    node --test --test-concurrency=1 --test-timeout=300000 tests/browser/
fi

stage ThreadSanitizer
bash scripts/tsan-publish.sh

stage "AddressSanitizer build"
bash scripts/build.sh build-asan -DLW_ASAN=ON -DLW_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
stage "AddressSanitizer tests"
root=$PWD
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:suppressions=$root/scripts/ubsan.supp \
  LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp \
  ctest --output-on-failure -j2 --timeout 900)
