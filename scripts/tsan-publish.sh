#!/usr/bin/env bash
# Runs the publishing tests under ThreadSanitizer: builds build-tsan with -DLW_TSAN=ON, runs
# test_publish (the job thread, its progress notifications, cancel and the result notifications)
# and the main window's publish tests of test_app (publishing through the editor's requests, also
# while the page goes on editing and a second start hands over a project; the command line's job).
# Exits non-zero when a test fails or ThreadSanitizer reports anything.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Optimised (-O2 -g): ThreadSanitizer runs several times faster than at -O0 and sees the same races.
cmake -S . -B build-tsan -DLW_TSAN=ON -DLW_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-tsan -j2 --target test_publish test_app lw_pack
# halt_on_error: the first report fails the run; second_deadlock_stack for lock-order reports.
# The suppressions cover only races seen inside the image libraries' own worker threads (see the file).
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-publish.supp ${TSAN_OPTIONS:-}"
# Left out here, run by the ordinary build: the image stage's same-bytes test (it publishes a mixed
# book six times, many minutes at ThreadSanitizer's speed with libvips) and the output dialog's tests
# (one thread only, about a minute each here).
build-tsan/tests/test_publish \
  --gtest_filter='-ImageStageTest.WorkersWriteTheSameFilesAndPackageAsOnePageAfterAnother:OutputDialog.*' "$@"
build-tsan/tests/test_app --gtest_filter='ExportJob.*:PublishForBrowser.*:PublishWhileEditing.*:PublishCliSameBytes.*' "$@"
echo "ThreadSanitizer: the publishing tests are clean"
