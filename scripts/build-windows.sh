#!/usr/bin/env bash
# Cross-builds GADAK for 64-bit Windows into build-windows/: gadak.exe and the
# test suites, with MinGW-w64 and the Qt for Windows kept in ../shared/windows
# (beside the repository's folder), which is unpacked into build-windows/qt6-win
# once. Arguments go to CMake; those after "--" name the only targets to build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
[ -f "$qt_windows_tarball" ] || {
  echo "$0: no Qt for Windows in $windows_shared" >&2
  exit 1
}
scripts/install.sh run test windows

qt=build-windows/qt6-win
if [ ! -f "$qt/.unpacked" ] || [ "$qt/.unpacked" -ot "$qt_windows_tarball" ]; then
  rm -rf "$qt"
  mkdir -p build-windows
  tar xf "$qt_windows_tarball" -C build-windows
  touch "$qt/.unpacked"
fi

GADAK_BUILD_DIR=build-windows scripts/build.sh \
  -DCMAKE_TOOLCHAIN_FILE="$windows_shared/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$PWD/$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$@"
