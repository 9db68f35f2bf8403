#!/usr/bin/env bash
# The release archive as a CMake package: check_cmake_package.sh ZIP (./dev test runs it).
# The archive is unpacked; the host project tests/dist/cmake_host is configured with the MinGW
# toolchain for 32 and for 64 bits against it (CMAKE_PREFIX_PATH), built, and must have the
# DLL of its bitness beside it; the host of each build this machine runs under Wine
# (QZ_WINDOWS_BUILDS, tools/hostarch.sh) shows the dialog there; asking for version 2.0 fails.
# Needs both presets' test support built (it builds them) and a display (./dev starts one).
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
zip=${1:?usage: check_cmake_package.sh ZIP}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "cmake package: $*" >&2; exit 1; }

python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/QZUserSysLogin" ||
  fail "cannot unpack $zip"
[ -f "$work/QZUserSysLogin/cmake/QZUserSysLoginConfig.cmake" ] || fail "the archive has no cmake/QZUserSysLoginConfig.cmake"

configure_host() {  # preset folder [cmake arguments...]
  local preset=$1 out=$2; shift 2
  local processor=i686; [ "$preset" = win64 ] && processor=x86_64
  cmake -S "$ROOT/tests/dist/cmake_host" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$processor.cmake" \
    -DCMAKE_PREFIX_PATH="$work/QZUserSysLogin" -DQZ_BUILD_DIR="$ROOT/build/$preset" "$@"
}

for pair in win32:x86 win64:x64; do
  preset=${pair%%:*} folder=${pair##*:}
  cmake --build --preset "$preset" --target qz_testsupport >/dev/null ||
    fail "building the $preset test support failed"
  out="$work/host-$preset"
  configure_host "$preset" "$out" >"$work/configure-$preset.log" 2>&1 ||
    { cat "$work/configure-$preset.log" >&2; fail "configuring the $preset host failed"; }
  cmake --build "$out" >"$work/build-$preset.log" 2>&1 ||
    { cat "$work/build-$preset.log" >&2; fail "building the $preset host failed"; }
  cmp -s "$out/QZUserSysLogin.dll" "$work/QZUserSysLogin/$folder/QZUserSysLogin.dll" ||
    fail "the $preset host does not have $folder/QZUserSysLogin.dll beside it"
  # The import came through the package's target: the program imports ActiveLogin from the DLL.
  objdump=$( [ "$preset" = win64 ] && echo x86_64 || echo i686 )-w64-mingw32-objdump
  "$objdump" -p "$out/cmake_host.exe" | grep -A3 'DLL Name: QZUserSysLogin.dll' | grep -q 'ActiveLogin' ||
    fail "the $preset host does not import ActiveLogin from QZUserSysLogin.dll"
  echo "cmake package: the $preset host found the package, links $folder's import library and has the DLL beside it"

  case " ${QZ_WINDOWS_BUILDS:-win64} " in
    *" $preset "*)
      "$ROOT/tools/wine-run.sh" "$preset" "$out/cmake_host.exe" || fail "the $preset host did not show the dialog under Wine"
      ;;
    *) echo "cmake package: the $preset host not run (this machine runs no $preset code under Wine)" ;;
  esac
done

if configure_host win64 "$work/host-version-2" -DQZ_REQUEST_VERSION=2.0 >"$work/configure-2.0.log" 2>&1; then
  fail "find_package(QZUserSysLogin 2.0) succeeded against an archive of another version"
fi
grep -q 'compatible with requested version "2.0"' "$work/configure-2.0.log" ||
  { cat "$work/configure-2.0.log" >&2; fail "find_package(QZUserSysLogin 2.0) failed, but not for the version"; }
echo "cmake package: asking for version 2.0 fails, as the version file says"
