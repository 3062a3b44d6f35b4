#!/usr/bin/env bash
# Runs one command on an X display of its own with openbox as the window
# manager: starts Xvfb, waits for its socket, starts openbox, waits until it
# has taken the screen, runs the command there and ends both again. The
# other window tests keep their own display, without a window manager.
#   desktop_session.sh COMMAND [ARGS...]
set -u

wait_for() {  # wait_for TENTHS DESCRIPTION TEST...
  local tenths=$1 what=$2
  shift 2
  local waited=0
  until "$@" >/dev/null 2>&1; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -gt "$tenths" ]; then
      echo "desktop_session: gave up waiting for $what" >&2
      return 1
    fi
  done
}

xvfb= wm=
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
}
trap finish EXIT

# A display nobody uses; another run may take the same number at once, so a
# server that ends at start is retried on the next one.
n=130
for _ in $(seq 1 20); do
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  if wait_for 100 "Xvfb on :$n" test -e "/tmp/.X11-unix/X$n" && kill -0 "$xvfb" 2>/dev/null; then
    break
  fi
  kill "$xvfb" 2>/dev/null
  xvfb=
  n=$((n + 1))
done
[ -n "$xvfb" ] || { echo "desktop_session: no Xvfb started" >&2; exit 1; }
export DISPLAY=":$n"

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# openbox names itself on the root window once it manages the screen.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 200 "openbox on $DISPLAY" wm_running || exit 1
export KESTRUM_DESKTOP_WM=openbox

# Wine's own Marlett, which its caption buttons and menus draw their symbols
# with; this Wine does not load it from its data folder by itself.
prefix=${WINEPREFIX:-$(cd "$(dirname "$0")/../.." && pwd)/build/win32/wineprefix}
fonts=$prefix/drive_c/windows/Fonts
if [ -d "$fonts" ] && [ ! -e "$fonts/marlett.ttf" ] && [ -e /usr/share/wine/fonts/marlett.ttf ]; then
  cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
fi

"$@"
