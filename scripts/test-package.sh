#!/usr/bin/env bash
# Builds the Debian package and checks it: its metadata and contents, the menu
# entry and the AppStream metainfo as installed, and the program itself
# unpacked into a temporary root. Driven for real under Xvfb (keys come from
# xdotool, which an offscreen window cannot take), it must keep its knowledge
# in $HOME/.local/share/GADAK when its own folder is read-only, and beside
# itself when it is a portable copy in a writable folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh run test package
source scripts/common.sh
source scripts/x11.sh

fail() { echo "test-package: $*" >&2; exit 1; }

deb=$(scripts/package.sh)
version=$(built_version build)
work=$(mktemp -d)
gadak=""
cleanup() {
  [ -z "$gadak" ] || kill "$gadak" 2>/dev/null || true
  stop_xvfb
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== metadata: dpkg-deb -I $deb"
dpkg-deb -I "$deb" >"$work/info"
for field in "Package: gadak" "Version: $version" "Architecture: amd64" "Section: games" \
    "Maintainer: .+ <.+@.+>" "Depends: .*libqt6widgets6" "Description: .+" "Homepage: https://"; do
  grep -Eq "^ $field" "$work/info" || fail "no '$field' in the package's control file"
done
# The one description's second paragraph is Polish: dpkg keeps no other.
grep -A1 -x '  \.' "$work/info" | grep -q '^  GADAK na początku nic nie wie' ||
  fail "no Polish paragraph in the package's description"

echo "== contents: dpkg-deb -c $deb"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
sort >"$work/expected" <<'LIST'
./usr/bin/gadak
./usr/share/applications/io.github.gadak.gadak.desktop
./usr/share/doc/gadak/copyright
./usr/share/icons/hicolor/128x128/apps/gadak.png
./usr/share/icons/hicolor/256x256/apps/gadak.png
./usr/share/icons/hicolor/48x48/apps/gadak.png
./usr/share/icons/hicolor/64x64/apps/gadak.png
./usr/share/icons/hicolor/scalable/apps/gadak.svg
./usr/share/metainfo/io.github.gadak.gadak.metainfo.xml
./usr/share/man/man6/gadak.6.gz
LIST
diff -u "$work/expected" "$work/files" || fail "the package holds other files than these"
dpkg-deb -c "$deb" | awk '$2 != "root/root" { exit 1 }' || fail "a file not owned by root"

root=$work/root
dpkg-deb -x "$deb" "$root"

echo "== menu entry and metainfo"
desktop-file-validate "$root/usr/share/applications/io.github.gadak.gadak.desktop"
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/io.github.gadak.gadak.metainfo.xml"
icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/io.github.gadak.gadak.desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon '$icon' in the package"

echo "== manual page"
manual=$root/usr/share/man/man6/gadak.6.gz
lexgrog "$manual" | grep -q 'gadak - mały program' || fail "the manual page has no NAME line man can index"
warnings=$(zcat "$manual" | LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$manual" | grep -q 'Każdą inną opcję odrzuca' ||
  fail "the manual page does not show"

echo "== the unpacked program"
[ "$("$root/usr/bin/gadak" --version)" = "GADAK $version" ] || fail "gadak --version is not 'GADAK $version'"
start_xvfb

# Starts $1 with HOME=$2, answers the first start's box, makes one turn,
# quits with "Tak" (which saves), and waits for the program to end.
talk_and_quit() {
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$2" QT_QPA_PLATFORM=xcb "$1" &
  gadak=$!
  local main box ask
  main=$(wait_window '^GADAK$')
  box=$(wait_window 'odczytu')   # the first start: no knowledge yet
  xdotool windowfocus --sync "$box" key Return
  wait_gone 'odczytu'
  xdotool windowfocus --sync "$main" type --delay 30 "dzien dobry gadaku"
  send_line "$main"
  xdotool windowfocus --sync "$main" key alt+F4
  ask=$(wait_window 'GADKA')
  xdotool windowfocus --sync "$ask" key Return   # "Tak"
  wait_exit "$gadak"
  gadak=""
}

# Fails unless folder $1 holds the three knowledge files with the turn in them.
expect_knowledge() {
  for file in slowa.dat zdania.dat odpwdz.dat; do
    [ -s "$1/$file" ] || fail "no $file in $1"
  done
  grep -q gadaku "$1/slowa.dat" || fail "the typed words are not in $1/slowa.dat"
}

# Installed: its folder read-only, so the knowledge goes to the user's data folder.
home=$work/home
mkdir "$home"
chmod a-w "$root/usr/bin"
talk_and_quit "$root/usr/bin/gadak" "$home"
expect_knowledge "$home/.local/share/GADAK"
[ "$(ls "$root/usr/bin")" = gadak ] || fail "files were written beside the installed program"
echo "installed copy: knowledge in \$HOME/.local/share/GADAK: $(ls "$home/.local/share/GADAK" | tr '\n' ' ')"

# Portable: a copy in a writable folder keeps its knowledge beside itself.
portable=$work/portable
other_home=$work/other-home
mkdir "$portable" "$other_home"
cp "$root/usr/bin/gadak" "$portable/"
talk_and_quit "$portable/gadak" "$other_home"
expect_knowledge "$portable"
# Only the settings (the window's place, the text size) go to $HOME.
written=$(cd "$other_home" && find . -type f | sort | tr '\n' ' ')
[ "$written" = "./.config/GADAK/GADAK.conf " ] || fail "a portable copy wrote into \$HOME: $written"
echo "portable copy: knowledge beside it: $(ls "$portable" | tr '\n' ' ')"
echo "test-package: all checks passed"
