#!/usr/bin/env bash
# ./dev setup | build | test | dist | demo | bench | fuzz [seconds]
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
source "$ROOT/tools/xvfb.sh"

usage() { echo "usage: ./dev setup|build|test|dist|demo|bench|fuzz [seconds]"; }

# Both Windows builds are always built (the compilers run anywhere); which of them can be
# run under Wine depends on the machine (tools/hostarch.sh).
WINDOWS_PRESETS="win32 win64"

configure_build() {  # preset [targets...]
  local preset=$1; shift
  cmake --preset "$preset" >/dev/null || { echo "build: configuring the $preset preset failed" >&2; return 1; }
  if [ $# -gt 0 ]; then cmake --build --preset "$preset" --target "$@"; else cmake --build --preset "$preset"; fi
}

# Wine's environment (tools/wineenv.sh, which sets the locale) is taken in a process of its
# own, never in this shell: this shell started before setup generated the locales, and a
# process goes on reading the locale archive it first opened, so setting the new locale here
# would print a setlocale warning.
wine_session_end() {  # arch
  QZ_WINE_ARCH=$1 bash -c 'source "$1/tools/wineenv.sh" && qz_wineserver -k' _ "$ROOT" >/dev/null 2>&1 || true
  stop_display
}

# Which Windows builds the machine can run is asked once setup has installed Wine: asked
# before, a new machine would look unable to run 32-bit code.
cmd_setup() { "$ROOT/tools/setup.sh" && source "$ROOT/tools/hostarch.sh"; }

cmd_build() {
  cmd_setup || return 1
  local preset
  for preset in $WINDOWS_PRESETS native; do configure_build "$preset" || return 1; done
}

# The release archive (tools/dist.py): both DLLs and their import libraries built in their
# release presets, then packed into build/dist/; prints the archive's path.
make_dist() {
  local preset
  for preset in $WINDOWS_PRESETS; do
    configure_build "$preset" QZUserSysLogin QZUserSysLogin_import >&2 || return 1
  done
  python3 "$ROOT/tools/dist.py" "$ROOT/build/dist"
}

cmd_dist() {
  cmd_setup || return 1
  local zip; zip=$(make_dist) || return 1
  echo "dist: $zip"
  (cd "$(dirname "$zip")" && sha256sum "$(basename "$zip")")
}

# The archive made twice, the second time with the DLLs and import libraries made anew, the
# same bytes both times; then its contents checked (tests/dist/check_archive.py).
check_dist() {
  local zip first preset
  zip=$(make_dist) || return 1
  first=$(mktemp)
  cp "$zip" "$first"
  for preset in $WINDOWS_PRESETS; do
    rm -f "$ROOT/build/$preset/QZUserSysLogin.dll" "$ROOT/build/$preset/import/"*
  done
  zip=$(make_dist) || { rm -f "$first"; return 1; }
  if ! cmp "$first" "$zip"; then
    echo "dist: two runs gave different archives" >&2; rm -f "$first"; return 1
  fi
  rm -f "$first"
  echo "dist: two runs gave the same bytes, $(sha256sum "$zip" | cut -d' ' -f1)"
  python3 "$ROOT/tests/dist/check_archive.py" "$zip"
}

# The archive as a CMake host takes it (tests/dist/check_cmake_package.sh): found by
# find_package in both bitnesses, the DLL copied beside the host, the hosts this machine can
# run shown under Wine.
check_cmake_package() {
  local zip rc
  zip=$(make_dist) || return 1
  start_display || { echo "dist: no display for the CMake package's hosts" >&2; return 1; }
  QZ_WINDOWS_BUILDS="$QZ_WINDOWS_BUILDS" "$ROOT/tests/dist/check_cmake_package.sh" "$zip"; rc=$?
  local preset
  for preset in $QZ_WINDOWS_BUILDS; do wine_session_end "$preset"; done
  stop_display
  return $rc
}

# The archive signed with a throwaway certificate (tests/dist/check_signed_dist.sh).
check_signed_dist() {
  make_dist >/dev/null || return 1
  "$ROOT/tests/dist/check_signed_dist.sh"
}

# Counts of one ctest run, read from its JUnit report: "tests failures skipped".
junit_counts() {
  python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
try:
    suite = ET.parse(sys.argv[1]).getroot()
except Exception:
    print("0 0 0"); sys.exit()
print(suite.get("tests", "0"), suite.get("failures", "0"), suite.get("skipped", "0"))
PY
}

cmd_test() {
  cmd_setup || return 1
  local results=() failed=0 tests_passed=0 tests_failed=0 tests_skipped=0 junit last_counts="" win32_line=""
  junit=$(mktemp -d)
  step() {  # name command...
    local name=$1; shift
    echo "=== $name"
    if "$@"; then results+=("PASS  $name"); else results+=("FAIL  $name"); failed=1; fi
  }
  # Adds one run's JUnit counts to the totals: count_report preset report status.
  count_report() {
    local preset=$1 report=$2 rc=$3 n f s
    read -r n f s < <(junit_counts "$report")
    last_counts="$((n - f - s)) passed, $f failed"
    if [ "$n" = 0 ]; then
      echo "test: the $preset run executed no test" >&2; tests_failed=$((tests_failed + 1)); return 1
    fi
    tests_passed=$((tests_passed + n - f - s)); tests_failed=$((tests_failed + f)); tests_skipped=$((tests_skipped + s))
    # A skipped test is a quieter suite, not a pass.
    [ "$s" = 0 ] || { echo "test: $s test(s) of the $preset run skipped" >&2; rc=1; }
    return $rc
  }
  run_ctest() {  # preset [ctest args...]
    local preset=$1; shift
    local report="$junit/$preset-$RANDOM.xml"
    ctest --preset "$preset" --output-junit "$report" "$@"
    count_report "$preset" "$report" $?
  }
  # The win32 suite on a machine that runs no 32-bit code: inside the emulated guest.
  # Only what runs 32-bit code goes to the guest: the checks that execute none (label
  # static: the notes, the header, import-library and export-table checks) run here.
  run_guest_ctest() {
    local report="$junit/win32-guest.xml" rc
    "$ROOT/tools/guest/run.sh" "$report" -LE static $QZ_GUEST_CTEST_ARGS; rc=$?
    count_report win32 "$report" $rc; rc=$?
    win32_line="win32: ran in an emulated 32-bit guest ($last_counts; $QZ_GUEST_SUITE_NAME $(cat "$ROOT/build/guest/summary" 2>/dev/null || echo "no times"))"
    return $rc
  }
  step "native build (ASan+UBSan)" configure_build native-asan
  step "native tests (ASan+UBSan)" run_ctest native-asan
  local preset
  for preset in $WINDOWS_PRESETS; do
    step "$preset build" configure_build "$preset"
    case " $QZ_WINDOWS_BUILDS " in
      *" $preset "*)
        if start_display; then
          step "$preset tests (Wine)" run_ctest "$preset"
        else
          results+=("FAIL  $preset tests (no display)"); failed=1
        fi
        wine_session_end "$preset"
        ;;
      *)
        if [ "$preset" = win32 ] && qz_guest_on; then
          win32_line="win32: the emulated 32-bit guest did not report"
          step "$preset static checks (on this machine)" run_ctest "$preset" -L static
          step "$preset tests (emulated 32-bit guest)" run_guest_ctest
        else
          # What needs no Wine still runs: the shipped DLL's export and import tables.
          step "$preset static checks" run_ctest "$preset" -L static
        fi
        ;;
    esac
  done
  step "release archive (contents, reproducible)" check_dist
  step "release archive signed with a test certificate" check_signed_dist
  step "release archive as a CMake package" check_cmake_package
  step "fuzz build" configure_build fuzz fuzzers
  step "fuzz smoke" "$ROOT/tools/fuzz.sh" 10
  rm -rf "$junit"
  echo
  echo "=== summary"
  printf '%s\n' "${results[@]}"
  case " $QZ_WINDOWS_BUILDS " in
    *" win32 "*) echo "win32: ran under this machine's Wine" ;;
    *) if qz_guest_on; then echo "$win32_line"; else echo "$QZ_WIN32_NOT_RUN_LINE"; fi ;;
  esac
  echo "tests: $tests_passed passed, $tests_failed failed"
  [ $tests_failed = 0 ] || failed=1
  return $failed
}

