#!/usr/bin/env bash
# Importing 100 photos of 24 megapixels into 800 x 600 working copies, next to vipsthumbnail and
# ImageMagick's convert -resize 800x600 on the same files in the same run: wall time (hyperfine)
# and peak memory (GNU time). Usage: LW_BUILD_DIR=build bash bench/import.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${LW_BUILD_DIR:-build}
bench=$build/bench/bench_media_import
out=bench/out/import
photos=$out/photos
count=100
runs=${LW_BENCH_RUNS:-3}

[[ -x $bench ]] || { echo "import.sh: build the target bench_media_import in $build first" >&2; exit 1; }
if [[ $(find "$photos" -name '*.jpg' 2>/dev/null | wc -l) -ne $count ]]; then
  echo "import.sh: making $count photos of 6000 x 4000 in $photos"
  rm -rf "$photos"
  "$bench" --make-photos "$photos" "$count"
fi
photos=$(realpath "$photos")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each way writes its copies into a fresh folder of its own.
ours="$(realpath "$bench") --import $photos $work/ours"
vips_one="vipsthumbnail -s 800x600 -o $work/vt/%s.jpg $photos/*.jpg"
vips_two="find $photos -name '*.jpg' | sort | xargs -P2 -n$((count / 2)) vipsthumbnail -s 800x600 -o $work/vt/%s.jpg"
magick_two="find $photos -name '*.jpg' | sort | xargs -P2 -I{} sh -c 'convert \"\$1\" -resize 800x600 \"$work/im/\$(basename \"\$1\")\"' _ {}"
fresh="rm -rf $work/ours $work/vt $work/im && mkdir -p $work/vt $work/im"

echo "== time: $count photos, $(du -sh "$photos" | cut -f1) on disk, $(nproc) cores"
hyperfine --warmup 1 --runs "$runs" --prepare "$fresh" --export-markdown "$out/times.md" \
  -n "leafwright import (2 worker threads)" "$ours" \
  -n "vipsthumbnail, 2 processes" "$vips_two" \
  -n "vipsthumbnail, 1 process" "$vips_one"
hyperfine --runs 1 --prepare "$fresh" --export-markdown "$out/times-imagemagick.md" \
  -n "ImageMagick convert -resize 800x600, 2 processes" "$magick_two"

echo "== peak memory (largest single process, KB)"
peak() { eval "$fresh"; /usr/bin/time -f "%M" -o "$work/rss" bash -c "$2" >/dev/null 2>&1; echo "$1: $(cat "$work/rss") KB"; }
{
  peak "leafwright import (one process, both threads)" "$ours"
  peak "vipsthumbnail, 1 process" "$vips_one"
  peak "vipsthumbnail, 2 processes (each)" "$vips_two"
  peak "ImageMagick convert (each)" "$magick_two"
} | tee "$out/memory.txt"

echo "== in-process figures"
LW_BENCH_PHOTOS=$photos "$bench" --benchmark_counters_tabular=true | tee "$out/benchmark.txt"
