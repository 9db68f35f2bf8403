# Sourced: start_display starts a private Xvfb when there is no display and sets DISPLAY;
# stop_display ends it (by its process id). One server per run, on a free display number.
QZ_XVFB_PID=""
QZ_OUTER_DISPLAY="${DISPLAY:-}"
start_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${QZ_FORCE_XVFB:-}" ]; then return 0; fi
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -ac >/dev/null 2>&1 &
    QZ_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then export DISPLAY=":$n"; return 0; fi
      kill -0 "$QZ_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$QZ_XVFB_PID" 2>/dev/null || true
    QZ_XVFB_PID=""
  done
  echo "could not start Xvfb" >&2
  return 1
}
stop_display() {
  if [ -n "$QZ_XVFB_PID" ]; then kill "$QZ_XVFB_PID" 2>/dev/null || true; wait "$QZ_XVFB_PID" 2>/dev/null || true; QZ_XVFB_PID=""; fi
  # The next start_display must not take the ended server for a display of the caller's.
  if [ -n "$QZ_OUTER_DISPLAY" ]; then export DISPLAY="$QZ_OUTER_DISPLAY"; else unset DISPLAY; fi
}
