#!/usr/bin/env bash
# kestrum-cli.exe under Wine against hostile and large pictures, each run's
# peak memory measured (GNU time's maximum resident set of the Windows
# process, Wine's own share included): every hostile picture refused within
# 64 MiB, OUT left as it was and the file named; the 8192 x 8192 pictures at
# the limit (256 MiB decoded) and an 8000 x 8000 photo converted within
# 600 MiB. The times are printed beside Wine's start-up (--version), not
# judged: bench/wine_photos measures them.
#   wine_limits_test.sh EMULATOR CLI_EXE CORPUS_EXE PHOTO WORK_DIR
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: wine_limits_test.sh EMULATOR CLI_EXE CORPUS_EXE PHOTO WORK_DIR" >&2; exit 2; }
emulator=$1 exe=$2 corpus=$3 photo=$4 work=$5
fail() { echo "wine limits test: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8

rm -rf "$work"
mkdir -p "$work/hostile" "$work/at-limit"
cd "$work"
# The photo goes by a name relative to here, which needs no translation for Wine.
ln -s "$photo" photo.jpg
"$emulator" "$corpus" --limits . photo.jpg || fail "picture_corpus.exe --limits failed"

# run LIMIT_MIB ARG...: kestrum-cli.exe ARG...; sets status, mib, seconds.
run() {
  local limit=$1
  shift
  status=0
  /usr/bin/time -f '%e %M' -o time.txt "$emulator" "$exe" "$@" >out.txt 2>err.raw || status=$?
  tr -d '\r' <err.raw >err.txt
  read -r seconds kib < <(tail -1 time.txt)
  mib=$(((kib + 1023) / 1024))
  [ "$mib" -gt 0 ] || fail "$*: no peak memory measured"
  [ "$mib" -le "$limit" ] || fail "$*: $mib MiB at the peak, more than $limit MiB"
}

run 64 --version
echo "wine limits test: Wine's start-up (--version): $seconds s, $mib MiB"
hostile=0
for in in hostile/*; do
  printf 'old OUT\n' >out.tbl
  run 64 image --fit cover "$in" out.tbl
  [ $status = 1 ] || fail "$in: exit status $status, not 1: $(cat err.txt)"
  grep -q "$(basename "$in"): " err.txt || fail "$in: the message does not name the file: $(cat err.txt)"
  [ "$(cat out.tbl)" = "old OUT" ] || fail "$in: OUT was changed"
  echo "wine limits test: $in refused in $seconds s, $mib MiB: $(cut -d: -f3- err.txt | head -1)"
  hostile=$((hostile + 1))
done
large=0
for in in at-limit/*; do
  run 600 image --fit cover "$in" out.tbl
  [ $status = 0 ] || fail "$in: exit status $status: $(cat err.txt)"
  [ "$(stat -c %s out.tbl)" = 245760 ] || fail "$in: the table is not 245760 bytes"
  echo "wine limits test: $in converted in $seconds s, $mib MiB"
  large=$((large + 1))
done
[ $hostile -ge 6 ] && [ $large -ge 3 ] || fail "only $hostile hostile and $large large pictures tried"
