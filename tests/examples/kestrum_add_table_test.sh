#!/usr/bin/env bash
# kestrum_add_table from this build's CMake package, in small projects:
# each misuse stops the configure step with its reason; ONTO, HELP1 and
# OPTIONS reach kestrum-cli (the table equals the one it writes by hand, and
# a change of the ONTO file rewrites it).
#   kestrum_add_table_test.sh PACKAGE_DIR KESTRUM_CLI WORK_DIR
set -euo pipefail
package_dir=$1 cli=$2 work=$3
fail() { echo "kestrum_add_table test: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

project() { # $1: folder, $2: the calls after find_package
  mkdir -p "$1"
  printf 'cmake_minimum_required(VERSION 3.20)\nproject(p NONE)\nfind_package(Kestrum 1.0 REQUIRED)\n%s\nadd_custom_target(t ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/out.bin)\n' \
    "$2" >"$1/CMakeLists.txt"
}

refusals=(
  "kestrum_add_table(KIND table0)|OUTPUT is missing"
  "kestrum_add_table(OUTPUT out.bin KIND table2)|KIND is 'table2'"
  "kestrum_add_table(OUTPUT out.bin KIND image)|needs INPUT"
  "kestrum_add_table(OUTPUT out.bin KIND table0 INPUT a.png)|takes no INPUT"
  "kestrum_add_table(OUTPUT out.bin KIND bmp INPUT a.bmp HELP0 h.txt)|HELP0 and HELP1 are for KIND table1"
  "kestrum_add_table(OUTPUT out.bin KIND bmp INPUT a.bmp ONTO t.bin)|ONTO is for KIND table0 and table1"
  "kestrum_add_table(OUTPUT out.bin KIND table0 FROM x)|unknown arguments: FROM;x"
)
i=0
for case in "${refusals[@]}"; do
  call=${case%%|*} reason=${case#*|}
  i=$((i + 1))
  project "$work/refused$i" "$call"
  if cmake -S "$work/refused$i" -B "$work/refused$i/build" -DKestrum_DIR="$package_dir" \
    >"$work/refused$i.out" 2>&1; then
    fail "$call was accepted"
  fi
  grep -qF "$reason" "$work/refused$i.out" || { cat "$work/refused$i.out" >&2; fail "$call: no '$reason'"; }
done
echo "kestrum_add_table test: $i misuses refused, each with its reason"

p=$work/onto
project "$p" 'kestrum_add_table(OUTPUT out.bin KIND table1 ONTO base.bin HELP1 help1.txt OPTIONS --format ihex --address 0x100)'
"$cli" table0 "$p/base.bin"
printf 'the second text\r\n' >"$p/help1.txt"
sed -i 's/out\.bin/out.hex/g' "$p/CMakeLists.txt"
cmake -S "$p" -B "$p/build" -G Ninja -DKestrum_DIR="$package_dir" >"$work/onto.out" 2>&1 &&
  cmake --build "$p/build" >>"$work/onto.out" 2>&1 || { cat "$work/onto.out" >&2; fail "the ONTO project failed"; }
"$cli" table1 "$work/expected.hex" --onto "$p/base.bin" --help1 "$p/help1.txt" --format ihex --address 0x100
cmp "$p/build/out.hex" "$work/expected.hex" || fail "ONTO, HELP1 and OPTIONS did not reach kestrum-cli as given"
"$cli" table1 "$p/base.bin" --onto "$p/base.bin" --help0 "$p/help1.txt"
cmake --build "$p/build" >>"$work/onto.out" 2>&1
"$cli" table1 "$work/expected.hex" --onto "$p/base.bin" --help1 "$p/help1.txt" --format ihex --address 0x100
cmp "$p/build/out.hex" "$work/expected.hex" || fail "a changed ONTO file did not rewrite the table"
echo "kestrum_add_table test: ONTO, HELP1 and OPTIONS reach kestrum-cli; the ONTO file is a dependency"
