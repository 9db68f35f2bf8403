#!/usr/bin/env bash
# Runs inside the emulated 32-bit guest (started by tools/guest/run.sh): the win32 ctest suite
# of this tree under the guest's one Xvfb and one wineserver. Results go to the writable share:
#   started   written first, so the host can tell a guest that never booted from a suite
#             that never reported
#   ctest.log ctest's output;  win32.xml its JUnit report;  rc its exit code
#   phases    seconds spent restoring or making the prefix, starting Wine, running the suite
#   prefix.log the prefix step's output;  wineprefix32.tar a newly made prefix, for the host
#             to keep
# Wine's output goes to files, never through a pipe: Wine's background processes keep a
# pipe open and can hang whoever reads it.
set -uo pipefail
share=/mnt/qzguest
ROOT=$1 prefix_store=$2; shift 2
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
date +%s >"$share/started"
cd "$ROOT" || exit 1

# Whatever the host's /tmp holds (its X servers' locks, its wineserver sockets) means nothing
# here; the overlay hides it for this guest only.
rm -rf /tmp/.wine-* /tmp/.X*-lock /tmp/.X11-unix

# The win32 prefix: restored from the host's store when an earlier run made it, else made
# now (the slow part of a first run: minutes under emulation) and handed to the host to keep.
export QZ_WINE_ARCH=win32
unset QZ_WINEPREFIX
source "$ROOT/tools/wineenv.sh"
phase_start=$(date +%s)
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
if [ -f "$prefix_store" ] && tar -xf "$prefix_store" -C "$(dirname "$WINEPREFIX")" >"$share/prefix.log" 2>&1 &&
   [ -f "$WINEPREFIX/.qz-configured" ]; then
  prefix_phase="prefix restored"
else
  rm -rf "$WINEPREFIX"
  if ! "$ROOT/tools/wineprefix.sh" >"$share/prefix.log" 2>&1; then
    echo "prefix" >"$share/failed-step"
    exit 1
  fi
  tar -cf "$share/wineprefix32.tar.part" -C "$(dirname "$WINEPREFIX")" "$(basename "$WINEPREFIX")" &&
    mv "$share/wineprefix32.tar.part" "$share/wineprefix32.tar"
  prefix_phase="prefix made"
fi
echo "$prefix_phase $(( $(date +%s) - phase_start ))" >"$share/phases"

source "$ROOT/tools/xvfb.sh"
export QZ_FORCE_XVFB=1
start_display >"$share/display.log" 2>&1 || { echo "display" >"$share/failed-step"; exit 1; }
# One wineserver for the whole suite, and Wine's own background processes started here,
# with their output in a file, so no test's output pipe is held by them.
phase_start=$(date +%s)
qz_wineserver -p
qz_wine cmd.exe /c exit >"$share/wine-start.log" 2>&1
echo "wine started $(( $(date +%s) - phase_start ))" >>"$share/phases"

# Code runs here several times slower than on the machine itself: the tests' waits and
# time bounds grow by this (tests/support/TestTime.h).
export QZ_TEST_TIME_SCALE=${QZ_TEST_TIME_SCALE:-3}
# Each test process's start, tests and end, for the host to tell where a slow one's time went
# (tools/guest/phases.py).
export QZ_TEST_PHASE_LOG="$share/test-phases.log"
phase_start=$(date +%s)
# Every test's own TIMEOUT grows by the scale through tests/TimeScale.cmake; those without one
# take the presets' default (300 s, CMakePresets.json), grown here the same way.
ctest --preset win32 --timeout "$((300 * QZ_TEST_TIME_SCALE))" --output-junit "$share/win32.xml" "$@" \
  >"$share/ctest.log" 2>&1
echo $? >"$share/rc.part"
echo "suite $(( $(date +%s) - phase_start ))" >>"$share/phases"

qz_wineserver -k >/dev/null 2>&1
stop_display
mv "$share/rc.part" "$share/rc"
sync
