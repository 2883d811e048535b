#!/usr/bin/env bash
# Ends a Windows session for real with the Windows zip's program open
# (scripts/package-windows.sh makes the zip), under Wine and Xvfb in a fresh
# Wine prefix: "wineboot --end-session" asks every program, as a logout or a
# shutdown does. A line typed and never saved must be in the files once the
# program has gone, with no question asked. Then, with a folder where the
# word file belongs, the save fails: the program refuses the session's end
# and stays, its title still marked.
set -euo pipefail
cd "$(dirname "$0")/.."
zip=$(ls build-windows/gadak-*-windows-x64.zip 2>/dev/null) ||
  { echo "no zip: run scripts/package-windows.sh first" >&2; exit 1; }
source scripts/x11.sh
source scripts/wine.sh

fail() { echo "test-windows-session-end: $*" >&2; exit 1; }

gadak=""
trap '[ -z "$gadak" ] || kill "$gadak" 2>/dev/null || true; stop_wine; stop_xvfb' EXIT
start_xvfb
start_wine
unzip -q "$zip" -d "$WINEPREFIX/drive_c"
windows=$(ls -d "$WINEPREFIX"/drive_c/gadak-*-windows-x64)
exe="C:\\$(basename "$windows")\\gadak.exe"

# Starts the program afresh, answers the first start's box and sends $1.
start_and_send() {
  rm -rf "$windows"/*.dat
  wine "$exe" &
  gadak=$!
  xdotool windowfocus --sync "$(shown_window 'odczytu')" key Return
  wait_gone 'odczytu'
  main=$(shown_window '^GADAK')
  xdotool windowfocus --sync "$main" type --delay 40 "$1"
  send_line "$main"
  [ "$(xdotool getwindowname "$main")" = "GADAK*" ] || fail "the line sent left no mark in the title"
}

echo "== the session ends with a line unsaved"
start_and_send "koniec sesji zapisuje"
[ ! -e "$windows/slowa.dat" ] || fail "the words were saved before the session's end"
wine wineboot --end-session </dev/null || fail "the session's end was refused"
wait_exit "$gadak" || fail "the program did not end with the session"
gadak=""
grep -qa zapisuje "$windows/slowa.dat" || fail "the line is not in slowa.dat"
[ ! -e "$windows/gadak.zapis" ] || fail "the save's journal was left behind"
for file in slowa.dat zdania.dat odpwdz.dat; do
  echo "$file: $(stat -c %s "$windows/$file") bytes, saved at the session's end"
done

echo "== the session ends and the save fails"
start_and_send "tego nie da się zapisać"
mkdir "$windows/slowa.dat"
! wine wineboot --end-session </dev/null || fail "the session ended though the save failed"
kill -0 "$gadak" 2>/dev/null || fail "the program ended though its save failed"
[ "$(xdotool getwindowname "$main")" = "GADAK*" ] || fail "the title lost its mark"
echo "the session's end was refused; the program stays, marked unsaved"
echo "test-windows-session-end: all checks passed"
