#!/usr/bin/env bash
# The two Debian packages as Debian's tools judge them: lintian with every
# tag shown (-EvIL +pedantic) says nothing, the .desktop file validates, the
# control fields are complete, kestrum-cli is linked dynamically with its
# Depends from its libraries and Debian's hardening, loads the picture
# libraries only when a picture needs them, and dpkg installs both side by side into a
# scratch root (no file in both) and removes them again.
#   deb_test.sh SOURCE_DIR VERSION WORK_DIR
set -euo pipefail
source_dir=$1 version=$2 work=$3
packages=$source_dir/build/packages
fail() { echo "deb test: $*" >&2; exit 1; }

cli=$packages/kestrum-cli_${version}_$(dpkg --print-architecture).deb
app=$packages/kestrum_${version}_all.deb
for deb in "$cli" "$app"; do [ -f "$deb" ] || fail "no $deb; run scripts/package first"; done
rm -rf "$work"
mkdir -p "$work"

# lintian prints one line per tag; "running with root privileges" is its note
# about the user, not about the packages.
lintian -EvIL +pedantic "$cli" "$app" >"$work/lintian.out" 2>&1 || true
grep -v '^running with root privileges is not recommended!$' "$work/lintian.out" >"$work/tags" || true
if [ -s "$work/tags" ]; then cat "$work/tags" >&2; fail "lintian has the findings above"; fi
echo "deb test: lintian -EvIL +pedantic: no tags for either package"

