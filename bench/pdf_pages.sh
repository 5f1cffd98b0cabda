#!/usr/bin/env bash
# Document pages: a 100-page A4 document imported into 800 x 600 working copies (424 x 600 for
# A4) next to pdftoppm writing JPEGs of the same size from the same file, in the same run (wall
# time with hyperfine, pages per second from it); then the peak memory of importing a 2,000-page
# document. Usage: LW_BUILD_DIR=build bash bench/pdf_pages.sh (configure with -DLW_BENCH=ON and
# build the target bench_media_pdf first).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${LW_BUILD_DIR:-build}
bench=$(realpath "$build/bench/bench_media_pdf")
out=bench/out/pdf
runs=${LW_BENCH_RUNS:-5}
mkdir -p "$out"
[[ -f $out/doc100.pdf ]] || "$bench" --make-document "$out/doc100.pdf" 100
[[ -f $out/doc2000.pdf ]] || "$bench" --make-document "$out/doc2000.pdf" 2000
doc=$(realpath "$out/doc100.pdf")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fresh="rm -rf $work/ours $work/pp && mkdir -p $work/pp"

echo "== time: 100 A4 pages into 424 x 600 JPEGs, $(nproc) cores"
hyperfine --warmup 1 --runs "$runs" --prepare "$fresh" --export-markdown "$out/times.md" \
  -n "leafwright document import (2 renderers)" "$bench --import $doc $work/ours" \
  -n "pdftoppm, 1 process" "pdftoppm -jpeg -scale-to-x 424 -scale-to-y 600 $doc $work/pp/p" \
  -n "pdftoppm, 2 processes" "pdftoppm -jpeg -scale-to-x 424 -scale-to-y 600 -f 1 -l 50 $doc $work/pp/a & pdftoppm -jpeg -scale-to-x 424 -scale-to-y 600 -f 51 -l 100 $doc $work/pp/b; wait"
eval "$fresh"
"$bench" --import "$doc" "$work/ours" | tee "$out/import100.txt"

echo "== the 2,000-page document"
eval "$fresh"
/usr/bin/time -f "whole run, largest process: %M KB, %e s" "$bench" --import "$(realpath "$out/doc2000.pdf")" "$work/ours" 2>&1 |
  tee "$out/import2000.txt"
