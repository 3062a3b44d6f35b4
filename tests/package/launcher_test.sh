#!/usr/bin/env bash
# The kestrum package as a Linux user meets it: unpacked into a scratch root
# with a scratch home, its launcher refuses clearly, on standard error and
# (without a terminal) in a window, when there is no usable display or the
# Wine prefix cannot be set up; it chooses a UTF-8 locale when there is none
# and makes a 32-bit prefix (Wine stood in for); then it makes the prefix
# under $XDG_DATA_HOME/kestrum (Wine's own title bar, Marlett, no menu
# entries), saying so in a window, Kestrum's dialog shows on a virtual
# display with the window class the .desktop file names, closes, and its
# settings are in that prefix's registry; a second start reuses the prefix.
# Each step's time is printed.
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

. "$source_dir/scripts/lib/wine-session.sh"
kestrum=
cleanup() {
  [ -n "$kestrum" ] && kill "$kestrum" 2>/dev/null || true
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  xvfb_stop
}
trap cleanup EXIT
unset WINEARCH LC_ALL LC_CTYPE
xvfb_start

# --- stand-ins ------------------------------------------------------------------
# zenity and xmessage stand-ins write down the window they were asked for
# (or refuse, as with no display); a Wine stand-in writes down the locale and
# the Wine settings it was started with, and makes what a prefix needs.
stub() { # $1: folder, $2: name, $3: body
  mkdir -p "$1"
  printf '#!/bin/sh\n%s\n' "$3" >"$1/$2"
  chmod +x "$1/$2"
}
windows=$work/windows.log
# One write a window: the launcher ends its set-up notice at any moment, and a
# line cut there would run into the next window's.
record='line=$(basename "$0"); for a in "$@"; do line="$line [$a]"; done; printf "%s\n" "$line" >>"$KESTRUM_TEST_WINDOWS"'
stub "$work/zenity" zenity "$record"
stub "$work/xmessage" zenity 'exit 1'
stub "$work/xmessage" xmessage "$record"
stub "$work/nowindow" zenity 'exit 1'
stub "$work/nowindow" xmessage 'exit 1'
stub "$work/wine" wineboot 'echo "WINEARCH=${WINEARCH-}" >>"$KESTRUM_TEST_WINE"
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" && : >"$WINEPREFIX/system.reg"'
stub "$work/wine" wineserver 'exit 0'
stub "$work/wine" wine '[ "$1" = reg ] && exit 0
{ echo "charmap=$(locale charmap)"; echo "LC_ALL=${LC_ALL-}"; echo "LC_CTYPE=${LC_CTYPE-}"; echo "LANG=${LANG-}"; echo "run=$*"; } >>"$KESTRUM_TEST_WINE"'
stub "$work/badboot" wineboot 'echo "wineboot: cannot start" >&2; exit 3'
export KESTRUM_TEST_WINDOWS=$windows KESTRUM_TEST_WINE=$work/wine.log

# --- what keeps Kestrum from starting -------------------------------------------
# Each case: its name, how to break things, which window tool stands in (none:
# both refuse), whether a terminal is the launcher's (script gives it one),
# and what the launcher must say. It ends with status 1 and says so on
# standard error in its own words (no line of the shell's), and without a
# terminal also in a window; only a set-up that wrote a log names one.
free_display=$(for n in $(seq 90 199); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { echo $n; break; }; done)
mkdir -p "$work/bad"
: >"$work/bad/a-file"
ro_prefix_case=
if unshare -rm true 2>/dev/null; then ro_prefix_case=yes; else
  echo "launcher test: no mount namespace here (unshare -rm refused): the read-only prefix folder case is left out"
