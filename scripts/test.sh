#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every
# test, the window tests also on a real X server (Xvfb); builds the Debian
# package and checks it; then runs every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz target for a short while. The
# Windows build and its tests under Wine (scripts/test-windows.sh,
# scripts/test-windows-zip.sh) are not part of it yet.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh run test package
scripts/build.sh -DGADAK_WERROR=ON -DGADAK_BUILD_TESTS=ON
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)") | tee build/ctest.log
scripts/test-package.sh
scripts/test-x11.sh
scripts/sanitize.sh
scripts/fuzz.sh "${GADAK_FUZZ_SECONDS:-60}"
# Everything passed; close with the plain suite's own summary.
grep -E '^[0-9]+% tests passed' build/ctest.log
