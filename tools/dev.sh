#!/usr/bin/env bash
# ./dev setup | build | test | demo | bench | fuzz [seconds]
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
source "$ROOT/tools/xvfb.sh"

usage() { echo "usage: ./dev setup|build|test|demo|bench|fuzz [seconds]"; }

configure_build() {  # preset [targets...]
  local preset=$1; shift
  cmake --preset "$preset" >/dev/null || return 1
  if [ $# -gt 0 ]; then cmake --build --preset "$preset" --target "$@"; else cmake --build --preset "$preset"; fi
}

wine_session_end() {
  ( source "$ROOT/tools/wineenv.sh"; wineserver -k >/dev/null 2>&1 || true )
  stop_display
}

cmd_setup() { "$ROOT/tools/setup.sh"; }

cmd_build() {
  cmd_setup || return 1
  configure_build win32 && configure_build native
}

cmd_test() {
  cmd_setup || return 1
  local results=() failed=0 tests_passed=0 tests_failed=0 out
  out=$(mktemp)
  step() {  # name command...
    local name=$1; shift
    echo "=== $name"
    if "$@" 2>&1 | tee "$out"; then results+=("PASS  $name"); else results+=("FAIL  $name"); failed=1; fi
    # ctest's closing line: "NN% tests passed, F tests failed out of N"
    local line f n
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -n 1)
    if [ -n "$line" ]; then
      f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
      n=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
      tests_passed=$((tests_passed + n - f)); tests_failed=$((tests_failed + f))
    elif [ "${results[-1]:0:4}" = FAIL ]; then
      tests_failed=$((tests_failed + 1))  # a build or fuzz step that failed
    fi
  }
  step "native build (ASan+UBSan)" configure_build native-asan
  step "native tests (ASan+UBSan)" ctest --preset native-asan
  step "win32 build" configure_build win32
  start_display || { echo "no display"; rm -f "$out"; return 1; }
  trap wine_session_end EXIT
  step "win32 tests (Wine)" ctest --preset win32
  wine_session_end
  trap - EXIT
  step "fuzz build" configure_build fuzz
  step "fuzz smoke" "$ROOT/tools/fuzz.sh" 10
  rm -f "$out"
  echo
  echo "=== summary"
  printf '%s\n' "${results[@]}"
  echo "tests: $tests_passed passed, $tests_failed failed"
  return $failed
}

cmd_demo() {
  cmd_setup || return 1
  configure_build win32 || return 1
  if [ ! -x "$ROOT/tools/demo.sh" ]; then echo "demo: the dialog is not built yet"; return 0; fi
  "$ROOT/tools/demo.sh"
}

cmd_bench() {
  cmd_setup || return 1
  configure_build native || return 1
  configure_build win32 || return 1
  "$ROOT/tools/bench.sh"
}

cmd_fuzz() {
  cmd_setup || return 1
  configure_build fuzz || return 1
  "$ROOT/tools/fuzz.sh" "${1:-300}"
}

case "${1:-}" in
  setup) cmd_setup ;;
  build) cmd_build ;;
  test) cmd_test ;;
  demo) cmd_demo ;;
  bench) cmd_bench ;;
  fuzz) shift; cmd_fuzz "$@" ;;
  *) usage; exit 2 ;;
esac
