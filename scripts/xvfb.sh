# Starts a private virtual X display on a free number for the programs of a
# test run, and stops it again.
zumpley_start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    ZUMPLEY_XVFB_PID=$!
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X${n}" ] && { export DISPLAY=":$n"; return 0; }
      kill -0 "$ZUMPLEY_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
  done
  echo "Could not start a virtual X display (Xvfb)." >&2
  return 1
}

zumpley_stop_xvfb() {
  [ -n "${ZUMPLEY_XVFB_PID:-}" ] && kill "$ZUMPLEY_XVFB_PID" 2>/dev/null
  wait "${ZUMPLEY_XVFB_PID:-}" 2>/dev/null
  ZUMPLEY_XVFB_PID=
}
