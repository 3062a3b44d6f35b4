#!/usr/bin/env bash
# The packages that scripts/package made, installed as a user would: the .deb
# unpacked into a scratch root (dpkg -x), its kestrum-cli run from there for
# --version and one conversion, its man page, completion and docs in place;
# the zip unpacked (the programs and texts at its top, the CMake package in
# cmake/), its kestrum-cli.exe asked for its version and its
# Kestrum.exe started under Wine until its main dialog shows, then closed.
#   install_test.sh SOURCE_DIR VERSION WORK_DIR DRIVER_EXE
set -euo pipefail
source_dir=$1 version=$2 work=$3 driver=$4
packages=$source_dir/build/packages

fail() { echo "install test: $*" >&2; exit 1; }
deb=$packages/kestrum-cli_${version}_$(dpkg --print-architecture).deb
zip=$packages/kestrum-${version}-win32.zip
[ -f "$deb" ] || fail "no $deb; run scripts/package first"
[ -f "$zip" ] || fail "no $zip; run scripts/package first"
[ -f "$driver" ] || fail "no $driver, which waits for the dialog; build the win32 preset first"

rm -rf "$work"
mkdir -p "$work/root" "$work/files"

# --- the .deb ------------------------------------------------------------
[ "$(dpkg-deb -f "$deb" Package)" = kestrum-cli ] || fail "the .deb is not named kestrum-cli"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb's version is not $version"
dpkg -x "$deb" "$work/root"
cli=$work/root/usr/bin/kestrum-cli
for f in usr/bin/kestrum-cli usr/share/man/man1/kestrum-cli.1.gz \
         usr/share/bash-completion/completions/kestrum-cli \
         usr/share/zsh/vendor-completions/_kestrum-cli \
         usr/share/doc/kestrum-cli/README.md.gz usr/share/doc/kestrum-cli/copyright; do
  [ -f "$work/root/$f" ] || fail "the .deb holds no $f"
done
file "$cli" | grep -q ', stripped' || fail "the installed kestrum-cli is not stripped"
zcat "$work/root/usr/share/man/man1/kestrum-cli.1.gz" | grep -q '^\.SH NAME' ||
  fail "the man page has no NAME section"
zcat "$work/root/usr/share/man/man1/kestrum-cli.1.gz" | grep -q '^\.SS image' ||
  fail "the man page does not hold the image command's help"
bash -n "$work/root/usr/share/bash-completion/completions/kestrum-cli" ||
  fail "the bash completion does not parse"

got=$("$cli" --version | head -n 1)
[ "$got" = "kestrum-cli (Kestrum) $version" ] || fail "installed kestrum-cli --version said '$got'"
# One conversion: a bitmap made by the installed program itself, converted back.
"$cli" table0 "$work/files/sine.bin"
[ "$(stat -c %s "$work/files/sine.bin")" = 4096 ] || fail "table0 did not write 4096 bytes"
head -c 245760 /dev/urandom >"$work/files/random.tbl"
"$cli" preview "$work/files/random.tbl" "$work/files/random.png"
"$cli" image "$work/files/random.png" "$work/files/back.tbl"
cmp -s "$work/files/random.tbl" "$work/files/back.tbl" ||
  fail "preview then image did not give the BMP Table file back"
echo "install test: .deb unpacked, kestrum-cli $version converts"

# --- the zip ---------------------------------------------------------------
listing=$(cd "$work" && cmake -E tar tf "$zip" | sort | tr '\n' ' ')
[ "$listing" = "Kestrum.exe LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt cmake/KestrumConfig.cmake cmake/KestrumConfigVersion.cmake kestrum-cli.exe " ] ||
  fail "the zip holds '$listing', not the five files at its top and the CMake package in cmake/"
mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
for text in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  if grep -qv $'\r$' "$work/zip/$text"; then fail "$text has a line without CR LF"; fi
done
grep -q 'scripts/\|build/' "$work/zip/README.txt" && fail "README.txt speaks of the source tree"
head -1 "$work/zip/README.txt" | grep -q "^Kestrum $version"$'\r$' || fail "README.txt does not start with Kestrum $version"
for exe in Kestrum.exe kestrum-cli.exe; do
  file "$work/zip/$exe" | grep -q 'PE32 executable' || fail "$exe is not a PE32 executable"
  file "$work/zip/$exe" | grep -q 'stripped' || fail "$exe is not stripped"
done

# A Wine session of our own: its prefix and virtual display end with the test.
. "$source_dir/scripts/lib/wine-session.sh"
trap wine_session_end EXIT
wine_session_begin "$work/wineprefix" fresh
got=$(wine "$work/zip/kestrum-cli.exe" --version </dev/null 2>/dev/null | tr -d '\r' | head -n 1)
[ "$got" = "kestrum-cli (Kestrum) $version" ] || fail "kestrum-cli.exe --version said '$got'"

wine "$work/zip/Kestrum.exe" </dev/null >/dev/null 2>&1 &
kestrum=$!
# The driver writes to a file: Wine's helper processes may hold a pipe open.
if ! wine "$driver" wait-dialog 120 >"$work/driver.out" 2>&1 </dev/null; then
  cat "$work/driver.out" >&2
  fail "Kestrum.exe from the zip showed no main dialog within 120 s"
fi
if ! wine "$driver" close 60 >"$work/driver.out" 2>&1 </dev/null; then
  cat "$work/driver.out" >&2
  fail "Kestrum.exe from the zip did not close its dialog within 60 s"
fi
# Its process ends once the dialog has closed; wait for that, with a deadline.
for _ in $(seq 600); do kill -0 "$kestrum" 2>/dev/null || break; sleep 0.1; done
kill -0 "$kestrum" 2>/dev/null && fail "Kestrum.exe was still running 60 s after its dialog closed"
echo "install test: zip unpacked, Kestrum.exe $version opened its dialog and closed"
