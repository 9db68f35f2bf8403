#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz build for the given number of seconds each,
# starting from its committed corpus (tests/fuzz/<target>/) and replaying its regression inputs.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
secs=${1:-10}
status=0
ran=0
shopt -s nullglob
# Every target once: the fuzz build puts them all in build/fuzz/fuzz/.
for bin in "$ROOT"/build/fuzz/fuzz/*_fuzzer; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  ran=$((ran + 1))
  corpus="$ROOT/tests/fuzz/${name%_fuzzer}"
  work=$(mktemp -d)
  seeds=()
  [ -d "$corpus" ] && seeds+=("$corpus")
  echo "fuzzing $name for ${secs}s"
  if ! "$bin" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
        -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$work/log" 2>&1; then
    echo "FUZZ FAILURE in $name (inputs kept in $work):"; tail -n 40 "$work/log"; status=1
  else
    rm -rf "$work"
  fi
done
# A fuzz build that made no target is a failure, not a quiet pass.
if [ $ran = 0 ]; then echo "fuzz: no fuzzer found in build/fuzz/fuzz; build the fuzz preset first" >&2; status=1; fi
exit $status
