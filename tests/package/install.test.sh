#!/usr/bin/env bash
# The Debian package from end to end: made with cpack, unpacked with dpkg-deb into a temporary root
# (no system install), its desktop files validated, and the installed `leafwright publish` run on
# the sample book with a read-only program folder and a private home.
#
#   bash tests/package/install.test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
root=$(mktemp -d "$build/test-tmp/package-XXXXXX")
chmod 755 "$root"
cleanup() { chmod -R u+w "$root" 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
check() { local what=$1; shift; "$@" || fail "$what"; }

echo "== the package"
(cd "$build" && cpack -G DEB -B "$root/deb" >"$root/cpack.log" 2>&1) || { cat "$root/cpack.log"; fail "cpack"; }
deb=$(ls "$root"/deb/leafwright_*.deb)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'
depends=$(dpkg-deb -f "$deb" Depends)
check "Depends names libvips and xdg-utils: $depends" grep -q 'libvips' <<<"$depends"
check "Depends names xdg-utils" grep -q 'xdg-utils' <<<"$depends"
# Only files under /usr, owned by root, none writable by others; no maintainer scripts that could
# touch a user's files when the package is removed.
listing=$(dpkg-deb -c "$deb")
check "every path is under /usr" bash -c '! grep -v " \./usr/\| \./$" <<<"$1"' _ "$listing"
check "every file is owned by root" bash -c '! awk "{print \$2}" <<<"$1" | grep -v "^root/root$"' _ "$listing"
check "nothing is writable by group or others" bash -c '! awk "{print \$1}" <<<"$1" | grep -v "^l" | grep "^.....w\|^........w"' _ "$listing"
mkdir "$root/control"
dpkg-deb -e "$deb" "$root/control"
for script in preinst postinst prerm postrm; do
  check "no $script script" test ! -e "$root/control/$script"
done

echo "== unpacked"
fs="$root/fs"
dpkg-deb -x "$deb" "$fs"
program="$fs/usr/lib/leafwright"
check "leafwright on the PATH is a relative link to the program" \
  test "$(readlink "$fs/usr/bin/leafwright")" = "../lib/leafwright/leafwright"
for file in leafwright flmres.dat installed.txt res/Other/Player.swf res/Other/html.res \
            skin/PublishSkin/Main/ico.ico web/editor/index.html; do
  check "program folder holds $file" test -e "$program/$file"
done
check "the program folder holds nothing written at run time" \
  bash -c '! ls "$1" | grep -q "^Log$\|^Temp$\|^path.cfg$\|^Templates.xml$"' _ "$program"
desktop="$fs/usr/share/applications/leafwright.desktop"
check "desktop-file-validate" desktop-file-validate "$desktop"
check "the desktop entry opens project files" grep -qx 'MimeType=application/x-leafwright-project;' "$desktop"
check "the desktop entry runs leafwright from the PATH" grep -qx 'Exec=leafwright %f' "$desktop"
check "the desktop entry is named Leafwright (Open with Leafwright)" grep -qx 'Name=Leafwright' "$desktop"
mime="$fs/usr/share/mime/packages/leafwright.xml"
check "xmllint: the file type is well-formed" xmllint --noout "$mime"
check "the file type claims *.lwr" grep -q '<glob pattern="\*.lwr"/>' "$mime"
for size in 16 22 24 32 48 64 128 256 512; do
  for icon in apps/leafwright mimetypes/application-x-leafwright-project; do
    png="$fs/usr/share/icons/hicolor/${size}x${size}/$icon.png"
    check "$icon at $size" test "$(vipsheader -f width "$png")x$(vipsheader -f height "$png")" = "${size}x${size}"
  done
done
for icon in apps/leafwright mimetypes/application-x-leafwright-project; do
  check "scalable $icon" xmllint --noout "$fs/usr/share/icons/hicolor/scalable/$icon.svg"
done
man="$fs/usr/share/man/man1/leafwright.1.gz"
check "the manual page is compressed" gzip -t "$man"
warnings=$(zcat "$man" | groff -man -Tutf8 -ww -z 2>&1 || true)
check "the manual page formats without warnings: $warnings" test -z "$warnings"

echo "== publishing with the installed program"
# The sample book, made on this machine (the project names its photos by full path).
"$build/tools/lw_sample" "$source/samples/photos" "$root/book/Sample Book.lwr" >/dev/null
chmod -R a+rX "$root/book"
cp "$root/book/Sample Book.lwr" "$root/project-before.lwr"
chmod -R a-w "$program"
before=$(find "$program" -newer "$deb" | wc -l)

# Runs the installed leafwright with a private home (and runtime folder), as the given user.
run_installed() {
  local home=$1; shift
  mkdir -p "$home/run"; chmod 700 "$home/run"
  env -i PATH="$fs/usr/bin:/usr/bin:/bin" HOME="$home" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 \
    "${as_user[@]}" leafwright "$@"
}

publish_as() {
  local who=$1 home=$2 out=$3
  mkdir -p "$home" "$out"
  [[ ${#as_user[@]} -gt 0 ]] && chown -R 65534:65534 "$home" "$out"
  run_installed "$home" publish "$root/book/Sample Book.lwr" --target html --out "$out/sample" \
    >"$root/$who.out" 2>"$root/$who.err" || { cat "$root/$who.err"; fail "publish as $who"; }
  check "$who: the package and the page are written" test -s "$out/sample.swf" -a -s "$out/sample.html"
  check "$who: standard output names them" \
    test "$(cat "$root/$who.out")" = "$(printf '%s\n%s' "$out/sample.swf" "$out/sample.html")"
  check "$who: the page plays the package" grep -q 'sample.swf' "$out/sample.html"
  check "$who: progress per page on standard error" grep -q 'process image... page 6 of 6' "$root/$who.err"
  run_installed "$home" info "$out/sample.swf" >"$root/$who.info" || fail "$who: info"
  check "$who: info reads the package" grep -q "\"length\":$(stat -c %s "$out/sample.swf")," "$root/$who.info"
  local log="$home/.local/share/leafwright/Log/publish1.txt"
  check "$who: the log is in the user's data folder" grep -q '\[host\]:Export Success.' "$log"
  echo "published the sample book as $who: $(stat -c %s "$out/sample.swf") bytes"
}

as_user=()
publish_as "$(id -un)" "$root/home" "$root/out"
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  # The superuser could write the program folder anyway: publish once more as an ordinary user.
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  publish_as nobody "$root/home-nobody" "$root/out-nobody"
fi
check "the program folder is unchanged" test "$(find "$program" -newer "$deb" | wc -l)" = "$before"
check "the project file is unchanged" cmp -s "$root/book/Sample Book.lwr" "$root/project-before.lwr"
echo "package test passed"
