#!/usr/bin/env bash
# Stress run of the login dialog under Wine, by hand (minutes long; ./dev test runs only a
# short dialog_stress, the test login_dialog_cycles):
#   tools/stress.sh [build] [rounds] [cycles]
#     build   win32 or win64 (default win64)
#     rounds  (default 32) times these three programs run, each a process of its own:
#             access_bench then login_bench (the benchmarks' own sequence, 10 + 15 dialogs),
#             then dialog_stress with `cycles` dialogs (default 40): show, focus moved between
#             the boxes by Tab, Shift+Tab and clicks, closed by WM_CLOSE or by another window
#             coming to the front, at varied moments (before the first paint, right after a
#             focus move, in the middle of one); 65 dialogs a round by default, 2080 in all.
# A fresh process each time matters: the Wine hang this hunts for (tests/notes/wine-x11-deadlock)
# can only come at the first dialog of a process, with a second thread of it reading the
# screen. The programs read the screen from a process of their own, or not at all; to see
# the hang happen, QZ_STRESS_READ_SCREEN=1 has dialog_stress read it from its driver thread
# (--read-screen), and QZ_NO_X_PRIMER=1 leaves out the test host's guard
# (PrimeXExtensions): with both, about one process in ten hangs.
# Needs the build's targets (cmake --build --preset <build> --target login_bench access_bench
# dialog_stress) and its Wine prefix (./dev setup). Runs on a private Xvfb. Every program gives
# up on a step after at most 30 s, says what it waited for, and prints the backtraces of its
# threads (QZ_HANG_BACKTRACE, winedbg); the logs are kept under build/stress/. Runs for the
# two builds may go side by side (each has its own display and prefix), which also loads the
# machine. Prints one summary line (dialogs, programs that failed or hung, time); exit 1 on
# any failure. About 12 minutes for the defaults on a busy 2-core machine.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/xvfb.sh"
BUILD=${1:-win64}
ROUNDS=${2:-32}
CYCLES=${3:-40}
BENCH="$ROOT/build/$BUILD/bench/login"
for exe in access_bench login_bench dialog_stress; do
  [ -f "$BENCH/$exe.exe" ] || { echo "stress: $BENCH/$exe.exe missing; build it first" >&2; exit 1; }
done
LOGS="$ROOT/build/stress/$BUILD-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$LOGS"
export QZ_FORCE_XVFB=1 QZ_HANG_BACKTRACE=1
start_display || exit 1
trap 'stop_display' EXIT

# One program under Wine; an outer limit only in case its own watchdog could not act.
run() {  # log program [arguments...]
  local log=$1; shift
  (cd "$BENCH" && timeout -k 10 900 "$ROOT/tools/wine-run.sh" "$BUILD" "$@") >"$log" 2>&1
}

start=$(date +%s)
failed=0 dialogs=0 processes=0 failures=()
for ((r = 1; r <= ROUNDS; r++)); do
  for exe in access_bench login_bench dialog_stress; do
    log="$LOGS/round$r-$exe.log"
    case $exe in access_bench) n=10 ;; login_bench) n=15 ;; *) n=$CYCLES ;; esac
    if [ $exe = dialog_stress ]; then
      run "$log" "./$exe.exe" "$CYCLES" ${QZ_STRESS_READ_SCREEN:+--read-screen}
    else
      run "$log" "./$exe.exe"
    fi
    rc=$?
    processes=$((processes + 1))
    if [ $rc = 0 ]; then
      dialogs=$((dialogs + n))
    else
      failed=$((failed + 1)); failures+=("round $r $exe (exit $rc, $log)")
      echo "round $r $exe: exit $rc: $(grep -m1 -E "WATCHDOG|HANG|gave up" "$log")" >&2
    fi
  done
done
( QZ_WINE_ARCH=$BUILD; source "$ROOT/tools/wineenv.sh"; qz_wineserver -w )
echo "stress $BUILD${QZ_STRESS_READ_SCREEN:+ (screen read in-process)}${QZ_NO_X_PRIMER:+ (no X primer)}: $ROUNDS rounds, $processes processes;" \
     "$dialogs dialogs ended normally; $failed process(es) failed or hung; $(( $(date +%s) - start )) s; logs in $LOGS"
for f in "${failures[@]}"; do echo "  FAILED: $f"; done
[ $failed = 0 ]
