#!/usr/bin/env bash
# Runs one command on an X display of its own with openbox as the window
# manager: starts Xvfb and openbox, waits until openbox has taken the screen,
# makes sure the Wine prefix is ready, runs the command there and ends both
# again. The other window tests keep their own display, without a window
# manager. Display and prefix come from scripts/lib/wine-session.sh.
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

. "$(cd "$(dirname "$0")/../.." && pwd)/scripts/lib/wine-session.sh"
wine_environment
wm=
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  xvfb_stop
}
trap finish EXIT

xvfb_start || exit 1

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# openbox names itself on the root window once it manages the screen.
# An openbox that has ended will never take it: say so at once.
wm_running() {
  kill -0 "$wm" || return 0
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}
wait_for 600 "openbox on $DISPLAY" wm_running || exit 1
kill -0 "$wm" 2>/dev/null || { echo "desktop_session: openbox ended on $DISPLAY" >&2; exit 1; }
export KESTRUM_DESKTOP_WM=openbox

wine_prefix_prepare || exit 1

"$@"
