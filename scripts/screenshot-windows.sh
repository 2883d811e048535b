#!/usr/bin/env bash
# Starts the Windows zip (scripts/package-windows.sh) under Wine and Xvfb in a
# fresh Wine prefix, teaches it docs/rozmowa.txt, talks a little, and takes a
# screenshot of its window: docs/screenshot-windows.png, or the path given.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot-windows.png}")
zip=$(ls build-windows/gadak-*-windows-x64.zip 2>/dev/null) ||
  { echo "no zip: run scripts/package-windows.sh first" >&2; exit 1; }
source scripts/x11.sh
source scripts/wine.sh
trap 'stop_wine; stop_xvfb' EXIT
start_xvfb
start_wine

unzip -q "$zip" -d "$WINEPREFIX/drive_c"
cp docs/rozmowa.txt "$WINEPREFIX/drive_c/"
wine "C:\\$(basename "$zip" .zip)\\gadak.exe" &
main=$(shown_window '^GADAK$')
teach_at_first_start "$main" 'C:\rozmowa.txt'
for line in "Jak masz na imię?" "Co lubisz robić?" "Dzień dobry!"; do
  xdotool windowfocus --sync "$main"
  type_with_altgr "$line"
  send_line "$main"
done
import -window "$main" "$out"
echo "screenshot: $out"
