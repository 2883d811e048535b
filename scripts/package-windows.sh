#!/usr/bin/env bash
# Builds gadak.exe (scripts/build-windows.sh) and makes
# build-windows/gadak-<version>-windows-x64.zip: a portable program that keeps
# its knowledge beside itself, with everything it needs to run on 64-bit
# Windows and the licenses that come with it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
scripts/build-windows.sh -- gadak
build=build-windows
qt=$build/qt6-win
version=$(built_version "$build")
name=gadak-$version-windows-x64
stage=$build/zip/$name
source scripts/wine.sh  # for the MinGW runtime's list

rm -rf "$build/zip" "$build/$name.zip"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations" "$stage/licencje"
x86_64-w64-mingw32-strip -o "$stage/gadak.exe" "$build/gadak.exe"
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "${mingw_runtime[@]}" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp /usr/share/qt6/translations/qtbase_pl.qm "$stage/translations/"
# Debian's MinGW runtime carries its debugging symbols: most of its size.
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.dll "$stage"/platforms/*.dll "$stage"/styles/*.dll
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$stage/qt.conf"

# Windows' Notepad reads UTF-8 for sure only with a byte order mark, and wants CRLF.
to_windows_text() { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$1"; }
to_windows_text LICENSE >"$stage/licencje/GADAK.txt"
to_windows_text /usr/share/common-licenses/LGPL-3 >"$stage/licencje/Qt-LGPL-3.txt"
to_windows_text /usr/share/common-licenses/GPL-3 >"$stage/licencje/Qt-GPL-3.txt"
to_windows_text /usr/share/doc/mingw-w64-common/copyright >"$stage/licencje/MinGW-w64.txt"
to_windows_text /usr/share/doc/gcc-mingw-w64-base/copyright >"$stage/licencje/GCC.txt"
# The change made to Qt's source, which the LGPL asks to pass on with it.
cp "$windows_shared/qtbase-6.4.2-mingw-without-gl.patch" "$stage/licencje/"
to_windows_text desktop/windows/CZYTAJ.txt >"$stage/CZYTAJ.txt"
to_windows_text desktop/windows/ZRODLA.txt >"$stage/licencje/ZRODLA.txt"

# Every file is dated when gadak.exe was built, which is what the user should
# see in the zip; packaging the same build again gives the same dates. (A zip
# holds a date from 1980 on, in the packing machine's local time.)
(cd "$build/zip" && find "$name" -exec touch -r ../gadak.exe {} + && zip -qrX "../$name.zip" "$name")
echo "$build/$name.zip: $(du -k "$build/$name.zip" | cut -f1) KiB"
