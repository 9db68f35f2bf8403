#!/usr/bin/env bash
# Runs one Windows program under the project's Wine prefix for its build (used by ctest as
# the emulator): wine-run.sh win32|win64 program [arguments...]
export QZ_WINE_ARCH="$1"; shift
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wineenv.sh" || exit 1
# With QZ_TEST_PHASE_LOG set (the emulated guest), each run's process start and end go to that
# file, under an id the program finds in QZ_TEST_RUN_ID (tests/support/TestMain.cpp adds its
# own main's start and end); a run that ctest ends for its time-out has no end line.
if [ -n "${QZ_TEST_PHASE_LOG:-}" ]; then
  export QZ_TEST_RUN_ID="$$-$RANDOM"
  echo "$(date +%s%3N) $QZ_TEST_RUN_ID process-started $(basename "$1") ${*:2}" >>"$QZ_TEST_PHASE_LOG"
  "$QZ_WINE" "$@"
  rc=$?
  echo "$(date +%s%3N) $QZ_TEST_RUN_ID process-ended $rc" >>"$QZ_TEST_PHASE_LOG"
  exit $rc
fi
exec "$QZ_WINE" "$@"
