#!/usr/bin/env bash
# cmake/wine-exec, the win32 tests' emulator, with a stand-in for wine: a run
# that Wine ends by SIGSEGV (139) is made once more when its standard input is
# /dev/null, and only then; any other status, the program's own fault (5)
# among them, comes back at once; a TERM sent to the emulator reaches wine.
#   wine_exec_test.sh WINE-EXEC
set -u
emulator=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "wine_exec_test: $*" >&2
  failures=$((failures + 1))
}

# The stand-in: counts its runs in $work/runs and ends each as the next word of
# $work/plan says: a status, "segv" (killed by SIGSEGV) or "sleep" (waits to
# be stopped, having written its PID, and ends with 77 on TERM: not the 143 of
# a wait that a TERM cut short), or "sleep-segv" (the same, killed by SIGSEGV
# on TERM).
mkdir "$work/bin"
cat >"$work/bin/wine" <<'EOF'
#!/usr/bin/env bash
n=$(($(cat "$STAND_IN/runs" 2>/dev/null || echo 0) + 1))
echo "$n" >"$STAND_IN/runs"
echo "run $n: $*"
step=$(sed -n "${n}p" "$STAND_IN/plan")
case $step in
  segv) kill -s SEGV $$ ;;
  sleep) echo $$ >"$STAND_IN/pid"; trap 'exit 77' TERM; while :; do sleep 0.1; done ;;
  sleep-segv) echo $$ >"$STAND_IN/pid"; trap 'kill -s SEGV $$' TERM; while :; do sleep 0.1; done ;;
  *) exit "$step" ;;
esac
EOF
chmod +x "$work/bin/wine"
export STAND_IN=$work

# run PLAN STDIN: the emulator's status, and its runs, with standard input STDIN.
run() {
  printf '%s\n' $1 >"$work/plan"
  rm -f "$work/runs"
  # (in a subshell, whose report of a run killed by SIGSEGV is not wanted)
  (PATH="$work/bin:$PATH" "$emulator" program.exe arg <"$2" >"$work/out" 2>"$work/err"
    exit $?) 2>/dev/null
  status=$?
  runs=$(cat "$work/runs" 2>/dev/null || echo 0)
}

echo "some input" >"$work/input"
# plan, standard input, the status and the runs expected
while read -r plan input want_status want_runs; do
  [ -n "$plan" ] || continue
  run "${plan//,/ }" "$input"
  if [ "$status" != "$want_status" ] || [ "$runs" != "$want_runs" ]; then
    fail "plan $plan, input $input: status $status after $runs runs, expected $want_status after $want_runs"
  fi
done <<EOF
0 /dev/null 0 1
1 /dev/null 1 1
5 /dev/null 5 1
segv,0 /dev/null 0 2
segv,1 /dev/null 1 2
segv,segv,0 /dev/null 139 2
segv,0 $work/input 139 1
EOF

# The second run is said on standard error, and both runs' output is kept.
run "segv 0" /dev/null
grep -q "Wine ended by SIGSEGV (status 139) running program.exe" "$work/err" ||
  fail "the second run is not said: $(cat "$work/err")"
[ "$(grep -c '^run [12]: program.exe arg$' "$work/out")" = 2 ] ||
  fail "the runs' output: $(cat "$work/out")"

# A TERM sent to the emulator stops wine, and the emulator ends with wine's own
# status once wine has ended; a run so stopped is not made again, even when
# Wine ends it by SIGSEGV.
# stop PLAN STATUS: PLAN's run sent TERM ends with STATUS after one run.
stop() {
  printf '%s\n' "$1" >"$work/plan"
  rm -f "$work/runs" "$work/pid"
  (PATH="$work/bin:$PATH" "$emulator" program.exe </dev/null >/dev/null 2>&1) 2>/dev/null &
  local emulator_pid=$! status
  for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.1; done
  if [ ! -s "$work/pid" ]; then
    fail "$1: the stand-in did not start within 10 s"
    kill "$emulator_pid" 2>/dev/null
    return
  fi
  kill -s TERM "$emulator_pid"
  wait "$emulator_pid"
  status=$?
  [ "$status" = "$2" ] || fail "$1: after TERM the emulator ended with $status, not $2"
  [ "$(cat "$work/runs")" = 1 ] || fail "$1: $(cat "$work/runs") runs after TERM, not 1"
  if kill -0 "$(cat "$work/pid")" 2>/dev/null; then
    fail "$1: wine still runs after the emulator was sent TERM"
    kill "$(cat "$work/pid")"
  fi
}
stop sleep 77
stop sleep-segv 139

[ "$failures" -eq 0 ] && echo "wine_exec_test: passed"
[ "$failures" -eq 0 ]
