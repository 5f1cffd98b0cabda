#!/usr/bin/env bash
# The time of `leafwright publish` of the sample book (six photos, HTML target, the book's own
# PhotoQuality 900), the whole process from start to exit, with hyperfine; and the package's size.
#
#   bash bench/publish_cli.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$PWD/${1:-build}"
[[ -x "$build/program/leafwright" && -x "$build/tools/lw_sample" ]] || { echo "build leafwright and lw_sample first" >&2; exit 1; }
mkdir -p bench/out
work="$(mktemp -d "$PWD/bench/out/publish-cli-XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$build/tools/lw_sample" samples/photos "$work/Sample Book.lwr" >/dev/null
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/out"
chmod 700 "$XDG_RUNTIME_DIR"

echo "== leafwright publish of the sample book ($(ls samples/photos | wc -l) photos, $(du -sh samples/photos | cut -f1))"
for target in html xml; do
  hyperfine --warmup 1 --runs 10 \
    "'$build/program/leafwright' publish '$work/Sample Book.lwr' --target $target --out '$work/out/sample' >/dev/null 2>&1"
done
hyperfine --warmup 1 --runs 10 -n "html, --quality 400" \
  "'$build/program/leafwright' publish '$work/Sample Book.lwr' --target html --quality 400 --out '$work/out/sample' >/dev/null 2>&1"
hyperfine --runs 20 -n "leafwright --version (start-up alone)" "'$build/program/leafwright' --version"

echo "== the Debian package"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
