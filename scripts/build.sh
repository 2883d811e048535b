#!/usr/bin/env bash
# Configures and builds GADAK into build/ (or $GADAK_BUILD_DIR). Arguments go
# to CMake; those after "--" name the only targets to build (all when none are
# named).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  cmake_args+=("$1")
  shift
done
[ $# -gt 0 ] && shift
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
build=${GADAK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}"
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