fi
while IFS='|' read -r what env tool terminal expected; do
  [ -n "$what" ] || continue
  case $what in "read-only prefix folder") [ -n "$ro_prefix_case" ] || continue ;; esac
  rm -f "$windows"
  mkdir -p "$work/bad/ro/kestrum"
  path=$work/$tool:$PATH
  [ "$what" = "wineboot fails" ] && path=$work/badboot:$path
  run="env $env PATH=$path $launcher"
  case $what in
    "read-only prefix folder")
      run="unshare -rm sh -c 'mount -t tmpfs -o ro,size=16k none $work/bad/ro/kestrum && exec $run'" ;;
  esac
  [ "$terminal" = yes ] && run="script -qec \"$run\" /dev/null"
  status=0
  sh -c "$run" >"$work/bad/out" 2>&1 </dev/null || status=$?
  said=$(tr -d '\r' <"$work/bad/out")
  [ $status = 1 ] || fail "$what: the launcher exited $status, not 1: $said"
  printf '%s\n' "$said" | grep -qxF "kestrum: $expected" || fail "$what: the launcher said: $said"
  case $what in
    "wineboot fails") ;;  # the tail of Wine's log is shown too
    *) others=$(printf '%s\n' "$said" | grep -v '^kestrum: ' || true)
       [ -z "$others" ] || fail "$what: the launcher let other messages through: $others" ;;
  esac
  case $expected in
    *log*) ;;
    *) printf '%s\n' "$said" | grep -q 'setup\.log\|output is in' && fail "$what: the launcher names a log: $said" ;;
  esac
  if [ "$terminal" = yes ] || [ "$tool" = nowindow ]; then
    [ ! -s "$windows" ] || fail "$what: a window was shown: $(cat "$windows")"
    shown="no window"
  else
    [ -s "$windows" ] || fail "$what: no window was shown"
    grep -qF "Kestrum could not start: $expected" "$windows" ||
      fail "$what: the window did not say why: $(cat "$windows")"
    case $tool in
      zenity) grep -q '^zenity \[--error\]' "$windows" || fail "$what: not zenity's error box: $(cat "$windows")" ;;
      xmessage) grep -q '^xmessage ' "$windows" || fail "$what: not xmessage's window: $(cat "$windows")" ;;
    esac
    shown="$tool's window"
  fi
  echo "launcher test: $what: exit 1, $shown, \"kestrum: $expected\""
done <<EOF2
no display|-u DISPLAY|zenity|no|no display: DISPLAY is not set, and Kestrum needs an X display
no display, zenity refuses|-u DISPLAY|xmessage|no|no display: DISPLAY is not set, and Kestrum needs an X display
no display, no window tool|-u DISPLAY|nowindow|no|no display: DISPLAY is not set, and Kestrum needs an X display
no display, on a terminal|-u DISPLAY|zenity|yes|no display: DISPLAY is not set, and Kestrum needs an X display
no X server on the display|DISPLAY=:$free_display|zenity|no|the display :$free_display cannot be opened (is its X server running, and may we use it?)
XDG_DATA_HOME is a file|XDG_DATA_HOME=$work/bad/a-file|zenity|no|cannot make the Wine prefix folder $work/bad/a-file/kestrum
read-only prefix folder|XDG_DATA_HOME=$work/bad/ro|zenity|no|cannot write in the Wine prefix folder $work/bad/ro/kestrum
wineboot fails|XDG_DATA_HOME=$work/bad/data|zenity|no|setting up the Wine prefix $work/bad/data/kestrum failed; Wine's output is in $work/bad/data/kestrum/kestrum-setup.log
EOF2
[ ! -e "$work/bad/data/kestrum/.kestrum-prefix-ready" ] || fail "a failed set-up was marked as done"

