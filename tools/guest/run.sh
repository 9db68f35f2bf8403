#!/usr/bin/env bash
# Runs the win32 ctest suite inside the emulated 32-bit guest, for machines that run 64-bit
# code only: run.sh JUNIT_OUT [ctest arguments...]
# One boot for the whole suite. The guest sees the host's / read-only (with a tmpfs overlay
# for its writes) and writes its results to build/guest/share. Prints ctest's output, then
# one line "guest: ..." with its times (also kept in build/guest/summary for ./dev test's
# summary). Exit status: ctest's, or 1 with the failed
# step named (boot, prefix, display, report) and the guest's console shown.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
GUEST="$ROOT/build/guest"
PARTS="$GUEST/parts"
SHARE="$GUEST/share"
CONSOLE="$GUEST/console.log"
junit_out=$1; shift
# The whole guest, boot to power-off, is held to this (seconds); the prefix of a first run
# takes minutes of it.
LIMIT=${QZ_GUEST_TIME_LIMIT:-3000}
# The win32 prefix depends only on Wine and on how we configure it, so one made by any tree
# is kept for the machine (a fresh clone then does not pay minutes for it again).
STORE_DIR=${QZ_GUEST_PREFIX_STORE:-${XDG_CACHE_HOME:-$HOME/.cache}/qzusersyslogin}
prefix_key=$( { /usr/lib/wine/wine64 --version 2>&1; cat "$ROOT/tools/wineprefix.sh"; } | sha256sum | cut -c1-16)
PREFIX_STORE="$STORE_DIR/wineprefix32-$prefix_key.tar"

failed_step() {  # step explanation
  echo "guest: step '$1' failed: $2" >&2
  if [ -s "$CONSOLE" ]; then echo "guest: its console (last 40 lines of $CONSOLE):" >&2; tail -n 40 "$CONSOLE" >&2; fi
  local file
  for file in prefix.log display.log; do
    [ -s "$SHARE/$file" ] && { echo "guest: $file:" >&2; tail -n 20 "$SHARE/$file" >&2; }
  done
  exit 1
}

[ -f "$PARTS/vmlinuz" ] && [ -f "$PARTS/initramfs.cpio.gz" ] ||
  failed_step parts "no guest kernel or initramfs in $PARTS; run ./dev setup"
command -v qemu-system-x86_64 >/dev/null || failed_step parts "qemu-system-x86_64 is not installed; run ./dev setup"

mkdir -p "$SHARE"
rm -f "$SHARE"/{started,rc,rc.part,phases,win32.xml,ctest.log,failed-step,prefix.log,display.log,wine-start.log,test-phases.log} \
      "$SHARE"/wineprefix32.tar* "$CONSOLE" "$GUEST/summary"
# The guest's init runs suite.sh from the share; it hands over to the tree's own script.
{
  echo '#!/bin/bash'
  printf 'exec /bin/bash %q %q %q' "$ROOT/tools/guest/suite-in-guest.sh" "$ROOT" "$PREFIX_STORE"
  printf ' %q' "$@"
  echo
} >"$SHARE/suite.sh"

started=$(date +%s)
# -cpu max with SMAP makes every 32-bit process oops on its iret under QEMU 7.2's TCG;
# -smp 2 with multi-threaded TCG is the fastest on two cores.
timeout --kill-after=20 "$LIMIT" qemu-system-x86_64 \
  -accel tcg,thread=multi,tb-size=512 -cpu max,-smap -smp 2 -m 4096 \
  -nographic -no-reboot -nodefaults -serial stdio -monitor none \
  -kernel "$PARTS/vmlinuz" -initrd "$PARTS/initramfs.cpio.gz" \
  -append "console=ttyS0 panic=-1 mitigations=off quiet" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$SHARE,mount_tag=qzguest,security_model=none,multidevs=remap" \
  </dev/null >"$CONSOLE" 2>&1
qemu_status=$?
elapsed=$(( $(date +%s) - started ))

[ $qemu_status = 124 ] || [ $qemu_status = 137 ] && timed_out=" (stopped at the ${LIMIT} s limit)" || timed_out=""
[ -f "$SHARE/started" ] || failed_step boot "the guest never reached the suite script$timed_out"
if [ -f "$SHARE/wineprefix32.tar" ]; then
  mkdir -p "$STORE_DIR" && rm -f "$STORE_DIR"/wineprefix32-*.tar && mv "$SHARE/wineprefix32.tar" "$PREFIX_STORE"
fi
[ -f "$SHARE/failed-step" ] && failed_step "$(cat "$SHARE/failed-step")" "inside the guest"
[ -s "$SHARE/ctest.log" ] && cat "$SHARE/ctest.log"
[ -s "$SHARE/test-phases.log" ] && python3 "$ROOT/tools/guest/phases.py" "$SHARE/test-phases.log"
[ -f "$SHARE/rc" ] && [ -f "$SHARE/win32.xml" ] ||
  failed_step report "the suite did not report$timed_out after $elapsed s"
cp "$SHARE/win32.xml" "$junit_out"
echo "in $(sed -n 's/^suite //p' "$SHARE/phases") s; the guest $elapsed s from start to power-off, $(grep '^prefix' "$SHARE/phases") s" \
  >"$GUEST/summary"
echo "guest: the suite ran $(cat "$GUEST/summary")"
exit "$(cat "$SHARE/rc")"
