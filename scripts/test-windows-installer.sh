#!/usr/bin/env bash
# Checks the Windows installer for real, in a fresh Wine prefix under Xvfb:
# installed silently (/S), it puts the zip's very files in
# %LOCALAPPDATA%\Programs\GADAK, a Start-menu entry and the entry of the list
# of installed programs under HKCU, and nothing for all users. Started from
# that entry, the program takes a typed line and saves it in %APPDATA%\GADAK.
# The same build offered as a newer version installs over it: one entry, the
# new version, the knowledge untouched, loaded and saved again unchanged.
# While it runs, an install and an uninstall refuse and change nothing.
# Uninstalled silently by the entry's own command, it takes away the program,
# the Start-menu entry and the list's entry, and keeps %APPDATA%\GADAK, the
# settings and a file the user put beside the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/x11.sh
source scripts/wine.sh

fail() { echo "test-windows-installer: $*" >&2; exit 1; }

work=$(mktemp -d)
gadak=""
cleanup() {
  [ -z "$gadak" ] || kill "$gadak" 2>/dev/null || true
  stop_wine
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
# Each packaging strips the program anew, which stamps it with the time: each
# installer is checked against the zip made with it.
package() {
  local installer
  installer=$(scripts/package-windows-installer.sh "$@")
  mkdir "$work/$(basename "$installer" .exe)"
  unzip -q build-windows/gadak-*-windows-x64.zip -d "$work/$(basename "$installer" .exe)"
  dated_as_built "$work/$(basename "$installer" .exe)"
  echo "$installer"
}
# Checks that every file under $1 but the uninstaller, which the install
# writes, is dated when gadak.exe was built, to the 2 s a zip can hold.
dated_as_built() {
  find "$1" -type f ! -name odinstaluj.exe -printf '%T@ %p\n' |
    awk -v built="$(stat -c %Y build-windows/gadak.exe)" '
      { if ($1 - built < -2 || $1 - built > 2) { print "not dated as built: " substr($0, index($0, " ") + 1); bad = 1 } }
      END { exit bad }' >&2 || fail "files not dated when gadak.exe was built, in $1"
}
older=$(package)
version=$(built_version build-windows)
newer_version=${version%.*}.$((${version##*.} + 1))
newer=$(package "$newer_version")
screenshot=build-windows/instalator-zainstalowany.png
start_xvfb
start_wine
# Wine would also copy each Start-menu entry into this machine's own menus.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

windows_variable() { wine cmd /c "echo %$1%" </dev/null | tr -d '\r'; }
appdata=$(windows_variable APPDATA)
program=$(windows_variable LOCALAPPDATA)'\Programs\GADAK'
shortcut=$appdata'\Microsoft\Windows\Start Menu\Programs\GADAK.lnk'
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\GADAK'
program_unix=$(winepath -u "$program")
shortcut_unix=$(winepath -u "$shortcut")
knowledge=$(winepath -u "$appdata")/GADAK

# Prints the value $1 of the installed program's entry, or fails.
entry() {
  wine reg query "$key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 \{4\}REG_[A-Z_]* \{4\}//p" | grep .
}

# Checks what the installer $2 of version $1 left: the files of the zip made
# with it and the installer's own two, dated as built, the Start-menu entry,
# the list's entry, and nothing for all users.
check_installed() {
  diff -r "$work/$(basename "$2" .exe)"/gadak-*-windows-x64 "$program_unix" >"$work/diff" || true
  printf 'Only in %s: %s\n' "$program_unix" odinstaluj.exe "$program_unix" zainstalowany.txt |
    diff - "$work/diff" || fail "the installed files are not the zip's and the installer's two"
  dated_as_built "$program_unix"
  [ -f "$shortcut_unix" ] || fail "no Start-menu entry $shortcut"
  grep -qaF "$program\\gadak.exe" "$shortcut_unix" || fail "the Start-menu entry names no $program\\gadak.exe"
  local name expected
  while IFS='|' read -r name expected; do
    [ "$(entry "$name")" = "$expected" ] || fail "$name is '$(entry "$name" || true)', not '$expected'"
  done <<EOF
DisplayName|GADAK
DisplayVersion|$1
Publisher|The GADAK authors
DisplayIcon|$program\\gadak.exe,0
InstallLocation|$program
UninstallString|"$program\\odinstaluj.exe"
QuietUninstallString|"$program\\odinstaluj.exe" /S
EOF
  # Wine's "reg query" prints no letter beyond ASCII as it is; its export, in
  # UTF-16, keeps them.
  wine reg export "$key" "$work/entry.reg" /y >/dev/null 2>&1 </dev/null
  iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | grep -qF '"Comments"="Mały program do rozmowy po polsku' ||
    fail "the list's entry has no Polish description"
  # Wine's own "Add/Remove Programs" lists each entry as its key and name:
  # this one, and no other GADAK.
  [ "$(wine uninstaller --list </dev/null | tr -d '\r' | grep '|||GADAK$' || true)" = 'GADAK|||GADAK' ] ||
    fail "not this entry alone as GADAK in the list of installed programs"
  ! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\GADAK' </dev/null >/dev/null 2>&1 ||
    fail "an entry for all users"
  [ ! -e "$WINEPREFIX/drive_c/Program Files/GADAK" ] || fail "files in Program Files"
  echo "version $1 installed: $(find "$program_unix" -type f | wc -l) files, the Start-menu entry, the list's entry"
}

# Starts the installed program from its Start-menu entry and waits for its
# main window; sets gadak to its process.
start_from_the_menu() {
  wine start "$shortcut" </dev/null
  main=$(shown_window '^GADAK$')
  gadak=$(xdotool getwindowpid "$main")
}

quit_with_yes() {
  xdotool windowfocus --sync "$(shown_window '^GADAK$')" key alt+F4
  xdotool windowfocus --sync "$(shown_window 'GADKA')" key Return   # "Tak"
  wait_exit "$gadak"
  gadak=""
}

echo "== the installer asks for no administrator and says what it is, in Polish and in English"
grep -qa 'level="asInvoker"' "$older" || fail "the installer's manifest does not ask to run as the user"
# The version's texts are UTF-16, as Windows keeps them.
iconv -c -f UTF-16LE -t UTF-8 <"$older" 2>/dev/null >"$work/texts" || true
for description in "Instalator programu GADAK, małego programu do rozmowy po polsku" \
    "Installer of GADAK, a small Polish chat program"; do
  grep -aqF "$description" "$work/texts" || fail "no '$description' in the installer's version"
done

echo "== version $version, installed silently"
wine "$older" /S </dev/null
check_installed "$version" "$older"

echo "== started from the Start menu: a typed line, saved in %APPDATA%\\GADAK"
start_from_the_menu
xdotool windowfocus --sync "$(shown_window 'odczytu')" key Return   # the first start's box
wait_gone 'odczytu'
xdotool windowfocus --sync "$main"
type_with_altgr "dzień dobry z menu Start, zażółć gęślą jaźń"
send_line "$main"
import -window root "$screenshot"
echo "screenshot: $screenshot"
save_with_ctrl_s "$main" "$knowledge"
quit_with_yes
for word in dzień zażółć jaźń; do
  grep -qaF "$(printf '%s' "$word" | iconv -f UTF-8 -t CP1250)" "$knowledge/slowa.dat" ||
    fail "the typed word $word is not in %APPDATA%\\GADAK\\slowa.dat"
done
! ls "$program_unix"/*.dat >/dev/null 2>&1 || fail "knowledge files beside the installed program"
mkdir "$work/taught"
cp "$knowledge"/*.dat "$work/taught/"

echo "== version $newer_version over it"
wine "$newer" /S </dev/null
check_installed "$newer_version" "$newer"
for file in slowa.dat zdania.dat odpwdz.dat; do
  cmp "$work/taught/$file" "$knowledge/$file" || fail "$file changed by the new install"
done
start_from_the_menu
wait_work '^Wczytywanie'
! xdotool search --onlyvisible --name 'odczytu' >/dev/null 2>&1 || fail "a box came up after the new install"

echo "== while it runs, an install and an uninstall give up and touch nothing"
# Runs "$@" under Wine, which must end with 2: the installer's script gave up.
gives_up() {
  local status=0
  wine "$@" </dev/null || status=$?
  [ "$status" -eq 2 ] || fail "'$*' ended with $status, not 2, while GADAK ran"
}
gives_up "$older" /S
# "_?=" keeps the uninstaller in place, so that it is waited for.
gives_up "$program_unix/odinstaluj.exe" /S "_?=$program"
check_installed "$newer_version" "$newer"
save_with_ctrl_s "$main" "$knowledge"
quit_with_yes
for file in slowa.dat zdania.dat odpwdz.dat; do
  cmp "$work/taught/$file" "$knowledge/$file" || fail "$file not loaded whole after the new install"
done
echo "the knowledge, $(cat "$knowledge"/*.dat | wc -c) bytes, loaded and saved again unchanged"

echo "== uninstalled silently, by the list's own command"
echo "mine" >"$program_unix/moje.txt"
quiet=$(entry QuietUninstallString)
uninstaller=${quiet#\"}
uninstaller=${uninstaller%%\"*}
[ "$quiet" = "\"$uninstaller\" /S" ] || fail "QuietUninstallString is not the uninstaller with /S"
wine "$uninstaller" /S </dev/null
# The uninstaller runs on from a copy of itself, so that it can remove itself.
for _ in $(seq 100); do
  entry DisplayName >/dev/null || break
  sleep 0.2
done
wineserver -w
! entry DisplayName >/dev/null || fail "the list's entry is still there"
! wine uninstaller --list </dev/null | grep -q '|||GADAK' || fail "GADAK is still in the list of installed programs"
[ ! -e "$shortcut_unix" ] || fail "the Start-menu entry is still there"
[ "$(ls -A "$program_unix")" = moje.txt ] || fail "left in the program's folder: $(ls -A "$program_unix")"
for file in slowa.dat zdania.dat odpwdz.dat; do
  cmp "$work/taught/$file" "$knowledge/$file" || fail "$file changed by uninstalling"
done
wine reg query 'HKCU\Software\GADAK\GADAK' </dev/null >/dev/null 2>&1 || fail "the settings went too"
echo "gone: the program, the Start-menu entry, the list's entry; kept: %APPDATA%\\GADAK, the settings, moje.txt"
echo "test-windows-installer: all checks passed"
