#!/usr/bin/env bash
# The CMake package as a project that builds tables meets it:
#  - from the kestrum-cli .deb, unpacked into a scratch root: find_package
#    finds it there (and refuses a version 2 request), a small C project is
#    configured and built with Ninja against it, and the header and the BMP
#    Table its kestrum_add_table steps write, and the bytes its program
#    prints, equal what kestrum-cli writes by hand; touching a help text
#    whose bytes stay the same reruns kestrum-cli and nothing after it;
#  - from the Windows zip, unpacked: find_package finds cmake/ below the
#    folder (as on Windows, where the folder is on PATH), Kestrum::cli is the
#    zip's kestrum-cli.exe, and that program, run under Wine, writes the
#    same table. (No CMake for Windows is at hand to build there.)
#  - the README's Make rule, run by GNU make with the .deb's kestrum-cli.
#   cmake_package_test.sh SOURCE_DIR VERSION WORK_DIR
set -euo pipefail
source_dir=$1 version=$2 work=$3
packages=$source_dir/build/packages
fail() { echo "cmake package test: $*" >&2; exit 1; }

deb=$packages/kestrum-cli_${version}_$(dpkg --print-architecture).deb
zip=$packages/kestrum-$version-win32.zip
for f in "$deb" "$zip"; do [ -f "$f" ] || fail "no $f; run scripts/package first"; done
rm -rf "$work"
mkdir -p "$work"

# --- the project --------------------------------------------------------------
project=$work/project
mkdir -p "$project"
cat >"$project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(uses_kestrum C)
find_package(Kestrum 1.0 REQUIRED)
kestrum_add_table(OUTPUT tables/help_table.h KIND table1 HELP0 help0.txt HELP1 help1.txt
                  FORMAT c NAME help_table)
kestrum_add_table(OUTPUT logo.tbl KIND bmp INPUT logo.bmp OPTIONS --strict)
add_executable(dump dump.c ${CMAKE_CURRENT_BINARY_DIR}/tables/help_table.h)
target_include_directories(dump PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/tables)
add_custom_target(logo ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/logo.tbl)
get_target_property(cli Kestrum::cli IMPORTED_LOCATION)
file(WRITE ${CMAKE_BINARY_DIR}/found.txt "${Kestrum_DIR}\n${Kestrum_VERSION}\n${cli}\n")
EOF
cat >"$project/dump.c" <<'EOF'
#include <stdio.h>

#include "help_table.h"

/* Writes the table the header defines to the file named by argv[1]. */
int main(int argc, char** argv) {
  FILE* out = argc == 2 ? fopen(argv[1], "wb") : NULL;
  if (out == NULL) return 2;
  if (fwrite(help_table, 1, sizeof help_table, out) != sizeof help_table) return 1;
  return fclose(out) == 0 ? 0 : 1;
}
EOF
printf 'first program\r\n' >"$project/help0.txt"
printf 'second program\r\n' >"$project/help1.txt"

# --- from the .deb -------------------------------------------------------------
root=$work/deb-root
dpkg-deb -x "$deb" "$root"
cli=$root/usr/bin/kestrum-cli
[ -f "$root/usr/share/cmake/Kestrum/KestrumConfig.cmake" ] ||
  fail "the .deb has no /usr/share/cmake/Kestrum/KestrumConfig.cmake"
head -c 245760 /dev/urandom >"$work/noise.tbl"
"$cli" preview "$work/noise.tbl" "$project/logo.bmp"
"$cli" table1 "$work/help.h" --format c --name help_table \
  --help0 "$project/help0.txt" --help1 "$project/help1.txt"
"$cli" table1 "$work/help.bin" --help0 "$project/help0.txt" --help1 "$project/help1.txt"

build=$work/deb-build
cmake -S "$project" -B "$build" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >"$work/configure.out" 2>&1 ||
  { cat "$work/configure.out" >&2; fail "the project does not configure against the .deb's package"; }
{ read -r dir; read -r found_version; read -r location; } <"$build/found.txt"
[ "$dir" = "$root/usr/share/cmake/Kestrum" ] || fail "find_package found $dir"
[ "$found_version" = "$version" ] || fail "find_package found version $found_version"
[ "$location" = "$cli" ] || fail "Kestrum::cli is $location, not $cli"
cmake --build "$build" >"$work/build.out" 2>&1 || { cat "$work/build.out" >&2; fail "the project does not build"; }
cmp "$build/tables/help_table.h" "$work/help.h" || fail "kestrum_add_table's header differs from kestrum-cli's"
cmp "$build/logo.tbl" "$work/noise.tbl" || fail "kestrum_add_table's BMP Table differs from the one it was drawn from"
"$build/dump" "$work/dumped.bin" || fail "the program built with the header failed"
cmp "$work/dumped.bin" "$work/help.bin" || fail "the header's array differs from table1's bin output"
echo "cmake package test: .deb: found in $dir, version $found_version; the project's tables and program are right"

