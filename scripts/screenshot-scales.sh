#!/usr/bin/env bash
# Starts GADAK for the first time under Xvfb on a small and a large screen,
# each at 100 %, 150 % and 200 % (QT_SCALE_FACTOR), and takes a screenshot of
# the whole screen each time, to see that the window fits: screenshots/ in
# build/, or the folder given, one PNG per screen and scale, and the window's
# place and size printed for each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh test
[ -x build/gadak ] || { echo "build/gadak is missing: run scripts/build.sh first" >&2; exit 1; }
out=$(realpath -m "${1:-build/screenshots}")
mkdir -p "$out"

source scripts/x11.sh
work=""
gadak=""
cleanup() {
  [ -z "$gadak" ] || kill "$gadak" 2>/dev/null || true
  [ -z "$work" ] || rm -rf "$work"
  stop_xvfb
}
trap cleanup EXIT

for screen in 1024x768 1280x900 1920x1200; do
  start_xvfb "$screen"
  for scale in 1 1.5 2; do
    # A fresh folder and fresh settings: the first start, at the designed place.
    work=$(mktemp -d)
    cp build/gadak "$work/"
    XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work QT_SCALE_FACTOR=$scale "$work/gadak" &
    gadak=$!
    xdotool windowfocus --sync "$(shown_window 'odczytu')" key Return
    wait_gone 'odczytu'
    main=$(shown_window '^GADAK$')
    sleep 0.5
    echo "$screen at $scale: $(xdotool getwindowgeometry "$main" | tail -n +2 | tr -s ' \n' ' ')"
    import -window root "$out/first-start-$screen-$scale.png"
    kill "$gadak"
    wait "$gadak" 2>/dev/null || true
    gadak=""
    rm -rf "$work"
    work=""
  done
  stop_xvfb
  xvfb_pid=""
done
echo "screenshots: $out"
