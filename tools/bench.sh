#!/usr/bin/env bash
# Runs every benchmark program: native ones directly, Windows ones under Wine with a display.
# Each prints its own figures; nothing here judges them.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/xvfb.sh"
shopt -s nullglob
status=0
for bin in "$ROOT"/build/native/bench/*/*_bench; do
  echo "=== $(basename "$bin") (native)"
  "$bin" || status=1
done
start_display || exit 1
trap 'stop_display' EXIT
for bin in "$ROOT"/build/win32/bench/*/*_bench.exe; do
  echo "=== $(basename "$bin") (Wine)"
  (cd "$(dirname "$bin")" && "$ROOT/tools/wine-run.sh" "$bin") || status=1
done
( source "$ROOT/tools/wineenv.sh"; wineserver -w )
exit $status
