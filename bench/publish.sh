#!/usr/bin/env bash
# Publishing 200 photos of 12 megapixels at PhotoQuality 900 (bench_publish_photos: re-encode every
# page image, then write the package; the image stage on one worker and on every core; the import
# of the same photos) next to, in the same run, vipsthumbnail of the same files into a 900x900 box
# (one process, and two processes) plus cat of the results into one file. The machine's load is
# printed before and after.
#
#   bash bench/publish.sh [BUILD_DIR]     (default: build; needs bench/bench_publish_photos and program/)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
bench="$PWD/$build/bench/bench_publish_photos"
program="$PWD/$build/program"
[[ -x "$bench" ]] || { echo "build bench_publish_photos first: $bench" >&2; exit 1; }
[[ -f "$program/flmres.dat" && -f "$program/res/Other/Player.swf" ]] || { echo "build player_files first" >&2; exit 1; }

mkdir -p bench/out
work="$(mktemp -d "$PWD/bench/out/publish-XXXXXX")"
trap 'rm -rf "$work"' EXIT
echo "making 200 photos of 4000x3000 (12 MP, JPEG Q90) in $work ..."
vips black "$work/base.v" 4000 3000 --bands 3
vips gaussnoise "$work/noise.v" 4000 3000 --sigma 40
vips add "$work/base.v" "$work/noise.v" "$work/seed.v"
for i in $(seq -w 1 200); do
  vips copy "$work/seed.v" "$work/photo$i.jpg[Q=90]" --xres $((10 + 10#$i % 7))
done
rm -f "$work"/*.v
du -sh "$work"

echo "== load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
echo "== leafwright: re-encode at PhotoQuality 900 + package; import of the same photos =="
LW_BENCH_PHOTOS="$work" LW_BENCH_PROGRAM="$program" "$bench" --benchmark_counters_tabular=true

echo "== vipsthumbnail -s 900x900 + cat of the results (same files, same run) =="
mkdir -p "$work/thumbs"
hyperfine --runs 3 --prepare "rm -f $work/thumbs/* $work/all.bin" \
  -n "vipsthumbnail, 1 process + cat" \
  "vipsthumbnail --size 900x900 -o $work/thumbs/%s.jpg[Q=75] $work/photo*.jpg && cat $work/thumbs/*.jpg > $work/all.bin" \
  -n "vipsthumbnail, 2 processes + cat" \
  "ls $work/photo*.jpg | xargs -P2 -n100 vipsthumbnail --size 900x900 -o $work/thumbs/%s.jpg[Q=75] && cat $work/thumbs/*.jpg > $work/all.bin"
echo "== load after: $(cut -d' ' -f1-3 /proc/loadavg)"
