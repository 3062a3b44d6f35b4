# The one place that sets Kestrum up under Wine: the environment every Wine
# process gets, a virtual X display, and a prefix made ready. Sourced by
# scripts/test, scripts/run, cmake/wine-exec (the tests' emulator) and the
# test scripts that start Wine or a display themselves; sourcing only defines
# the functions.
#   wine_environment [PREFIX]       exports WINEPREFIX (PREFIX, else the one
#                                   already set, else build/win32/wineprefix)
#                                   and the settings below
#   xvfb_start                      Xvfb on a display it picks itself;
#                                   exports DISPLAY
#   xvfb_stop
#   wine_prefix_prepare [fresh]     makes WINEPREFIX if it has no registry yet
#                                   (anew with fresh), and puts Marlett in it
#   wine_session_begin PREFIX [fresh]   all three, and a Wine server for the run
#   wine_session_end                ends the server's processes and the display
#   wine_utf8_locale                chooses C.UTF-8 when the locale is not a
#                                   UTF-8 one (true when it did)

kestrum_wine_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wine_environment() {
  export WINEPREFIX=${1:-${WINEPREFIX:-$kestrum_wine_lib_dir/../../build/win32/wineprefix}}
  export WINEDEBUG=-all
  # No Mono or Gecko offers (Wine cannot download them here), and no debugger
  # that would wait forever on a crash instead of letting the process end.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  export WINEARCH=win64
}

# The server picks a free display itself (-displayfd) and says which once it
# takes connections: runs that start at the same moment cannot take the same
# number, and no socket left by another server is mistaken for ours.
xvfb_start() {
  local said waited=0
  said=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$said" >/dev/null 2>&1 &
  KESTRUM_XVFB_PID=$!
  until grep -qx '[0-9][0-9]*' "$said"; do
    if ! kill -0 "$KESTRUM_XVFB_PID" 2>/dev/null || [ $waited -ge 300 ]; then
      echo "wine-session: Xvfb did not start (waited $((waited / 10)) s)" >&2
      rm -f "$said"
      xvfb_stop
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  export DISPLAY=":$(cat "$said")"
  rm -f "$said"
}

xvfb_stop() {
  if [ -n "${KESTRUM_XVFB_PID:-}" ]; then
    kill "$KESTRUM_XVFB_PID" 2>/dev/null || true
    wait "$KESTRUM_XVFB_PID" 2>/dev/null || true
    KESTRUM_XVFB_PID=
  fi
}

# Wine's caption buttons and menus draw their symbols with Marlett, which this
# Wine does not load from its data folder by itself: the prefix gets a copy.
wine_prefix_prepare() {
  local fresh=${1:-}
  if [ -n "$fresh" ]; then rm -rf "$WINEPREFIX"; fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    if ! wineboot -i >/dev/null 2>&1 || ! wineserver -w || [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "wine-session: could not create the Wine prefix $WINEPREFIX" >&2
      return 1
    fi
  fi
  local fonts=$WINEPREFIX/drive_c/windows/Fonts marlett=/usr/share/wine/fonts/marlett.ttf
  if [ -d "$fonts" ] && [ ! -e "$fonts/marlett.ttf" ] && [ -e "$marlett" ]; then
    cp "$marlett" "$fonts/"
  fi
}

wine_session_begin() {
  local prefix=$1 fresh=${2:-}
  wine_environment "$prefix"
  xvfb_start || return 1
  wine_prefix_prepare "$fresh" || return 1
  # A server started now, with its output going nowhere, outlives every test:
  # otherwise the first test's Wine starts it, and it keeps that test's output
  # pipe open (and CTest waiting) until the last Wine process of the run ends.
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_session_end() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  xvfb_stop
}

# Wine hands programs their arguments and file names in the locale's
# character set: without a UTF-8 one, every byte beyond ASCII loses its top
# bit. C.UTF-8 then, in LC_ALL when that is set (it overrides the rest), else
# in LC_CTYPE; the kestrum launcher chooses the same way.
wine_utf8_locale() {
  [ "$(locale charmap 2>/dev/null)" != UTF-8 ] || return 1
  if [ -n "${LC_ALL:-}" ]; then export LC_ALL=C.UTF-8; else export LC_CTYPE=C.UTF-8; fi
}
