#!/usr/bin/env bash
# Runs one Windows program under the project's Wine prefix (used by ctest as the emulator).
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wineenv.sh"
exec wine "$@"
