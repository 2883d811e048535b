#!/usr/bin/env bash
# Starts GADAK for real under Xvfb in a fresh directory, teaches it the
# example dialogues, opens the knowledge browser with Ctrl+P, searches it,
# chooses a sentence and takes a screenshot of the browser: docs/wiedza.png,
# or the path given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh test
out=$(realpath -m "${1:-docs/wiedza.png}")
[ -x build/gadak ] || { echo "build/gadak is missing: run scripts/build.sh first" >&2; exit 1; }

source scripts/x11.sh
work=$(mktemp -d)
cp build/gadak "$work/"
gadak=""
cleanup() { [ -z "$gadak" ] || kill "$gadak" 2>/dev/null || true; stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT
start_xvfb

"$work/gadak" &
gadak=$!
main=$(wait_window '^GADAK$')
# No knowledge yet: OK the box that says so, then learn the example dialogues.
box=$(wait_window 'odczytu')
xdotool windowfocus --sync "$box" key Return
sleep 0.5
xdotool windowfocus --sync "$main" key ctrl+l
dialog=$(wait_window 'Naucz z pliku')
xdotool windowfocus --sync "$dialog" type --delay 20 "$PWD/docs/rozmowa.txt"
xdotool key Return
sleep 1
for line in "Cześć!" "Dzień dobry!" "Ja też!"; do
  xdotool windowfocus --sync "$main" type --delay 40 "$line"
  xdotool key Return
  sleep 0.5
done

xdotool windowfocus --sync "$main" key ctrl+p
browser=$(wait_window 'Przeglądaj wiedzę')
xdotool windowfocus --sync "$browser"
sleep 0.5
xdotool type --delay 60 "ja"
# Into the list, whose first sentence becomes the chosen one.
xdotool key Tab
sleep 0.5
import -window "$browser" "$out"
echo "screenshot: $out"
