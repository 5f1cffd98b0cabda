#!/usr/bin/env bash
# Runs the publishing tests under ThreadSanitizer: builds build-tsan with -DLW_TSAN=ON and runs
# test_publish (the job thread, its progress notifications, cancel and the result notifications).
# Exits non-zero when a test fails or ThreadSanitizer reports anything.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -DLW_TSAN=ON -DLW_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-tsan -j2 --target test_publish
# halt_on_error: the first report fails the run; second_deadlock_stack for lock-order reports.
# The suppressions cover only races seen inside the image libraries' own worker threads (see the file).
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-publish.supp ${TSAN_OPTIONS:-}" \
  build-tsan/tests/test_publish "$@"
echo "ThreadSanitizer: test_publish clean"
