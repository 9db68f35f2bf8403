#!/usr/bin/env bash
# Makes (once) a Wine prefix like the build's own for a system of another language:
#   make_locale_prefix.sh win32|win64 LOCALE TARGET_DIR      (LOCALE: en_US.UTF-8, ja_JP.UTF-8)
# The tests then run in it with QZ_WINE_LANG=LOCALE, which gives Wine that system code page
# (1252, 932). Like every Windows, the prefix links Tahoma to the installed CJK font
# (HKLM\...\FontLink\SystemLink), without which Wine draws boxes for Chinese text in every
# program on such a system. The copy shares the unchanged files of drive_c with the build's
# prefix through hard links and has registry files of its own.
set -euo pipefail
arch=$1 locale=$2 target=$3
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cjk_font_file=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
cjk_font_link="wqy-microhei.ttc,WenQuanYi Micro Hei"
stamp="$target/.qz-locale"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$locale" ]; then exit 0; fi

normal() { tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/'; }
if ! locale -a 2>/dev/null | normal | grep -qx "$(echo "$locale" | normal)"; then
  echo "make_locale_prefix: the locale $locale is not generated here; run ./dev setup" >&2
  exit 1
fi
if [ ! -f "$cjk_font_file" ]; then
  echo "make_locale_prefix: no CJK font at $cjk_font_file; run ./dev setup (fonts-wqy-microhei)" >&2
  exit 1
fi

export QZ_WINE_ARCH=$arch
unset QZ_WINEPREFIX QZ_WINEPREFIX64
export QZ_WINE_LANG=$locale
source "$root/tools/wineenv.sh"
base=$WINEPREFIX
if [ ! -f "$base/.qz-configured" ]; then
  echo "make_locale_prefix: no Wine prefix at $base; run: QZ_WINE_ARCH=$arch tools/wineprefix.sh" >&2
  exit 1
fi
rm -rf "$target"
mkdir -p "$target"
cp -al "$base/drive_c" "$target/"
cp -a "$base/dosdevices" "$base"/*.reg "$base/.update-timestamp" "$target/"
export WINEPREFIX=$target
if ! "$QZ_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
       /v Tahoma /t REG_MULTI_SZ /d "$cjk_font_link" /f >/dev/null 2>&1; then
  echo "make_locale_prefix: could not link Tahoma to $cjk_font_link in $target" >&2
  exit 1
fi
"$QZ_WINESERVER" -w
echo "$locale" >"$stamp"