# --- locale and prefix kind, with Wine's stand-in ------------------------------------
# Without a UTF-8 locale the launcher, and scripts/run, choose C.UTF-8 (a
# UTF-8 one is kept);
# a new prefix is a 32-bit one, one that an earlier set-up began keeps its
# kind, and a WINEARCH of the user's own is kept.
while IFS='|' read -r what env made want; do
  [ -n "$what" ] || continue
  rm -rf "$work/fake" "$work/wine.log"
  mkdir -p "$work/fake/kestrum"
  case $made in
    ready) : >"$work/fake/kestrum/system.reg"; : >"$work/fake/kestrum/.kestrum-prefix-ready" ;;
    win64) echo '#arch=win64' >"$work/fake/kestrum/system.reg" ;;
  esac
  status=0
  env -u LANG -u LC_ALL -u LC_CTYPE PATH="$work/wine:$work/zenity:$PATH" XDG_DATA_HOME="$work/fake" \
    $env "$launcher" a.tbl >"$work/fake/out" 2>&1 </dev/null || status=$?
  [ $status = 0 ] || fail "$what: the launcher exited $status: $(cat "$work/fake/out")"
  grep -q '^run=.*Kestrum.exe a.tbl$' "$work/wine.log" || fail "$what: Kestrum was not started: $(cat "$work/wine.log")"
  for w in $want; do
    grep -qxF "$w" "$work/wine.log" || fail "$what: Wine was not started with $w: $(cat "$work/wine.log")"
  done
  # scripts/run chooses the locale by the same rule (wine-session.sh).
  case $want in
    charmap=*)
      chosen=$(env -u LANG -u LC_ALL -u LC_CTYPE $env bash -c '. "$1"; wine_utf8_locale
        echo "charmap=$(locale charmap)"; echo "LC_ALL=${LC_ALL-}"; echo "LC_CTYPE=${LC_CTYPE-}"
        echo "LANG=${LANG-}"' bash "$source_dir/scripts/lib/wine-session.sh")
      for w in $want; do
        grep -qxF "$w" <<<"$chosen" || fail "$what: scripts/run's locale lacks $w: $chosen"
      done ;;
  esac
  echo "launcher test: $what: $want"
done <<EOF2
no locale|LC_MESSAGES=C|ready|charmap=UTF-8 LC_CTYPE=C.UTF-8 LC_ALL=
LC_ALL=C|LC_ALL=C|ready|charmap=UTF-8 LC_ALL=C.UTF-8
LANG=C|LANG=C|ready|charmap=UTF-8 LC_CTYPE=C.UTF-8 LANG=C
a UTF-8 LANG|LANG=C.UTF-8|ready|charmap=UTF-8 LC_CTYPE= LANG=C.UTF-8
a new prefix|LANG=C.UTF-8|new|WINEARCH=win32
a 64-bit prefix begun earlier|LANG=C.UTF-8|win64|WINEARCH=
the user's WINEARCH|WINEARCH=win64|new|WINEARCH=win64
EOF2

# --- first start: the prefix is made ------------------------------------------
# The driver runs in the launcher's prefix; it must not make one itself, so
# it starts only when the launcher says the prefix is ready.
driver_in_prefix() {
  (wine_environment "$prefix" && unset WINEARCH && wine "$driver" "$@" >"$work/driver.out" 2>&1 </dev/null) ||
    { cat "$work/driver.out" >&2; return 1; }
}
start_kestrum() { # $1: what this start is
  step
  rm -f "$windows"
  PATH=$work/zenity:$PATH "$launcher" >"$work/launcher.out" 2>&1 </dev/null &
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
grep -qF "[--text=Kestrum is setting up the Wine prefix $prefix (once;" "$windows" ||
  fail "the first start showed no window saying it sets up the prefix: $(cat "$windows" 2>/dev/null)"
# The window's class is the one the .desktop file names, so that docks match
# the window to its entry.
class=$(xprop -id "$(xdotool search --onlyvisible --name '^Kestrum$' | head -1)" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
desktop_class=$(sed -n 's/^StartupWMClass=//p' "$work/root/usr/share/applications/kestrum.desktop")
[ -n "$class" ] && [ "$class" = "$desktop_class" ] ||
  fail "the window's class is '$class', the .desktop file's StartupWMClass '$desktop_class'"
echo "launcher test: the window's class is $class, as the .desktop file says"
# The first start's duration: what the launcher says, the man page and the README agree.
duration() { grep -o -m1 '[0-9][0-9]* to [0-9][0-9]* seconds' || true; }
said_duration=$(duration <"$work/launcher.out")
man_duration=$(zcat "$work/root/usr/share/man/man1/kestrum.1.gz" | duration)
readme_duration=$(sed -n '/^### Debian and Ubuntu/,/^### Windows/p' "$source_dir/README.md" | duration)
[ -n "$said_duration" ] && [ "$said_duration" = "$man_duration" ] && [ "$said_duration" = "$readme_duration" ] ||
  fail "the first start's duration: the launcher says '$said_duration', the man page '$man_duration', the README '$readme_duration'"
echo "launcher test: the launcher, the man page and the README say the first start takes $said_duration"
close_kestrum "first start"
grep -qx '#arch=win32' "$prefix/system.reg" || fail "the new prefix is not a 32-bit one: $(grep '^#arch' "$prefix/system.reg")"
echo "launcher test: the new prefix is a 32-bit one, $(du -sm "$prefix" | cut -f1) MB"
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
