#!/usr/bin/env bash
# Runs the window tests that need a real X server (ctest label x11) from
# build/: starts Xvfb on a free display with the Polish keyboard layout, runs
# them there on Qt's xcb platform, and stops Xvfb again, also on failure.
# Extra arguments go to ctest (-V shows every case).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/x11.sh
trap stop_xvfb EXIT
start_xvfb 1280x1024
# With no window manager, a window that loses the focus hands it to the root
# window, which passes keys on to whatever lies under the pointer; the pointer
# is parked off the windows so that no key arrives by that accident.
xdotool mousemove 1270 1010

QT_QPA_PLATFORM=xcb ctest --test-dir build -L x11 --output-on-failure "$@"
