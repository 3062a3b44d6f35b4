#!/usr/bin/env bash
# The kestrum package as a Linux user meets it: unpacked into a scratch root
# with a scratch home, its launcher refuses clearly when the Wine prefix
# cannot be set up; then it makes the prefix under $XDG_DATA_HOME/kestrum
# (Wine's own title bar, Marlett, no menu entries), Kestrum's dialog shows on
# a virtual display, closes, and its settings are in that prefix's registry;
# a second start reuses the prefix. Each step's time is printed.
#   launcher_test.sh SOURCE_DIR VERSION WORK_DIR DRIVER_EXE
set -euo pipefail
source_dir=$1 version=$2 work=$3 driver=$4
deb=$source_dir/build/packages/kestrum_${version}_all.deb
fail() { echo "launcher test: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no $deb; run scripts/package first"
[ -f "$driver" ] || fail "no $driver, which waits for the dialog; build the win32 preset first"

rm -rf "$work"
mkdir -p "$work/root" "$work/home"
dpkg-deb -x "$deb" "$work/root"
launcher=$work/root/usr/bin/kestrum
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
prefix=$XDG_DATA_HOME/kestrum
step_start=0
step() { step_start=$(date +%s.%N); }
took() { printf 'launcher test: %s (%.1f s)\n' "$1" "$(echo "$(date +%s.%N) - $step_start" | bc)"; }

# --- a prefix that cannot be set up --------------------------------------------
# Each case: how to break it, and what the launcher must say.
mkdir -p "$work/bad/bin"
printf '#!/bin/sh\necho "wineboot: cannot start" >&2\nexit 3\n' >"$work/bad/bin/wineboot"
chmod +x "$work/bad/bin/wineboot"
: >"$work/bad/a-file"
while IFS='|' read -r what env expected; do
  status=0
  env $env "$launcher" >"$work/bad/out" 2>&1 </dev/null || status=$?
  [ $status = 1 ] || fail "$what: the launcher exited $status, not 1: $(cat "$work/bad/out")"
  grep -q "^kestrum: $expected" "$work/bad/out" || fail "$what: the launcher said: $(cat "$work/bad/out")"
  echo "launcher test: $what: exit 1, \"$(grep '^kestrum: ' "$work/bad/out" | tail -1)\""
done <<EOF2
XDG_DATA_HOME is a file|XDG_DATA_HOME=$work/bad/a-file|cannot make the Wine prefix folder $work/bad/a-file/kestrum
wineboot fails|PATH=$work/bad/bin:$PATH XDG_DATA_HOME=$work/bad/data|setting up the Wine prefix $work/bad/data/kestrum failed; Wine's output is in $work/bad/data/kestrum/kestrum-setup.log
EOF2
[ ! -e "$work/bad/data/kestrum/.kestrum-prefix-ready" ] || fail "a failed set-up was marked as done"

# --- first start: the prefix is made ------------------------------------------
. "$source_dir/scripts/lib/wine-session.sh"
kestrum=
cleanup() {
  [ -n "$kestrum" ] && kill "$kestrum" 2>/dev/null || true
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  xvfb_stop
}
trap cleanup EXIT
xvfb_start
# The driver runs in the launcher's prefix; it must not make one itself, so
# it starts only when the launcher says the prefix is ready.
driver_in_prefix() {
  (wine_environment "$prefix" && wine "$driver" "$@" >"$work/driver.out" 2>&1 </dev/null) ||
    { cat "$work/driver.out" >&2; return 1; }
}
start_kestrum() { # $1: what this start is
  step
  "$launcher" >"$work/launcher.out" 2>&1 </dev/null &
  kestrum=$!
  for _ in $(seq 2400); do
    [ -f "$prefix/.kestrum-prefix-ready" ] && break
    kill -0 "$kestrum" 2>/dev/null || { cat "$work/launcher.out" >&2; fail "$1: the launcher ended before the prefix was ready"; }
    sleep 0.1
  done
  [ -f "$prefix/.kestrum-prefix-ready" ] || fail "$1: the prefix was not ready within 240 s"
  driver_in_prefix wait-dialog 120 || fail "$1: Kestrum's dialog did not show within 120 s"
  took "$1: the dialog shows"
}
close_kestrum() { # $1: what this start is
  step
  driver_in_prefix close 60 || fail "$1: the dialog did not close within 60 s"
  for _ in $(seq 600); do kill -0 "$kestrum" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$kestrum" 2>/dev/null && fail "$1: the launcher was still running 60 s after the dialog closed"
  wait "$kestrum" || fail "$1: the launcher exited $?"
  kestrum=
  # The registry reaches user.reg when the prefix's Wine server ends.
  WINEPREFIX=$prefix timeout 60 wineserver -w || fail "$1: the Wine server did not end within 60 s"
  took "$1: closed, Wine server ended"
}

# The values of one key in the prefix's user.reg (KEY as the file writes it).
reg_key() { KEY="[$1]" awk 'index($0, ENVIRON["KEY"]) == 1 { on = 1; next } /^\[/ { on = 0 } on' "$prefix/user.reg"; }

[ ! -e "$prefix" ] || fail "the prefix exists before the first start"
start_kestrum "first start"
grep -q "setting up the Wine prefix $prefix" "$work/launcher.out" || fail "the first start did not say it sets up the prefix"
close_kestrum "first start"
reg_key 'Software\\Wine\\X11 Driver' | grep -q '^"Decorated"="N"$' ||
  fail "the prefix does not have Wine draw its own title bar"
[ -f "$prefix/drive_c/windows/Fonts/marlett.ttf" ] || fail "the prefix has no Marlett"
grep -q -F '[Software\\Veldane\\Kestrum\\Settings\\Ints]' "$prefix/user.reg" ||
  fail "no settings saved in the prefix's registry"
reg_key 'Software\\Veldane\\Kestrum\\Settings\\Ints' | grep -q '^"m_TableSelected"=' ||
  fail "the saved settings lack m_TableSelected"
reg_key 'Software\\Wine\\DllOverrides' | grep -q '^"winemenubuilder.exe"=""$' ||
  fail "the prefix does not keep Wine's menu builder off"
menus=$(find "$HOME" -path "$prefix" -prune -o -type f \( -name '*.desktop' -o -name '*.menu' -o -name '*.directory' \) -print)
[ -z "$menus" ] || fail "Wine made menu entries: $menus"
echo "launcher test: the prefix $prefix has Wine's title bar, Marlett, Kestrum's settings, no menu entries"

# --- second start: the same prefix ------------------------------------------
made=$(stat -c "%y %i" "$prefix/.kestrum-prefix-ready")
start_kestrum "second start"
grep -q "setting up" "$work/launcher.out" && fail "the second start set the prefix up again"
close_kestrum "second start"
[ "$(stat -c "%y %i" "$prefix/.kestrum-prefix-ready")" = "$made" ] ||
  fail "the second start made the prefix anew"
echo "launcher test: the second start reused the prefix"
