# Sourced: the environment every Wine run of the project uses.
# QZ_WINE_ARCH picks the build it serves: win32 (the 32-bit loader and a 32-bit prefix)
# or win64 (the 64-bit loader and a 64-bit prefix). The loaders are called by path: the
# Debian `wine` wrapper always picks the 32-bit one when wine32 is installed.
QZ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QZ_WINE_ARCH="${QZ_WINE_ARCH:-win32}"
case "$QZ_WINE_ARCH" in
  win64)
    export WINEPREFIX="${QZ_WINEPREFIX64:-$QZ_ROOT/build/wineprefix64}"
    export WINEARCH=win64
    QZ_WINE=/usr/lib/wine/wine64
    QZ_WINESERVER=/usr/lib/wine/wineserver64
    ;;
  win32)
    export WINEPREFIX="${QZ_WINEPREFIX:-$QZ_ROOT/build/wineprefix}"
    export WINEARCH=win32
    QZ_WINE=/usr/lib/wine/wine
    QZ_WINESERVER=/usr/lib/wine/wineserver32
    ;;
  *) echo "wineenv: QZ_WINE_ARCH must be win32 or win64, not '$QZ_WINE_ARCH'" >&2; return 1 ;;
esac
export WINELOADER="$QZ_WINE" WINESERVER="$QZ_WINESERVER"
# QZ_WINEDEBUG turns Wine's own checks on for one run (a stress test's warn+heap);
# QZ_WINE_NO_DEBUGGER=1 lets a crash end the program at once instead of starting winedbg.
export WINEDEBUG="${QZ_WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${QZ_WINE_NO_DEBUGGER:+;winedbg.exe=d}"
# The language of the system Wine plays, and so its code page: zh_CN.UTF-8 (936, GBK) unless
# QZ_WINE_LANG names another (the locale tests use en_US.UTF-8 for 1252, ja_JP.UTF-8 for 932).
export LANG="${QZ_WINE_LANG:-zh_CN.UTF-8}"
export LC_ALL="$LANG"

qz_wine() { "$QZ_WINE" "$@"; }
qz_wineserver() { "$QZ_WINESERVER" "$@"; }
