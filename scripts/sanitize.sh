#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs them all; any report fails the run. The engine checks
# after every change of its tables that its indexes still cover them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh run test
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGADAK_WERROR=ON \
  -DGADAK_BUILD_TESTS=ON -DGADAK_CHECK_INDEXES=ON -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-asan -j"$(nproc)"
cd build-asan
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