cmd_demo() {
  cmd_setup || return 1
  local build; build=$(qz_primary_build)
  configure_build "$build" || return 1
  [ "$build" = win32 ] || echo "$QZ_WIN32_NOT_RUN_LINE"
  QZ_DEMO_BUILD="$ROOT/build/$build" QZ_WINE_ARCH=$build "$ROOT/tools/demo.sh"
}

cmd_bench() {
  cmd_setup || return 1
  local build; build=$(qz_primary_build)
  configure_build native || return 1
  local preset
  for preset in $WINDOWS_PRESETS; do configure_build "$preset" || return 1; done
  [ "$build" = win32 ] || echo "$QZ_WIN32_NOT_RUN_LINE"
  QZ_BENCH_BUILDS="$QZ_WINDOWS_BUILDS" "$ROOT/tools/bench.sh"
}

cmd_fuzz() {
  cmd_setup || return 1
  configure_build fuzz fuzzers || return 1
  "$ROOT/tools/fuzz.sh" "${1:-300}"
}

case "${1:-}" in
  setup) cmd_setup ;;
  build) cmd_build ;;
  test) cmd_test ;;
  dist) cmd_dist ;;
  demo) cmd_demo ;;
  bench) cmd_bench ;;
  fuzz) shift; cmd_fuzz "$@" ;;
  *) usage; exit 2 ;;
esac
