#!/usr/bin/env bash
# Runs every benchmark program: native ones directly, Windows ones under Wine with a display
# for each build this machine can run (QZ_BENCH_BUILDS: "win32 win64", or one of them). Each prints its own
# figures; nothing here judges them. A benchmark that fails or gives up (its watchdogs end a
# wait for the dialog within 30 s, saying what they waited for, with the backtraces of its
# threads) is named in the summary at the end; the others' figures are printed all the same.
# tools/stress.sh, run by hand, repeats the dialog's benchmarks many times to catch a hang.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/xvfb.sh"
BUILDS=${QZ_BENCH_BUILDS:-win32}
shopt -s nullglob
status=0
failed=()
# Under Wine, a benchmark that gives up prints its threads' backtraces (winedbg).
export QZ_HANG_BACKTRACE="${QZ_HANG_BACKTRACE-1}"

# Size and imports of each DLL, both builds, whatever runs here: the size against the goal
# and its biggest contributors, read from the linker map its link writes (tools/dllsize.py).
echo "=== DLL size and imports"
for preset in win32 win64; do
  dll="$ROOT/build/$preset/QZUserSysLogin.dll"
  [ -f "$dll" ] || { echo "$preset: $dll missing"; status=1; continue; }
  case $preset in win32) objdump=i686-w64-mingw32-objdump ;; *) objdump=x86_64-w64-mingw32-objdump ;; esac
  python3 "$ROOT/tools/dllsize.py" "$preset" "$dll" "$ROOT/build/$preset/QZUserSysLogin.map" 307200 || status=1
  imports=$("$objdump" -p "$dll" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
  echo "${preset}_dll_imports ${imports% }"
done

for bin in "$ROOT"/build/native/bench/*/*_bench; do
  echo "=== $(basename "$bin") (native)"
  "$bin"; rc=$?
  [ $rc = 0 ] || { status=1; failed+=("$(basename "$bin") (native, exit $rc)"); }
done
start_display || exit 1
trap 'stop_display' EXIT
for BUILD in $BUILDS; do
  export QZ_WINE_ARCH=$BUILD
  for bin in "$ROOT"/build/$BUILD/bench/*/*_bench.exe; do
    echo "=== $(basename "$bin") ($BUILD, Wine)"
    (cd "$(dirname "$bin")" && "$ROOT/tools/wine-run.sh" "$BUILD" "$bin"); rc=$?
    [ $rc = 0 ] || { status=1; failed+=("$(basename "$bin" .exe) ($BUILD, Wine, exit $rc)"); }
  done
  # This build's Wine ends before the next one's starts: one at a time on the machine.
  ( source "$ROOT/tools/wineenv.sh"; qz_wineserver -w )
done
echo "=== summary"
if [ ${#failed[@]} = 0 ]; then
  echo "every benchmark ended normally"
else
  for f in "${failed[@]}"; do echo "FAILED: $f: gave up or failed; its figures above are missing or partial"; done
fi
exit $status
