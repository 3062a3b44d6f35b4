#!/usr/bin/env bash
# scripts/lib/win32-libs.sh, the Windows build's picture libraries and
# libdeflate: a build keyed by the installed versions is found and not
# redone; an archive gone, another version of one library, a package not
# installed and an archive that cannot be reached each stop it with the
# cause, and nothing is taken from elsewhere. dpkg-query and apt-get are
# stand-ins on PATH here (the versions from a file, apt-get failing as
# without network): no download, no build.
#   win32_libs_test.sh SCRIPT WORK_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: win32_libs_test.sh SCRIPT WORK_DIR" >&2; exit 2; }
script=$1 work=$2
fail() { echo "win32 libs test: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'STAND_IN'
#!/usr/bin/env bash
line=$(grep "^${*: -1} " "$KESTRUM_TEST_VERSIONS") || exit 1
set -- $line
echo "ii  $2 $3"
STAND_IN
cat >"$work/bin/apt-get" <<'STAND_IN'
#!/usr/bin/env bash
echo "apt-get $*" >>"$KESTRUM_TEST_APT_LOG"
echo "E: the archive cannot be reached" >&2
exit 100
STAND_IN
chmod +x "$work/bin/dpkg-query" "$work/bin/apt-get"
export PATH="$work/bin:$PATH" KESTRUM_TEST_VERSIONS=$work/versions KESTRUM_TEST_APT_LOG=$work/apt.log
versions() {
  cat >"$work/versions" <<LIST
zlib1g-dev zlib 1:1.2.13.dfsg-1
libpng-dev libpng1.6 $1
libjpeg62-turbo-dev libjpeg-turbo 1:2.1.5-2
libgif-dev giflib 5.2.1-2.5
libwebp-dev libwebp 1.2.4-0.2
libdeflate-dev libdeflate 1.14-1
LIST
}
# A folder as a finished build leaves it: the stamp of these versions and the archives.
built() {
  rm -rf "$work/libs"
  mkdir -p "$work/libs/i686-w64-mingw32/lib"
  "$script" --key >"$work/libs/stamp"
  for a in libz libpng16 libjpeg libgif libwebp libwebpdemux libdeflate; do
    : >"$work/libs/i686-w64-mingw32/lib/$a.a"
  done
}
# expect NAME STATUS TEXT APT: the script on $work/libs exits with STATUS,
# says TEXT on stderr (nothing when empty), and calls apt-get or not (yes/no).
expect() {
  local name=$1 status=$2 text=$3 apt=$4 got=0
  rm -f "$work/apt.log"
  "$script" "$work/libs" >"$work/out" 2>"$work/err" || got=$?
  [ "$got" = "$status" ] || fail "$name: exit status $got, not $status: $(cat "$work/err")"
  if [ -z "$text" ]; then
    [ ! -s "$work/err" ] && [ ! -s "$work/out" ] || fail "$name: said $(cat "$work/out" "$work/err")"
  else
    grep -qF "$text" "$work/err" || fail "$name: does not say \"$text\": $(cat "$work/err")"
  fi
  if [ "$apt" = yes ]; then [ -s "$work/apt.log" ] || fail "$name: apt-get was not called"; fi
  if [ "$apt" = no ]; then [ ! -e "$work/apt.log" ] || fail "$name: apt-get was called: $(cat "$work/apt.log")"; fi
  echo "win32 libs test: $name: exit $got${text:+, \"$text\"}"
}

versions 1.6.39-2
built
expect "built already" 0 "" no
rm "$work/libs/i686-w64-mingw32/lib/libjpeg.a"
expect "an archive gone" 1 "apt-get update of Debian's source lists failed" yes
built
versions 1.6.39-2+deb12u9
expect "another libpng" 1 "apt-get update of Debian's source lists failed" yes
[ ! -e "$work/libs/stamp" ] || fail "another libpng: the old stamp is left, as if built"
versions 1.6.39-2
grep -v '^libwebp-dev ' "$work/versions" >"$work/versions.new" && mv "$work/versions.new" "$work/versions"
built 2>/dev/null || true
expect "libwebp-dev not installed" 1 "libwebp-dev is not installed" no
