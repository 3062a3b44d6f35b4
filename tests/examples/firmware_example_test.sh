#!/usr/bin/env bash
# examples/firmware built as its README says, against this build's CMake
# package, and its tables checked from outside:
#  - the ELF's bytes of Table 1 (at its symbol) and of the logo (the section
#    .logo, at 0x08040000) equal kestrum-cli's bin output for the same inputs;
#  - objcopy's Intel HEX of the ELF equals, as memory, srec_cat's merge of
#    the firmware's code with kestrum-cli's own ihex of the logo; the build's
#    S-records hold the same memory;
#  - compare --at, info --at and table1 --onto --at find both tables in the
#    build's firmware.hex, firmware.srec and firmware.elf (and compare finds
#    the logo in the ELF by its section's name);
#  - after a touch of a help text whose bytes stay the same, ninja reruns the
#    kestrum-cli step and nothing else, and then has nothing to do; a changed
#    help text rebuilds and relinks.
#   firmware_example_test.sh SOURCE_DIR PACKAGE_DIR KESTRUM_CLI WORK_DIR
set -euo pipefail
source_dir=$1 package_dir=$2 cli=$3 work=$4
example=$source_dir/examples/firmware
fail() { echo "firmware example test: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

# A copy of the example, so that its help texts can be touched and changed.
src=$work/src
cp -r "$example" "$src"
build=$work/build
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/arm-none-eabi.cmake" \
  -DKestrum_DIR="$package_dir" >"$work/configure.out" 2>&1 ||
  { cat "$work/configure.out" >&2; fail "the example does not configure"; }
cmake --build "$build" >"$work/build.out" 2>&1 || { cat "$work/build.out" >&2; fail "the example does not build"; }
elf=$build/firmware.elf
[ -z "$(arm-none-eabi-nm -u "$elf")" ] || fail "the firmware needs symbols from outside: $(arm-none-eabi-nm -u "$elf")"

# --- the ELF's bytes against kestrum-cli's bin output --------------------------
"$cli" table1 "$work/help_table.bin" --help0 "$src/help0.txt" --help1 "$src/help1.txt"
"$cli" image --fit contain --background FFFFFF "$src/logo.png" "$work/logo.bin"
# The section's address, size and file offset, from readelf -S.
section() { # $1: name -> "address size offset" in hex
  arm-none-eabi-readelf -SW "$elf" | sed 's/^ *\[ *[0-9]*\] //' |
    awk -v n="$1" '$1 == n { print $3, $5, $4 }'
}
read -r logo_at logo_size _ <<<"$(section .logo)"
[ "$logo_at" = 08040000 ] || fail "the section .logo is at 0x$logo_at, not 0x08040000"
[ $((16#$logo_size)) = 245760 ] || fail "the section .logo holds $((16#$logo_size)) bytes"
arm-none-eabi-objcopy -O binary --only-section=.logo "$elf" "$work/elf-logo.bin"
cmp "$work/elf-logo.bin" "$work/logo.bin" || fail "the ELF's .logo differs from kestrum-cli image's bin output"

read -r symbol_at symbol_size _ _ <<<"$(arm-none-eabi-nm -S "$elf" | awk '$4 == "help_table"')"
[ $((16#$symbol_size)) = 4096 ] || fail "help_table is $((16#$symbol_size)) bytes"
read -r text_at _ text_offset <<<"$(section .text)"
(( 16#$symbol_at >= 16#$text_at )) || fail "help_table is not in .text"
dd if="$elf" of="$work/elf-help_table.bin" bs=1 skip=$((16#$text_offset + 16#$symbol_at - 16#$text_at)) \
  count=4096 status=none
cmp "$work/elf-help_table.bin" "$work/help_table.bin" ||
  fail "the ELF's help_table differs from kestrum-cli table1's bin output"
echo "firmware example test: the ELF's help_table (0x$symbol_at) and .logo (0x$logo_at) equal kestrum-cli's bin output"

# --- flash images -------------------------------------------------------------
arm-none-eabi-objcopy -O ihex --remove-section=.logo "$elf" "$work/code.hex"
"$cli" image --fit contain --background FFFFFF --format ihex --address 0x08040000 \
  "$src/logo.png" "$work/logo.hex"
srec_cat "$work/code.hex" -Intel "$work/logo.hex" -Intel -o "$work/merged.hex" -Intel
srec_cmp "$build/firmware.hex" -Intel "$work/merged.hex" -Intel ||
  fail "objcopy's hex of the ELF and srec_cat's merge with kestrum-cli's ihex differ"
srec_cmp "$build/firmware.srec" -Motorola "$work/merged.hex" -Intel ||
  fail "the build's S-records hold other memory than the merge"
echo "firmware example test: objcopy's hex and S-records of the ELF equal srec_cat's merge of kestrum-cli's ihex"

# --- the tables read back out of the whole image: hex, S-records, ELF ---------
printf 'Program 1: a new text.\r\n' >"$work/new-help1.txt"
"$cli" table1 "$work/expected-onto.bin" --onto "$work/help_table.bin" --help1 "$work/new-help1.txt"
crc() { grep -i 'crc-32' "$1" | sed 's/.*\(0x[0-9A-Fa-f]*\).*/\1/'; }
"$cli" info "$work/logo.bin" >"$work/info-logo.out"
"$cli" info "$work/help_table.bin" >"$work/info-help.out"
for image in "$build/firmware.hex" "$build/firmware.srec" "$elf"; do
  name=${image##*/}
  "$cli" compare "$work/logo.bin" "$image" --at 0x08040000 >"$work/compare.out" 2>&1 ||
    { cat "$work/compare.out" >&2; fail "compare --at 0x08040000 $name: the logo is not equal"; }
  "$cli" compare "$work/help_table.bin" "$image" --at "0x$symbol_at" >"$work/compare.out" 2>&1 ||
    { cat "$work/compare.out" >&2; fail "compare --at 0x$symbol_at $name: Table 1 is not equal"; }
  "$cli" info --at 0x08040000 "$image" >"$work/info.out" 2>&1 ||
    { cat "$work/info.out" >&2; fail "info --at 0x08040000 $name failed"; }
  [ -n "$(crc "$work/info.out")" ] && [ "$(crc "$work/info.out")" = "$(crc "$work/info-logo.out")" ] ||
    fail "info --at 0x08040000 $name gives CRC-32 $(crc "$work/info.out"), the logo's is $(crc "$work/info-logo.out")"
  "$cli" info --at "0x$symbol_at" "$image" >"$work/info.out" 2>&1 ||
    { cat "$work/info.out" >&2; fail "info --at 0x$symbol_at $name failed"; }
  [ "$(crc "$work/info.out")" = "$(crc "$work/info-help.out")" ] ||
    fail "info --at 0x$symbol_at $name gives CRC-32 $(crc "$work/info.out"), Table 1's is $(crc "$work/info-help.out")"
  "$cli" table1 "$work/onto.bin" --onto "$image" --at "0x$symbol_at" --help1 "$work/new-help1.txt" ||
    fail "table1 --onto $name --at 0x$symbol_at failed"
  cmp "$work/onto.bin" "$work/expected-onto.bin" || fail "table1 --onto $name --at 0x$symbol_at started from other bytes"
done
"$cli" compare "$work/logo.bin" "$elf" --at .logo >"$work/compare.out" 2>&1 ||
  { cat "$work/compare.out" >&2; fail "compare --at .logo firmware.elf: the logo is not equal"; }
echo "firmware example test: compare, info and --onto with --at find both tables in firmware.hex, firmware.srec and firmware.elf"

# --- a build that stays still -------------------------------------------------
steps() { grep -c '^\[[0-9]*/[0-9]*\]' "$1" || true; }
sleep 1.1  # a later time than the outputs', however coarse the file system's clock
touch "$src/help0.txt"
ninja -C "$build" -v -d explain >"$work/touched.out" 2>&1 ||
  { cat "$work/touched.out" >&2; fail "the build after the touch failed"; }
grep -q 'kestrum-cli.* table1 ' "$work/touched.out" ||
  { cat "$work/touched.out" >&2; fail "the kestrum-cli step did not run after the touch"; }
[ "$(steps "$work/touched.out")" = 1 ] ||
  { cat "$work/touched.out" >&2; fail "$(steps "$work/touched.out") steps ran after the touch, not kestrum-cli's alone"; }
ninja -C "$build" >"$work/again.out" 2>&1
grep -q 'no work to do' "$work/again.out" || { cat "$work/again.out" >&2; fail "the next build still had work"; }
printf 'Program 0: changed.\r\n' >"$src/help0.txt"
ninja -C "$build" -v >"$work/changed.out" 2>&1 || { cat "$work/changed.out" >&2; fail "the build after a change failed"; }
grep -q 'tables\.c' "$work/changed.out" && grep -q 'firmware\.elf' "$work/changed.out" ||
  { cat "$work/changed.out" >&2; fail "a changed help text did not recompile tables.c and relink"; }
echo "firmware example test: a touched help text reran kestrum-cli alone; a changed one rebuilt the firmware"
