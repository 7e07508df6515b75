# Starts a private Xvfb (24-bit, no window manager) and exports DISPLAY. Source this file;
# call zint_stop_xvfb when done (the test script does this through a trap).
zint_start_xvfb() {
  local n
  for n in $(seq 91 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    ZINT_XVFB_PID=$!
    # The display is ours only when its lock names our server: another script may have
    # picked the same number at the same moment, and a server that lost the race is a
    # zombie for a while, which kill -0 cannot tell from a live one.
    local holder
    for _ in $(seq 50); do
      holder=$(tr -d ' \n' < "/tmp/.X$n-lock" 2>/dev/null || true)
      if [ "$holder" = "$ZINT_XVFB_PID" ] && [ -e "/tmp/.X11-unix/X$n" ]; then
        export DISPLAY=":$n"
        return 0
      fi
      [ -n "$holder" ] && [ "$holder" != "$ZINT_XVFB_PID" ] && break
      sleep 0.1
    done
    kill "$ZINT_XVFB_PID" 2>/dev/null || true
    wait "$ZINT_XVFB_PID" 2>/dev/null || true
    ZINT_XVFB_PID=
  done
  echo "could not start Xvfb" >&2
  return 1
}
zint_stop_xvfb() {
  if [ -n "${ZINT_XVFB_PID:-}" ]; then
    kill "$ZINT_XVFB_PID" 2>/dev/null || true
    wait "$ZINT_XVFB_PID" 2>/dev/null || true
    ZINT_XVFB_PID=
  fi
}
