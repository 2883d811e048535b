#!/usr/bin/env bash
# Runs the window tests that need a real X server (ctest label x11) from
# build/: starts Xvfb on a free display with the Polish keyboard layout, runs
# them there on Qt's xcb platform, and stops Xvfb again, also on failure.
# Extra arguments go to ctest (-V shows every case).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb chooses a free display and writes its number once it takes connections.
# Without -noreset it would start afresh, with the default layout, each time
# its last client leaves.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" </dev/null \
  >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(cat "$work/display")"
setxkbmap -layout pl
# With no window manager, a window that loses the focus hands it to the root
# window, which passes keys on to whatever lies under the pointer; the pointer
# is parked off the windows so that no key arrives by that accident.
xdotool mousemove 1270 1010

QT_QPA_PLATFORM=xcb ctest --test-dir build -L x11 --output-on-failure "$@"
