#!/usr/bin/env bash
# Makes (once) a Wine prefix like the build's own for a screen or a system of another kind:
#   make_test_prefix.sh win32|win64 TARGET_DIR dpi=DPI         a screen of DPI dots per inch
#   make_test_prefix.sh win32|win64 TARGET_DIR locale=LOCALE   a system of another language
# The copy shares the unchanged files of drive_c with the build's prefix through hard links
# and has registry files of its own, where the setting is made.
#
# A locale prefix (LOCALE: en_US.UTF-8, ja_JP.UTF-8) is run with QZ_WINE_LANG=LOCALE, which
# gives Wine that system code page (1252, 932). Like every Windows, it links Tahoma to the
# installed CJK font (HKLM\...\FontLink\SystemLink), without which Wine draws boxes for
# Chinese text in every program on such a system.
set -euo pipefail
arch=$1 target=$2 setting=$3
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cjk_font_file=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
cjk_font_link="wqy-microhei.ttc,WenQuanYi Micro Hei"
stamp="$target/.qz-setting"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$setting" ]; then exit 0; fi

fail() { echo "make_test_prefix: $*" >&2; exit 1; }
export QZ_WINE_ARCH=$arch
unset QZ_WINEPREFIX QZ_WINEPREFIX64 QZ_WINE_LANG
case $setting in
  dpi=*) ;;
  locale=*)
    normal() { tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/'; }
    locale -a 2>/dev/null | normal | grep -qx "$(echo "${setting#locale=}" | normal)" ||
      fail "the locale ${setting#locale=} is not generated here; run ./dev setup"
    [ -f "$cjk_font_file" ] || fail "no CJK font at $cjk_font_file; run ./dev setup (fonts-wqy-microhei)"
    export QZ_WINE_LANG=${setting#locale=}
    ;;
  *) fail "the setting must be dpi=N or locale=NAME, not '$setting'" ;;
esac
source "$root/tools/wineenv.sh"
base=$WINEPREFIX
[ -f "$base/.qz-configured" ] || fail "no Wine prefix at $base; run: QZ_WINE_ARCH=$arch tools/wineprefix.sh"
rm -rf "$target"
mkdir -p "$target"
cp -al "$base/drive_c" "$target/"
cp -a "$base/dosdevices" "$base"/*.reg "$base/.update-timestamp" "$target/"
export WINEPREFIX=$target
case $setting in
  dpi=*)
    "$QZ_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${setting#dpi=}" /f \
      >/dev/null 2>&1 || fail "could not set LogPixels=${setting#dpi=} in $target"
    ;;
  locale=*)
    "$QZ_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v Tahoma /t REG_MULTI_SZ /d "$cjk_font_link" /f >/dev/null 2>&1 ||
      fail "could not link Tahoma to $cjk_font_link in $target"
    ;;
esac
"$QZ_WINESERVER" -w
echo "$setting" >"$stamp"