field() { dpkg-deb -f "$1" "$2"; }
for deb in "$cli" "$app"; do
  [ "$(field "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
  field "$deb" Maintainer | grep -Eq '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "$deb: Maintainer has no name and address"
  field "$deb" Homepage | grep -q '^https://' || fail "$deb has no Homepage"
done
depends=$(field "$cli" Depends)
for lib in libc6 zlib1g libpng16-16 libjpeg62-turbo libgif7 libdeflate0; do
  grep -q "\b$lib (>= " <<<"$depends" || fail "kestrum-cli's Depends lacks $lib: $depends"
done
[ "$(field "$app" Depends)" = "wine, wine32, fonts-wine, x11-utils" ] || fail "kestrum's Depends: $(field "$app" Depends)"
[ "$(field "$app" Recommends)" = zenity ] || fail "kestrum's Recommends: $(field "$app" Recommends)"
[ "$(field "$app" Architecture)" = all ] || fail "kestrum is not Architecture: all"

for pair in "$cli:kestrum-cli" "$app:kestrum"; do
  deb=${pair%%:*} name=${pair##*:} root=$work/x-$name
  dpkg-deb -x "$deb" "$root"
  for f in copyright changelog.gz; do
    [ -f "$root/usr/share/doc/$name/$f" ] || fail "$name has no /usr/share/doc/$name/$f"
  done
  cmp -s "$root/usr/share/doc/$name/copyright" "$source_dir/packaging/copyright" ||
    fail "$name's copyright is not packaging/copyright"
done
bin=$work/x-kestrum-cli/usr/bin/kestrum-cli
readelf -d "$bin" | grep -q '(NEEDED).*libc\.so' || fail "kestrum-cli is not linked dynamically"
readelf -S "$bin" | grep -Eq ' \.comment( |$)' && fail "kestrum-cli has a .comment section"
# Debian's hardening: position-independent, bound at start, relocations read-only.
readelf -h "$bin" | grep -q 'Type:.*DYN' || fail "kestrum-cli is not position-independent"
readelf -d "$bin" | grep -q 'FLAGS_1.*NOW.*PIE' || fail "kestrum-cli is not bound at start (BIND_NOW)"
readelf -lW "$bin" | grep -q 'GNU_RELRO' || fail "kestrum-cli has no read-only relocations (RELRO)"
# The picture libraries, zlib and libdeflate are loaded by the first command
# that calls them, and the C++ library is linked in: none of them is mapped
# at start.
needed=$(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
for lib in libpng libjpeg libgif libz libdeflate libstdc++ libgcc_s; do
  grep -q "\b$lib" <<<"$needed" && fail "kestrum-cli loads $lib at start: $needed"
done
# Each is found when a picture needs it; one that cannot be loaded is named.
convert -size 64x48 gradient:red-blue "$work/p.png"
convert "$work/p.png" "$work/p.jpg"
convert "$work/p.png" "$work/p.gif"
for picture in p.png p.jpg p.gif; do
  "$bin" image --fit cover "$work/$picture" "$work/$picture.tbl" ||
    fail "the packaged kestrum-cli did not convert $picture"
  [ "$(stat -c %s "$work/$picture.tbl")" = 245760 ] || fail "$picture.tbl is not a BMP Table"
done
# info's CRC-32 (libdeflate's, loaded at its first call) is the one zlib computes.
crc=$("$bin" info "$work/p.png.tbl" | sed -n 's/^CRC-32: //p')
expected=$(/usr/bin/python3 -c 'import sys, zlib; print("0x%08X" % zlib.crc32(open(sys.argv[1], "rb").read()))' \
  "$work/p.png.tbl")
[ "$crc" = "$expected" ] || fail "the packaged kestrum-cli's info gave the CRC-32 \"$crc\", not $expected"
mkdir -p "$work/broken"
echo "not a library" >"$work/broken/libgif.so.7"
status=0
LD_LIBRARY_PATH=$work/broken "$bin" image --fit cover "$work/p.gif" "$work/broken.tbl" \
  2>"$work/broken.err" || status=$?
[ "$status" = 1 ] && grep -q '^kestrum-cli: error: cannot use DGif.* of libgif\.so\.7: ' "$work/broken.err" ||
  fail "a libgif that cannot be loaded gave status $status and: $(cat "$work/broken.err")"
[ ! -e "$work/broken.tbl" ] || fail "a failed load left $work/broken.tbl"
echo "not a library" >"$work/broken/libdeflate.so.0"
status=0
LD_LIBRARY_PATH=$work/broken "$bin" info "$work/p.png.tbl" >/dev/null 2>"$work/broken.err" || status=$?
[ "$status" = 1 ] &&
  grep -q '^kestrum-cli: error: cannot use libdeflate_crc32 of libdeflate\.so\.0: ' "$work/broken.err" ||
  fail "a libdeflate that cannot be loaded gave status $status and: $(cat "$work/broken.err")"
desktop=$work/x-kestrum/usr/share/applications/kestrum.desktop
desktop-file-validate "$desktop" >"$work/desktop.out" 2>&1 || { cat "$work/desktop.out" >&2; fail "desktop-file-validate failed"; }
[ -s "$work/desktop.out" ] && { cat "$work/desktop.out" >&2; fail "desktop-file-validate has remarks"; }
for size in 16 22 24 32 48 64 128 256; do
  png=$work/x-kestrum/usr/share/icons/hicolor/${size}x$size/apps/kestrum.png
  file "$png" | grep -q "PNG image data, $size x $size" || fail "no ${size}px icon: $(file "$png")"
done
echo "deb test: control fields, docs, dynamic hardened kestrum-cli with its libraries loaded on demand, .desktop and icons are in order"

# Both into one scratch dpkg database: dpkg refuses a file that another
# installed package owns.
r=$work/dpkg-root
mkdir -p "$r/var/lib/dpkg/info" "$r/var/lib/dpkg/updates"
: >"$r/var/lib/dpkg/status"
: >"$r/var/lib/dpkg/available"
dpkg_r() { dpkg --root="$r" --log=/dev/null --force-depends --force-not-root --force-script-chrootless "$@"; }
dpkg_r -i "$cli" "$app" >"$work/dpkg.out" 2>&1 || { cat "$work/dpkg.out" >&2; fail "dpkg did not install both packages side by side"; }
[ -x "$r/usr/bin/kestrum-cli" ] && [ -x "$r/usr/bin/kestrum" ] && [ -f "$r/usr/lib/kestrum/Kestrum.exe" ] ||
  fail "dpkg installed not every program"
dpkg_r -r kestrum kestrum-cli >"$work/dpkg.out" 2>&1 || { cat "$work/dpkg.out" >&2; fail "dpkg did not remove them"; }
left=$(cd "$r" && find . -path ./var -prune -o -type f -print)
[ -z "$left" ] || fail "files left after removal: $left"
echo "deb test: dpkg installs kestrum-cli and kestrum side by side and removes both"
