#!/usr/bin/env bash
# Cross-builds GADAK for 64-bit Windows into build-windows/: gadak.exe and the
# test suites, with MinGW-w64 and the Qt for Windows kept in ../shared/windows
# (beside the repository's folder), which is unpacked into build-windows/qt6-win
# once. Arguments go to CMake; those after "--" name the only targets to build.
set -euo pipefail
cd "$(dirname "$0")/.."
shared=$(cd .. && pwd)/shared/windows
[ -f "$shared/qt6-base-6.4.2-mingw-w64.tar.xz" ] || {
  echo "$0: no Qt for Windows in $shared" >&2
  exit 1
}
scripts/install.sh run test windows

qt=build-windows/qt6-win
if [ ! -f "$qt/.unpacked" ] || [ "$qt/.unpacked" -ot "$shared/qt6-base-6.4.2-mingw-w64.tar.xz" ]; then
  rm -rf "$qt"
  mkdir -p build-windows
  tar xf "$shared/qt6-base-6.4.2-mingw-w64.tar.xz" -C build-windows
  touch "$qt/.unpacked"
fi

GADAK_BUILD_DIR=build-windows scripts/build.sh \
  -DCMAKE_TOOLCHAIN_FILE="$shared/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$PWD/$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$@"
