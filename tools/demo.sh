#!/usr/bin/env bash
# Shows the login dialog from the sample host (build/<build>/demo_host.exe, QZ_DEMO_BUILD;
# QZ_WINE_ARCH names its Wine: win32 or win64), with the
# development login service listening on 127.0.0.1:18611 behind it.
#  - With a display ($DISPLAY set): the dialog is yours to use; the host's "Log in..."
#    button opens it again; close the host window to end.
#  - Without one: a private Xvfb, the dialog opens by itself, docs/screenshot.png is taken
#    of it once it is painted, and it is closed again.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
source "$ROOT/tools/xvfb.sh"

export QZ_WINE_ARCH="${QZ_WINE_ARCH:-win32}"
BUILD="${QZ_DEMO_BUILD:-$ROOT/build/$QZ_WINE_ARCH}"
HOST="$BUILD/demo_host.exe"
DLL="$BUILD/QZUserSysLogin.dll"
SHOT="$ROOT/docs/screenshot.png"
if [ ! -f "$HOST" ] || [ ! -f "$DLL" ]; then
  echo "demo: $HOST or $DLL is missing; build the $QZ_WINE_ARCH preset first" >&2
  exit 1
fi

TMP="$(mktemp -d)"
SERVICE_PID=""
TAIL_PID=""
cleanup() {
  if [ -n "$TAIL_PID" ]; then kill "$TAIL_PID" 2>/dev/null; wait "$TAIL_PID" 2>/dev/null; fi
  if [ -n "$SERVICE_PID" ]; then kill "$SERVICE_PID" 2>/dev/null; wait "$SERVICE_PID" 2>/dev/null; fi
  # Wine's helper processes linger a little after the host; let them end with the display.
  ( source "$ROOT/tools/wineenv.sh"; timeout 30 "$QZ_WINESERVER" -w ) 2>/dev/null
  stop_display
  rm -rf "$TMP"
}
trap cleanup EXIT

if [ -f "$ROOT/tools/devservice.py" ]; then
  # Its report lines (one per login) go to the terminal; ready once it says it listens.
  python3 -u "$ROOT/tools/devservice.py" > "$TMP/service.log" 2>&1 &
  SERVICE_PID=$!
  tail -n +1 -f "$TMP/service.log" --pid="$SERVICE_PID" &
  TAIL_PID=$!
  for _ in $(seq 1 50); do
    grep -q "listening" "$TMP/service.log" && break
    kill -0 "$SERVICE_PID" 2>/dev/null || { echo "demo: login service did not start"; SERVICE_PID=""; break; }
    sleep 0.1
  done
fi

if [ -n "${DISPLAY:-}" ] && [ -z "${QZ_FORCE_XVFB:-}" ]; then
  echo "demo: the dialog opens on $DISPLAY; close the host window to end"
  "$ROOT/tools/wine-run.sh" "$QZ_WINE_ARCH" "$HOST" "$DLL"
  exit $?
fi

start_display || exit 1
export QZ_DEMO_AUTOCLOSE=60
export QZ_DEMO_READY_FILE="$TMP/ready" QZ_DEMO_DONE_FILE="$TMP/done"
"$ROOT/tools/wine-run.sh" "$QZ_WINE_ARCH" "$HOST" "$DLL" &
HOST_PID=$!
for _ in $(seq 1 600); do
  [ -s "$TMP/ready" ] && break
  kill -0 "$HOST_PID" 2>/dev/null || break
  sleep 0.1
done
status=0
if [ -s "$TMP/ready" ]; then
  read -r left top width height < "$TMP/ready"
  mkdir -p "$(dirname "$SHOT")"
  if import -window root -crop "${width}x${height}+${left}+${top}" +repage -strip "$SHOT"; then
    echo "demo: screenshot of the dialog saved to ${SHOT#$ROOT/}"
  else
    echo "demo: screenshot failed" >&2; status=1
  fi
else
  echo "demo: the dialog did not appear" >&2; status=1
fi
touch "$TMP/done"
wait "$HOST_PID" || status=1
exit $status
