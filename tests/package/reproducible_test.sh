#!/usr/bin/env bash
# scripts/package run again gives the same bytes: after the sources of both
# programs are touched (so both are compiled and linked anew, and the man
# page is written anew) and a second has passed, a second run into another
# folder gives .deb, .msi and .zip files identical to those in build/packages.
#   reproducible_test.sh SOURCE_DIR VERSION WORK_DIR
set -euo pipefail
source_dir=$1 version=$2 work=$3
packages=$source_dir/build/packages
fail() { echo "reproducible test: $*" >&2; exit 1; }
names=("kestrum-cli_${version}_$(dpkg --print-architecture).deb" "kestrum_${version}_all.deb"
  "kestrum-$version.msi" "kestrum-$version-win32.zip")
for n in "${names[@]}"; do [ -f "$packages/$n" ] || fail "no $packages/$n; run scripts/package first"; done

rm -rf "$work"
mkdir -p "$work"
sleep 1
touch "$source_dir/cli/main.cpp" "$source_dir/app/main.cpp"
"$source_dir/scripts/package" "$work/again" >"$work/package.out" 2>&1 ||
  { cat "$work/package.out" >&2; fail "the second scripts/package failed"; }
grep -q 'Linking CXX executable kestrum-cli$' "$work/package.out" || fail "the second run did not link kestrum-cli anew"
grep -q 'Linking CXX executable Kestrum.exe$' "$work/package.out" || fail "the second run did not link Kestrum.exe anew"
for n in "${names[@]}"; do
  cmp "$packages/$n" "$work/again/$n" || fail "$n differs between two runs"
  echo "reproducible test: $n: the same $(stat -c %s "$packages/$n") bytes twice"
done
