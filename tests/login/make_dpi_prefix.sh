#!/usr/bin/env bash
# Makes (once) a Wine prefix like the build's own whose screen has DPI dots per inch:
#   make_dpi_prefix.sh win32|win64 DPI TARGET_DIR
# The copy shares the unchanged files of drive_c with the build's prefix through hard links
# and has registry files of its own, where the resolution is set.
set -euo pipefail
arch=$1 dpi=$2 target=$3
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
stamp="$target/.qz-dpi"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$dpi" ]; then exit 0; fi

export QZ_WINE_ARCH=$arch
unset QZ_WINEPREFIX QZ_WINEPREFIX64
source "$root/tools/wineenv.sh"
base=$WINEPREFIX
if [ ! -f "$base/.qz-configured" ]; then
  echo "make_dpi_prefix: no Wine prefix at $base; run: QZ_WINE_ARCH=$arch tools/wineprefix.sh" >&2
  exit 1
fi
rm -rf "$target"
mkdir -p "$target"
cp -al "$base/drive_c" "$target/"
cp -a "$base/dosdevices" "$base"/*.reg "$base/.update-timestamp" "$target/"
export WINEPREFIX=$target
if ! "$QZ_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1; then
  echo "make_dpi_prefix: could not set LogPixels=$dpi in $target" >&2
  exit 1
fi
"$QZ_WINESERVER" -w
echo "$dpi" >"$stamp"
