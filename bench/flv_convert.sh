#!/usr/bin/env bash
# The FLV conversion benchmark: makes an FLV of about 100 MB with ffmpeg (H.263 640x480 at 25 fps
# with 44.1 kHz MP3, once, in bench/out/), then times converting it against copying it, each in
# its own process so that its peak memory (maximum resident set) is its own.
# Usage: bench/flv_convert.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
flv=bench/out/big.flv
mkdir -p bench/out
if [[ ! -f $flv ]]; then
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=640x480:rate=25 \
    -f lavfi -i sine=frequency=440:sample_rate=44100 -t 150 \
    -c:v flv -q:v 2 -c:a libmp3lame -b:a 128k -ar 44100 "$flv"
fi
echo "input: $flv, $(($(stat -c %s "$flv") / 1048576)) MiB"
cmake --build "$build" -j2 --target bench_media_flv >/dev/null
export LW_BENCH_FLV=$flv
for what in CopyFlvFile ConvertFlvToSwf; do
  /usr/bin/time -f "$what: peak memory %M KiB, wall %e s for the whole run" \
    "$build/bench/bench_media_flv" --benchmark_filter="BM_$what" --benchmark_counters_tabular=true
done
