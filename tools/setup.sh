#!/usr/bin/env bash
# Idempotent machine setup: packages, the locales Wine takes its code pages from and the
# Wine prefixes.
# Every step that fails says which step, what it ran and how to fix it, and exits non-zero.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine32:i386 wine64
          xvfb xauth fonts-wqy-microhei googletest cmake ninja-build zlib1g-dev libpng-dev
          clang libclang-rt-14-dev llvm lld locales imagemagick python3 x11-utils
          osslsigncode openssl)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# fail STEP COMMAND HINT: the one way a step reports failure.
fail() {
  echo "setup: step '$1' failed" >&2
  echo "setup:   ran: $2" >&2
  echo "setup:   fix: $3" >&2
  exit 1
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386 ||
    fail "i386 architecture" "dpkg --add-architecture i386" "run it as root; wine32 and the 32-bit MinGW runtime come from i386 packages"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  log=$(mktemp)
  as_root apt-get update -qq >"$log" 2>&1 ||
    { tail -n 20 "$log" >&2; fail "package lists" "apt-get update" "check the Debian sources in /etc/apt and the network, then run ./dev setup again"; }
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1 ||
    { tail -n 20 "$log" >&2; fail "packages" "apt-get install ${missing[*]}" "read apt's message above; on Debian 12 these packages come from main"; }
  rm -f "$log"
fi

# Wine takes its system code page from the locale: zh_CN.UTF-8 gives 936 (GBK), the one the
# tests run in; en_US.UTF-8 (1252) and ja_JP.UTF-8 (932) serve the locale tests, which show
# the dialog on systems of other languages.
missing_locales=()
for loc in zh_CN en_US ja_JP; do
  locale -a 2>/dev/null | grep -qi "^$loc\.utf-\?8$" || missing_locales+=("$loc")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
  echo "setup: generating ${missing_locales[*]/%/.UTF-8}"
  ok=1
  for loc in "${missing_locales[@]}"; do
    as_root sed -i "s/^# *\($loc.UTF-8 UTF-8\)/\1/" /etc/locale.gen &&
      { grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null; } ||
      ok=0
  done
  [ $ok = 1 ] && as_root locale-gen >/dev/null ||
    fail "locale" "locale-gen ${missing_locales[*]/%/.UTF-8}" \
         "install the locales package and enable ${missing_locales[*]/%/.UTF-8} in /etc/locale.gen; Wine needs them for code pages 936, 1252 and 932"
fi

source "$ROOT/tools/hostarch.sh"
for arch in $QZ_WINDOWS_BUILDS; do
  QZ_WINE_ARCH=$arch "$ROOT/tools/wineprefix.sh" || exit 1
done
# No 32-bit code here: the win32 suite runs in an emulated guest, whose parts come once.
case " $QZ_WINDOWS_BUILDS " in
  *" win32 "*) ;;
  *) if qz_guest_on; then "$ROOT/tools/guest/prepare.sh" || exit 1; fi ;;
esac
