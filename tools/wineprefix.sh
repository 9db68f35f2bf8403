#!/usr/bin/env bash
# Creates (once) the Wine prefix of one build (QZ_WINE_ARCH=win32|win64) with the settings
# tests and the demo rely on.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/wineenv.sh" || exit 1
stamp="$WINEPREFIX/.qz-configured"
[ -f "$stamp" ] && exit 0

fail() {
  echo "setup: step '$1' failed" >&2
  echo "setup:   ran: $2" >&2
  echo "setup:   fix: $3" >&2
  [ -s "$log" ] && tail -n 20 "$log" >&2
  exit 1
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$QZ_WINE" --version >"$log" 2>&1 ||
  fail "$QZ_WINE_ARCH Wine loader" "$QZ_WINE --version" \
       "install wine and wine32:i386 (win32) or wine64 (win64); a machine that runs no 32-bit x86 code can only use win64"
echo "setup: creating the $QZ_WINE_ARCH Wine prefix in $WINEPREFIX (takes a while the first time)"
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
"$QZ_WINE" wineboot.exe -i >"$log" 2>&1 ||
  fail "$QZ_WINE_ARCH Wine prefix" "WINEPREFIX=$WINEPREFIX WINEARCH=$WINEARCH $QZ_WINE wineboot.exe -i" \
       "remove $WINEPREFIX and run ./dev setup again; the lines above are Wine's"
# No window manager under Xvfb: without this Wine stalls ~2 s whenever an active window hides.
"$QZ_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >"$log" 2>&1 ||
  fail "$QZ_WINE_ARCH Wine settings" "$QZ_WINE reg add 'HKCU\\Software\\Wine\\X11 Driver' /v Managed /d N" \
       "remove $WINEPREFIX and run ./dev setup again"
"$QZ_WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >"$log" 2>&1 ||
  fail "$QZ_WINE_ARCH Wine settings" "$QZ_WINE reg add 'HKCU\\Software\\Wine\\WineDbg' /v ShowCrashDialog /d 0" \
       "remove $WINEPREFIX and run ./dev setup again"
"$QZ_WINESERVER" -w
touch "$stamp"
