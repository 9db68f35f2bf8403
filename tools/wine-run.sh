#!/usr/bin/env bash
# Runs one Windows program under the project's Wine prefix for its build (used by ctest as
# the emulator): wine-run.sh win32|win64 program [arguments...]
export QZ_WINE_ARCH="$1"; shift
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wineenv.sh" || exit 1
exec "$QZ_WINE" "$@"
