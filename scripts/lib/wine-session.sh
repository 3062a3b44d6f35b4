# Sourced by scripts/test and scripts/run: a private Wine prefix and a virtual
# X display for this run, both torn down by wine_session_end.
#   wine_session_begin PREFIX_DIR [fresh]
#   wine_session_end

wine_session_begin() {
  local prefix=$1 fresh=${2:-}
  export WINEPREFIX=$prefix
  export WINEDEBUG=-all
  # No Mono or Gecko offers, and no debugger that would wait forever on a crash.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  export WINEARCH=win64

  # A display number nobody uses.
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  KESTRUM_XVFB_PID=$!
  export DISPLAY=":$n"
  local waited=0
  until [ -e "/tmp/.X11-unix/X$n" ]; do
    sleep 0.1
    waited=$((waited + 1))
    if [ $waited -gt 100 ] || ! kill -0 "$KESTRUM_XVFB_PID" 2>/dev/null; then
      echo "wine-session: Xvfb did not start on :$n" >&2
      return 1
    fi
  done

  if [ -n "$fresh" ]; then rm -rf "$WINEPREFIX"; fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  # A server started now, with its output going nowhere, outlives every test:
  # otherwise the first test's Wine starts it, and it keeps that test's output
  # pipe open (and CTest waiting) until the last Wine process of the run ends.
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_session_end() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  if [ -n "${KESTRUM_XVFB_PID:-}" ]; then
    kill "$KESTRUM_XVFB_PID" 2>/dev/null || true
    wait "$KESTRUM_XVFB_PID" 2>/dev/null || true
    KESTRUM_XVFB_PID=
  fi
}