# The same bytes after a touch: kestrum-cli runs again, the compile and link do not.
sleep 1.1
touch "$project/help0.txt"
ninja -C "$build" -v >"$work/touched.out" 2>&1 || { cat "$work/touched.out" >&2; fail "the build after touch failed"; }
ran=$(grep -c '^\[[0-9]*/[0-9]*\]' "$work/touched.out" || true)
grep -q "kestrum-cli table1" "$work/touched.out" || { cat "$work/touched.out" >&2; fail "kestrum-cli did not run after the touch"; }
[ "$ran" = 1 ] || { cat "$work/touched.out" >&2; fail "$ran steps ran after the touch, not kestrum-cli alone"; }
ninja -C "$build" >"$work/again.out" 2>&1
grep -q 'no work to do' "$work/again.out" || { cat "$work/again.out" >&2; fail "a third build still had work"; }
printf 'third program\r\n' >"$project/help0.txt"
ninja -C "$build" -v >"$work/changed.out" 2>&1
grep -Eq -- '-o [^ ]*dump( |$)' "$work/changed.out" || { cat "$work/changed.out" >&2; fail "a changed help text did not relink"; }
echo "cmake package test: .deb: a touched help text reran kestrum-cli alone; a changed one rebuilt the program"

# The README's Make rule, with a program that depends on its header.
mk=$work/make
mkdir -p "$mk"
sed -n '/^```make$/,/^```$/p' "$source_dir/README.md" | sed '1d;$d' >"$mk/Makefile"
grep -q 'table1' "$mk/Makefile" || fail "README.md shows no Make rule"
printf 'app: help_table.h\n\techo linked >>app\n' >>"$mk/Makefile"
printf 'Program 0: move the arm\r\n' >"$mk/program0.txt"
printf 'Program 1: home\r\n' >"$mk/program1.txt"
make -C "$mk" -s KESTRUM_CLI="$cli" app >/dev/null || fail "the README's Make rule failed"
"$cli" table1 "$work/make-expected.h" --format c --name help_table \
  --help0 "$mk/program0.txt" --help1 "$mk/program1.txt"
cmp "$mk/help_table.h" "$work/make-expected.h" || fail "the README's Make rule wrote another header"
sleep 1.1
touch "$mk/program1.txt"
make -C "$mk" -s KESTRUM_CLI="$cli" app >/dev/null || fail "make after the touch failed"
[ "$(wc -l <"$mk/app")" = 1 ] || fail "a touched help text remade what depends on the header"
printf 'Program 1: changed\r\n' >"$mk/program1.txt"
make -C "$mk" -s KESTRUM_CLI="$cli" app >/dev/null || fail "make after a change failed"
[ "$(wc -l <"$mk/app")" = 2 ] || fail "a changed help text did not remake what depends on the header"
echo "cmake package test: the README's Make rule: a touch remakes nothing after the header, a change does"

# A version the package is not.
mkdir -p "$work/v2"
printf 'cmake_minimum_required(VERSION 3.20)\nproject(v2 NONE)\nfind_package(Kestrum 2 REQUIRED)\n' \
  >"$work/v2/CMakeLists.txt"
if cmake -S "$work/v2" -B "$work/v2/build" -DCMAKE_PREFIX_PATH="$root/usr" >"$work/v2.out" 2>&1; then
  fail "find_package(Kestrum 2) accepted version $version"
fi
grep -q "$version" "$work/v2.out" || { cat "$work/v2.out" >&2; fail "the refusal of version 2 does not name $version"; }

# --- from the zip ----------------------------------------------------------------
unpacked=$work/zip
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
mkdir -p "$work/zip-project"
cat >"$work/zip-project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(uses_kestrum_on_windows C)
find_package(Kestrum 1.0 REQUIRED)
get_target_property(cli Kestrum::cli IMPORTED_LOCATION)
file(WRITE ${CMAKE_BINARY_DIR}/found.txt "${Kestrum_DIR}\n${Kestrum_VERSION}\n${cli}\n")
EOF
cmake -S "$work/zip-project" -B "$work/zip-build" -DCMAKE_PREFIX_PATH="$unpacked" >"$work/zip.out" 2>&1 ||
  { cat "$work/zip.out" >&2; fail "find_package does not find the zip's package"; }
{ read -r dir; read -r found_version; read -r location; } <"$work/zip-build/found.txt"
[ "$dir" = "$unpacked/cmake" ] || fail "find_package found $dir in the zip"
[ "$found_version" = "$version" ] || fail "the zip's package is version $found_version"
[ "$location" = "$unpacked/kestrum-cli.exe" ] || fail "the zip's Kestrum::cli is $location"

. "$source_dir/scripts/lib/wine-session.sh"
trap wine_session_end EXIT
wine_session_begin "$work/wineprefix" fresh
wine "$location" table1 "$(winepath -w "$work/zip-help.h")" --format c --name help_table \
  --help0 "$(winepath -w "$project/help0.txt")" --help1 "$(winepath -w "$project/help1.txt")" \
  </dev/null >"$work/wine.out" 2>&1 || { cat "$work/wine.out" >&2; fail "the zip's kestrum-cli.exe failed"; }
"$cli" table1 "$work/help.h" --format c --name help_table \
  --help0 "$project/help0.txt" --help1 "$project/help1.txt"
cmp "$work/zip-help.h" "$work/help.h" || fail "the zip's kestrum-cli.exe wrote another header"
echo "cmake package test: zip: found in cmake/, version $found_version; its kestrum-cli.exe writes the same header under Wine"
