# Sourced: decides, once per run, which Windows builds this machine can test.
# Some build machines run 64-bit user code only (their kernel refuses every 32-bit x86
# program), so wine32 cannot start there; those test the x64 build alone.
# QZ_FORCE_64BIT_ONLY=1 takes that path on any machine.
qz_runs_32bit() {
  [ -z "${QZ_FORCE_64BIT_ONLY:-}" ] || return 1
  [ -x /usr/lib/wine/wine ] || return 1
  /usr/lib/wine/wine --version >/dev/null 2>&1
}
# Exported, so the scripts ./dev runs (setup, bench) reuse the answer instead of asking again.
if [ -z "${QZ_WINDOWS_BUILDS:-}" ]; then
  if qz_runs_32bit; then QZ_WINDOWS_BUILDS="win32 win64"; else QZ_WINDOWS_BUILDS="win64"; fi
fi
export QZ_WINDOWS_BUILDS
QZ_WIN32_NOT_RUN_LINE="win32: not run, this machine runs no 32-bit x86 code; win64 ran instead"
# The build the demo and the benchmarks run: the product as shipped where it can run.
qz_primary_build() { case " $QZ_WINDOWS_BUILDS " in *" win32 "*) echo win32 ;; *) echo win64 ;; esac; }
# Where the machine runs no 32-bit code, ./dev test runs the win32 suite inside an emulated
# 32-bit guest (tools/guest/). QZ_SKIP_GUEST=1 turns that off for a quick local run; the
# summary then says so.
qz_guest_on() { [ -z "${QZ_SKIP_GUEST:-}" ]; }
if ! qz_guest_on; then
  QZ_WIN32_NOT_RUN_LINE="win32: guest run off (QZ_SKIP_GUEST=1): the 32-bit DLL was built and its export and import tables checked, no test ran it; win64 ran instead"
fi
# What the guest runs: the whole win32 suite unless QZ_GUEST_CTEST_ARGS narrows it.
QZ_GUEST_CTEST_ARGS=${QZ_GUEST_CTEST_ARGS:-}
QZ_GUEST_SUITE_NAME="full suite"
[ -z "$QZ_GUEST_CTEST_ARGS" ] || QZ_GUEST_SUITE_NAME="ctest $QZ_GUEST_CTEST_ARGS"
