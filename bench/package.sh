#!/usr/bin/env bash
# Writing a book package from about 1 GB of media (200 photos of 3 MiB, 4 movies of 100 MiB) with
# lw_pack, next to cat of the same files into one file, in the same run; and the peak memory of each.
# Prints the median and best time of each over interleaved rounds, and the maximum resident set.
#
#   bash bench/package.sh [BUILD_DIR]     (default: build; needs its tools/lw_pack and program/)
#
# lw_pack flushes the package to disk before renaming it into place, so "cat + sync" (cat, then
# fsync of its output) is the like-for-like reference; plain cat is shown too. Outputs are removed
# before each command (the publish job deletes the old package before it writes the new one).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
pack="$PWD/$build/tools/lw_pack"
program="$PWD/$build/program"
[[ -x "$pack" ]] || { echo "build lw_pack first: $pack" >&2; exit 1; }
[[ -f "$program/flmres.dat" && -f "$program/res/Other/Player.swf" ]] || { echo "build player_files first" >&2; exit 1; }

mkdir -p bench/out
work="$(mktemp -d "$PWD/bench/out/package-XXXXXX")"
trap 'rm -rf "$work"' EXIT

echo "making ~1 GB of media in $work ..."
files=()
pages=""
for i in $(seq 1 200); do
  f="$work/photo$i.jpg"
  head -c $((3 << 20)) /dev/urandom >"$f"
  files+=("$f")
  pages+="<TBookPage><Photo ModifiedFileName=\"$f\"/></TBookPage>"
done
for i in 1 2 3 4; do
  f="$work/movie$i.swf"
  head -c $((100 << 20)) /dev/urandom >"$f"
  files+=("$f")
  pages+="<TBookPage><Photo FileType=\"swf\" SrcFileName=\"$f\"/></TBookPage>"
done
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Project><BookPages>%s</BookPages></Project>\n' "$pages" >"$work/book.lwr"
total=$(cat "${files[@]}" | wc -c)
echo "media: ${#files[@]} files, $total bytes"

printf '%s\n' "${files[@]}" >"$work/list"
cat_cmd="xargs -a '$work/list' -d '\n' cat >'$work/cat.out'"
cat_sync_cmd="$cat_cmd && sync '$work/cat.out'"
pack_cmd="'$pack' '$work/book.lwr' '$work/book.swf' --player '$program/res/Other/Player.swf' --engine '$program/flmres.dat' >/dev/null"

# Interleaved rounds: the machine is shared, so each round runs every command once, in turn,
# and the figures are the median and the best round of each.
rounds=7
declare -A times
for name in lw_pack "cat + sync" cat; do times[$name]=""; done
run() { # name command
  local start end
  rm -f "$work/book.swf" "$work/cat.out" # every command writes a new file, none replaces an old one
  start=$(date +%s.%N); bash -c "$2"; end=$(date +%s.%N)
  times[$1]+="$(echo "$end - $start" | bc) "
}
run lw_pack "$pack_cmd"; run cat "$cat_cmd" # warm-up
for name in lw_pack "cat + sync" cat; do times[$name]=""; done
for r in $(seq 1 $rounds); do
  run lw_pack "$pack_cmd"
  run "cat + sync" "$cat_sync_cmd"
  run cat "$cat_cmd"
done
stats() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {printf "%.3f %.3f", a[int((NR+1)/2)], a[1]}'; }
read -r pack_median pack_best <<<"$(echo "${times[lw_pack]}" | stats)"
printf '%-12s %10s %10s %14s\n' command "median s" "best s" "median ratio"
for name in lw_pack "cat + sync" cat; do
  read -r median best <<<"$(echo "${times[$name]}" | stats)"
  printf '%-12s %10s %10s %14s\n' "$name" "$median" "$best" "$(echo "scale=2; $pack_median / $median" | bc)"
done
echo "(median ratio: lw_pack's median over this command's; $rounds rounds; $((total / 1048576)) MiB of media)"

echo
echo "peak memory (maximum resident set, KiB):"
for name in lw_pack cat; do
  if [[ $name == lw_pack ]]; then cmd="$pack_cmd"; else cmd="$cat_cmd"; fi
  /usr/bin/time -f "  $name: %M KiB" bash -c "$cmd" 2>&1 >/dev/null | tail -1
done
"$pack" --info "$work/book.swf"
