#!/usr/bin/env bash
# Checks the Windows zip for real: unpacked into a fresh Wine prefix and
# started under Xvfb, it shows the first start's box, learns a dialogue file,
# saves with Ctrl+S ("Zapisz wiedzę") and quits with "Tak"; the Linux build,
# driven by the same keys, must save the very same bytes, the files being one
# format on both systems. Started again, the Windows build loads without a
# box; typed letters, Polish ones too, show in the input box, the line typed
# shows in the log once sent, and typed text shows in the browser's search
# field; the line is saved, and loaded and saved again unchanged on its next
# start. Last, unpacked where it may not make files, it keeps its
# knowledge in %APPDATA%\GADAK.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/x11.sh
source scripts/wine.sh

fail() { echo "test-windows-zip: $*" >&2; exit 1; }

scripts/package-windows.sh
scripts/build.sh -- gadak
zip=$(ls build-windows/gadak-*-windows-x64.zip)
work=$(mktemp -d)
gadak=""
readonly_folder=""
cleanup() {
  [ -z "$gadak" ] || kill "$gadak" 2>/dev/null || true
  [ -z "$readonly_folder" ] || umount "$readonly_folder" 2>/dev/null || true
  stop_wine
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb
start_wine

line="dzien dobry, zażółć gęślą jaźń"

# What the windows show, checked by scripts/text_pixels.py; kept, as PNG too,
# in build-windows/seen/ to be looked at.
seen=$PWD/build-windows/seen
rm -rf "$seen"
mkdir -p "$seen"
pixels() { python3 scripts/text_pixels.py "$@"; }
# Takes the picture $2 of window $1, once it holds still.
picture() {
  pixels steady "$1" "$seen/$2.ppm"
  convert "$seen/$2.ppm" "$seen/$2.png"
}
# The main window's input box is in its bottom 64 pixels, below the
# conversation (see conversation_picture); the browser's search field is at
# its top left, under the caption Wine draws, and its clear button, shown
# once something is typed, further right.
box=0,-64,0,0
search=0,0,360,60
# The letters in $1, punctuation and spaces left out.
letters_in() { printf '%s' "$1" | LC_ALL=C.UTF-8 tr -d ' ,.' | LC_ALL=C.UTF-8 wc -m; }

# Quits the program $1 (a process) with "Tak", which saves.
quit_with_yes() {
  xdotool windowfocus --sync "$(shown_window '^GADAK$')" key alt+F4
  xdotool windowfocus --sync "$(shown_window 'GADKA')" key Return   # "Tak"
  wait_exit "$1"
  gadak=""
}

# Runs "$@" (the program) for the first time: answers the first start's box,
# teaches it docs/rozmowa.txt (typed as $teach into the file dialog) with
# Ctrl+L, saves with Ctrl+S ("Zapisz wiedzę") into its folder $folder and
# quits. Nothing of this draws a random number, so both systems must save the
# same bytes.
first_start_and_teach() {
  "$@" &
  gadak=$!
  local main
  main=$(shown_window '^GADAK$')
  teach_at_first_start "$main" "$teach"
  save_with_ctrl_s "$main" "$folder"
  quit_with_yes "$gadak"
}

# Runs "$@" again: it must start without a box, loading what was saved.
start_without_a_box() {
  "$@" &
  gadak=$!
  wait_window '^GADAK$' >/dev/null
  wait_work '^Wczytywanie'
  ! xdotool search --name 'odczytu' >/dev/null 2>&1 || fail "a box came up on a later start: $*"
}

echo "== the zip, unpacked into a fresh Wine prefix"
unzip -q "$zip" -d "$WINEPREFIX/drive_c"
windows=$(ls -d "$WINEPREFIX"/drive_c/gadak-*-windows-x64)
exe="C:\\$(basename "$windows")\\gadak.exe"
cp docs/rozmowa.txt "$WINEPREFIX/drive_c/"
teach='C:\rozmowa.txt' folder=$windows first_start_and_teach wine "$exe"
mkdir "$work/taught"
cp "$windows"/*.dat "$work/taught/"

echo "== the Linux build, the same keys"
mkdir "$work/linux"
cp build/gadak "$work/linux/"
teach=$PWD/docs/rozmowa.txt folder=$work/linux first_start_and_teach env QT_QPA_PLATFORM=xcb "$work/linux/gadak"
for file in slowa.dat zdania.dat odpwdz.dat; do
  cmp "$work/linux/$file" "$work/taught/$file" || fail "$file differs between Linux and Windows"
  echo "$file: $(stat -c %s "$work/taught/$file") bytes, the same from both builds"
done

echo "== the Windows build: typed letters seen, a typed line, saved, found again"
start_without_a_box wine "$exe"
main=$(shown_window '^GADAK$')
xdotool windowfocus --sync "$main"
picture "$main" empty
# Each Polish letter beside the letter it is built on: a font without it
# would show a box, the same for all, or the bare letter.
letters=()
for letter in a ą c ć e ę l ł n ń o ó s ś z ż x ź; do
  type_with_altgr "$letter"
  picture "$main" "letter-$letter"
  pixels typed "$seen/empty.ppm" "$seen/letter-$letter.ppm" 1 "$box"
  letters+=("$letter=$seen/letter-$letter.ppm")
  xdotool key BackSpace
done
pixels distinct "$box" "empty=$seen/empty.ppm" "${letters[@]}"
type_with_altgr "$line"
picture "$main" line
pixels typed "$seen/empty.ppm" "$seen/line.ppm" "$(letters_in "$line")" "$box"
send_line "$main"
picture "$main" sent
pixels sent "$seen/empty.ppm" "$seen/line.ppm" "$seen/sent.ppm" "$box"
save_with_ctrl_s "$main" "$windows"

echo "== the browser's search field shows what is typed"
xdotool windowfocus --sync "$main" key ctrl+p
browser=$(shown_window 'Przeglądaj wiedzę')
xdotool windowfocus --sync "$browser"
picture "$browser" search-empty
for word in zazolc zażółć; do
  type_with_altgr "$word"
  picture "$browser" "search-$word"
  pixels typed "$seen/search-empty.ppm" "$seen/search-$word.ppm" "$(letters_in "$word")" "$search"
  xdotool key ctrl+a BackSpace
done
pixels distinct "$search" "zazolc=$seen/search-zazolc.ppm" "zażółć=$seen/search-zażółć.ppm"
xdotool windowfocus --sync "$browser" key alt+F4
wait_gone 'Przeglądaj wiedzę'
quit_with_yes "$gadak"
grep -qa dobry "$windows/slowa.dat" || fail "the typed line is not in slowa.dat"
for word in zażółć gęślą jaźń; do
  grep -qaF "$(printf '%s' "$word" | iconv -f UTF-8 -t CP1250)" "$windows/slowa.dat" ||
    fail "the typed word $word is not in slowa.dat"
done
cp "$windows"/*.dat "$work/taught/"
start_without_a_box wine "$exe"
quit_with_yes "$gadak"
for file in slowa.dat zdania.dat odpwdz.dat; do
  cmp "$work/taught/$file" "$windows/$file" || fail "$file changed by loading and saving it again"
done

echo "== unpacked where no file may be made: the knowledge goes to %APPDATA%\\GADAK"
mkdir "$work/unpacked" "$work/readonly"
unzip -q "$zip" -d "$work/unpacked"
# A read-only bind mount refuses new files even to root, as Program Files
# refuses them to a user.
if mount --bind "$work/unpacked" "$work/readonly" 2>/dev/null; then
  readonly_folder=$work/readonly
  mount -o remount,ro,bind "$readonly_folder"
  wine "$(winepath -w "$readonly_folder"/gadak-*-windows-x64/gadak.exe)" &
  gadak=$!
  xdotool windowfocus --sync "$(shown_window 'odczytu')" key Return
  wait_gone 'odczytu'
  main=$(shown_window '^GADAK$')
  xdotool windowfocus --sync "$main" type --delay 40 "z folderu tylko do odczytu"
  send_line "$main"
  roaming=$(wine cmd /c 'echo %APPDATA%' </dev/null | tr -d '\r')
  save_with_ctrl_s "$main" "$(winepath -u "$roaming")/GADAK"
  quit_with_yes "$gadak"
  appdata=$(find "$WINEPREFIX/drive_c/users" -ipath '*/AppData/Roaming/GADAK' -type d | head -n1)
  [ -n "$appdata" ] || fail "no GADAK folder under the user's AppData\\Roaming"
  grep -qa odczytu "$appdata/slowa.dat" || fail "the typed line is not in $appdata/slowa.dat"
  echo "the knowledge was saved in ${appdata#"$WINEPREFIX"/}"
else
  echo "SKIPPED: the %APPDATA% fallback: this user cannot bind-mount a folder read-only"
fi
echo "test-windows-zip: all checks passed"
