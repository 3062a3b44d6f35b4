#!/usr/bin/env bash
# kestrum-cli (Linux) and kestrum-cli.exe (under Wine) write the same bytes
# from the same pictures: every picture of the picture tests (written by
# picture_corpus.exe), the wallpapers of the real-photo test, under every
# --fit, with --keep-orientation and --background, in batches and alone; and
# they refuse the same damaged files (cut or with a flipped bit) with the
# same message. Each run's exit status, messages and tables are compared,
# the tables with cmp.
#   same_tables_test.sh NATIVE_CLI EMULATOR CLI_EXE CORPUS_EXE PHOTO_DIR WORK_DIR
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: same_tables_test.sh NATIVE_CLI EMULATOR CLI_EXE CORPUS_EXE PHOTO_DIR WORK_DIR" >&2; exit 2; }
native=$1 emulator=$2 exe=$3 corpus=$4 photos=$5 work=$6
fail() { echo "same tables test: $*" >&2; exit 1; }
[ -x "$native" ] ||
  fail "no native kestrum-cli at $native: build it first (cmake --build --preset native --target kestrum-cli; scripts/test win32 does)"
# Names outside ASCII reach the Windows program whole only under a UTF-8 locale.
export LC_ALL=C.UTF-8

rm -rf "$work"
mkdir -p "$work/sound" "$work/damaged" "$work/photos"
cd "$work"
"$emulator" "$corpus" . || fail "picture_corpus.exe failed"
mv sound/script-latin.png "sound/café.png"
mv sound/script-cyrillic.jpg "sound/жук.jpg"
mv sound/script-han.gif "sound/图.gif"
n=0
while IFS= read -r -d '' photo; do
  n=$((n + 1))
  ln -s "$photo" "photos/$(printf '%02d' $n)-$(basename "$photo")"
done < <(find "$photos" -type f \( -name '*.jpg' -o -name '*.png' \) -print0 | sort -z)
[ $n -ge 20 ] || fail "only $n photos in $photos"

tables=0 refused=0
# compare NAME ARG...: kestrum-cli ARG... natively and under Wine, with @OUT@
# standing for native/NAME and wine/NAME.
compare() {
  local name=$1 side status
  shift
  declare -A result
  for side in native wine; do
    local args=()
    for a in "$@"; do args+=("${a//@OUT@/$side/$name}"); done
    mkdir -p "$side/$name"
    status=0
    if [ $side = native ]; then
      "$native" "${args[@]}" >"$side/$name.out" 2>"$side/$name.raw" || status=$?
    else
      "$emulator" "$exe" "${args[@]}" >"$side/$name.out" 2>"$side/$name.raw" || status=$?
    fi
    result[$side]=$status
    # Wine's console writes CR LF, and the Windows program names files as
    # Z:\...; the output folder is named by side. libjpeg's count of the
    # bytes it skipped in a corrupt scan depends on its bit buffer, 32 bits
    # on i686 and 64 on x86-64: the count is left out, the refusal is not.
    tr -d '\r' <"$side/$name.raw" | sed -e 's|Z:\\|/|g' -e 's|\\|/|g' -e "s|$work/||g" \
      -e "s|$side/$name|OUT|g" -e 's/Corrupt JPEG data: [0-9]* extraneous/Corrupt JPEG data: N extraneous/' \
      >"$side/$name.err"
  done
  [ "${result[native]}" = "${result[wine]}" ] ||
    fail "$name: exit status ${result[native]} natively, ${result[wine]} under Wine"
  diff -u native/$name.err wine/$name.err >&2 || fail "$name: the messages differ (above)"
  diff <(cd native/$name && find . -type f | sort) <(cd wine/$name && find . -type f | sort) >&2 ||
    fail "$name: the two builds wrote other files (above)"
  local file written=0
  while IFS= read -r -d '' file; do
    cmp "native/$name/$file" "wine/$name/$file" >&2 || fail "$name: $file differs"
    written=$((written + 1))
  done < <(cd native/$name && find . -type f -print0)
  tables=$((tables + written))
  refused=$((refused + $(grep -c ': error: ' native/$name.err || true)))
  echo "same tables test: $name: exit ${result[native]}, $written tables the same, $(grep -c ': error: ' native/$name.err || true) refusals the same"
}

for fit in none stretch contain cover; do
  fit_args=()
  [ $fit = none ] || fit_args=(--fit $fit)
  compare "sound-$fit" image "${fit_args[@]}" -j 4 --out-dir @OUT@ sound/*
done
compare kept image --fit cover --keep-orientation -j 4 --out-dir @OUT@ sound/turned-*
compare background image --fit contain --background 2080C0 -j 4 --out-dir @OUT@ sound/alpha-* sound/*.webp
compare alone image --fit cover sound/baseline-1000x700.jpg @OUT@/alone.tbl
compare damaged image --fit cover -j 4 --out-dir @OUT@ damaged/*
damaged_refused=$(grep -c ': error: ' native/damaged.err || true)
for fit in stretch contain cover; do
  compare "photos-$fit" image --fit $fit -j 4 --out-dir @OUT@ photos/*
done

# What the comparison stands on: tables written, and damage refused.
[ $tables -ge 300 ] || fail "only $tables tables compared"
[ "$damaged_refused" -ge 150 ] || fail "only $damaged_refused damaged files refused natively"
echo "same tables test: $tables tables byte-identical, $refused refusals identical ($damaged_refused of $(ls damaged | wc -l) damaged files)"
