#!/usr/bin/env bash
# Rendering the installation artwork (the build's `artwork` target: every picture, described movie,
# style file and thumbnail under res/) from scratch, on one core and on two, and the size of what
# it installs and of the whole program folder.
#
#   bash bench/artwork.sh [BUILD_DIR] [RUNS]     (default: build, 3; needs a configured build)
#
# Each run removes the rendered files first, so make redraws all of them. "artwork" runs the
# target's own rules only (what the render step costs); "make artwork" is the whole make call,
# which first walks every target lw_look depends on.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-3}"
res="$PWD/$build/program/res"
cmake --build "$build" --target lw_look >/dev/null
clean="rm -rf $res/PageBg $res/SwfBg $res/ControlBar $res/SceneEffect $res/Template $res/Other/Custom.jpg"
rules="make -C $build -f CMakeFiles/artwork.dir/build.make CMakeFiles/artwork.dir/build"
hyperfine --runs "$runs" --prepare "$clean" \
  -n "artwork rules, -j1" "$rules -j1" \
  -n "artwork rules, -j2" "$rules -j2" \
  -n "make artwork, -j2" "make -C $build -j2 artwork"
echo
echo "installed artwork: $(du -sh --apparent-size "$res/PageBg" "$res/SwfBg" "$res/ControlBar" "$res/SceneEffect" "$res/Template" "$res/Other/Custom.jpg" | awk '{print $2": "$1}' | sed "s|$res/||" | paste -sd' ')"
echo "artwork total: $(du -cb "$res/PageBg" "$res/SwfBg" "$res/ControlBar" "$res/SceneEffect" "$res/Template" "$res/Other/Custom.jpg" | tail -1 | awk '{printf "%.1f MiB", $1/1048576}')"
echo "program folder: $(du -sb "$PWD/$build/program" | awk '{printf "%.1f MiB", $1/1048576}')"
