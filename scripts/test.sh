#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and integration tests (ctest), the real-browser
# tests (node's test runner driving Debian's Chromium), then the unit tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

bash scripts/build.sh build -DLW_BENCH=ON
(cd build && ctest --output-on-failure -j2 --timeout 600)

if compgen -G "tests/browser/*.test.mjs" >/dev/null; then
  LW_PROGRAM_DIR="$PWD/build/program" LW_BUILD_DIR="$PWD/build" \
    node --test --test-concurrency=1 tests/browser/
fi

bash scripts/build.sh build-asan -DLW_ASAN=ON -DLW_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j2 --timeout 900)
