#!/usr/bin/env bash
# Starts GADAK for real under Xvfb in a fresh directory, holds a short
# conversation in Polish, saves, restarts it, and takes a screenshot of the
# window: docs/screenshot.png, or the path given. Then opens the knowledge
# browser with Ctrl+P, searches it, chooses a sentence and takes a screenshot
# of the browser: docs/wiedza.png, or the second path given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh test
out=$(realpath -m "${1:-docs/screenshot.png}")
browser_out=$(realpath -m "${2:-docs/wiedza.png}")
[ -x build/gadak ] || { echo "build/gadak is missing: run scripts/build.sh first" >&2; exit 1; }

source scripts/x11.sh
work=$(mktemp -d)
cp build/gadak "$work/"
gadak=""
cleanup() { [ -z "$gadak" ] || kill "$gadak" 2>/dev/null || true; stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT
start_xvfb

start() {
  "$work/gadak" &
  gadak=$!
  main=$(wait_window '^GADAK$')
}

say() {
  xdotool windowfocus --sync "$main"
  xdotool type --delay 40 "$1"
  send_line "$main"
}

# First start: no knowledge yet, so the program says it could not open the
# word list; OK it, teach it the example dialogues, and talk.
start
teach_at_first_start "$main" "$PWD/docs/rozmowa.txt"
say "Jak masz na imię?"
say "Co lubisz robić?"
say "Świetnie, a co jeszcze?"
save_with_ctrl_s "$main" "$work"
xdotool windowfocus --sync "$main" key alt+F4
ask=$(wait_window 'GADKA')
xdotool windowfocus --sync "$ask" key Return   # "Tak"
wait "$gadak" || true
ls -l "$work"/*.dat

# Second start: the knowledge is back, and what it was told comes back.
start
wait_work '^Wczytywanie'
say "Jak masz na imię?"
say "Ładne imię!"
say "Dzień dobry!"
import -window root -crop 480x600+280+150 "$out"
echo "screenshot: $out"

xdotool windowfocus --sync "$main" key ctrl+p
browser=$(shown_window 'Przeglądaj wiedzę')
xdotool windowfocus --sync "$browser"
xdotool type --delay 60 "ja"
# Down goes into the list, whose first sentence becomes the chosen one.
# Taken once the browser is drawn anew and holds still: the search field's
# cursor, which blinks, is gone with the focus.
picture() { import -window "$browser" rgb:- | md5sum; }
before=$(picture)
xdotool key Down
last=$before
for _ in $(seq 50); do
  sleep 0.2
  now=$(picture)
  [ "$now" != "$before" ] && [ "$now" = "$last" ] && break
  last=$now
done
import -window "$browser" "$browser_out"
echo "screenshot: $browser_out"
