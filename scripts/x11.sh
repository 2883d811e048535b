# Sourced by the scripts that drive the real program under Xvfb: starts a
# private X server and finds windows by name. The caller's EXIT trap calls
# stop_xvfb.

# Starts Xvfb on a display number it picks itself (several may run at once)
# and exports DISPLAY.
start_xvfb() {
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 800x760x24 -nolisten tcp 3>"$number" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$number" ] && break
    sleep 0.1
  done
  export DISPLAY=:$(head -n1 "$number")
  rm -f "$number"
  [ "$DISPLAY" != ":" ] || { echo "Xvfb did not start" >&2; return 1; }
}

stop_xvfb() {
  [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true
}

# Waits for a window whose name matches $1 and prints its id.
wait_window() {
  local id
  for _ in $(seq 50); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
  echo "no window named '$1' appeared" >&2
  return 1
}

# Waits up to 10 s for process $1 to end.
wait_exit() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  echo "process $1 did not end" >&2
  return 1
}
