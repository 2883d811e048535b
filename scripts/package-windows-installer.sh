#!/usr/bin/env bash
# Makes the zip (scripts/package-windows.sh) and, from the very files it
# holds, the installer build-windows/gadak-<version>-instalator.exe: NSIS,
# for this user alone (desktop/windows/gadak.nsi). The version is the
# build's, or $1: the same build offered as a newer one, as the installer's
# test needs. Prints the installer's path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
scripts/install.sh windows
scripts/package-windows.sh >&2
build=build-windows
version=${1:-$(built_version "$build")}
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "$0: '$version' is not X.Y.Z" >&2; exit 2; }
stage=$(ls -d "$build"/zip/gadak-*-windows-x64)
work=$build/installer
installer=$build/gadak-$version-instalator.exe
rm -rf "$work" "$installer"
mkdir -p "$work"

# The uninstaller removes the installed files by name, the folders deepest first.
(
  cd "$stage"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$work/uninstall.nsh"
printf '\xef\xbb\xbf' >"$work/zainstalowany.txt"
sed 's/$/\r/' desktop/windows/zainstalowany.txt >>"$work/zainstalowany.txt"
touch -r "$stage/gadak.exe" "$work/zainstalowany.txt"

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$PWD/$stage" \
  -DMARK="$PWD/$work/zainstalowany.txt" -DUNINSTALL="$PWD/$work/uninstall.nsh" \
  -DOUTFILE="$PWD/$installer" desktop/windows/gadak.nsi >&2
echo "$installer"
