# Starts a private virtual X display for the programs of a test run, and stops
# it again. The server picks a free display number itself (-displayfd), so
# runs side by side never share a screen.
zumpley_start_xvfb() {
  local fifo dir n
  dir=$(mktemp -d) || return 1
  fifo="$dir/display"
  mkfifo "$fifo" || { rm -rf "$dir"; return 1; }
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  ZUMPLEY_XVFB_PID=$!
  n=$(timeout 10 head -n 1 "$fifo")
  rm -rf "$dir"
  if [ -n "$n" ] && kill -0 "$ZUMPLEY_XVFB_PID" 2>/dev/null; then
    export DISPLAY=":$n"
    return 0
  fi
  kill "$ZUMPLEY_XVFB_PID" 2>/dev/null
  echo "Could not start a virtual X display (Xvfb)." >&2
  return 1
}

zumpley_stop_xvfb() {
  [ -n "${ZUMPLEY_XVFB_PID:-}" ] && kill "$ZUMPLEY_XVFB_PID" 2>/dev/null
  wait "${ZUMPLEY_XVFB_PID:-}" 2>/dev/null
  ZUMPLEY_XVFB_PID=
}
