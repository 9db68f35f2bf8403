#!/usr/bin/env bash
# Creates (once) the Wine prefix that tests and the demo use, with the settings they rely on.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/wineenv.sh"
stamp="$WINEPREFIX/.qz-configured"
[ -f "$stamp" ] && exit 0
echo "setup: creating the Wine prefix in $WINEPREFIX (takes a while the first time)"
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
# No window manager under Xvfb: without this Wine stalls ~2 s whenever an active window hides.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w
touch "$stamp"
