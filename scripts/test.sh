#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every
# test; builds the Debian package and checks it; cross-builds for Windows and
# runs the suites and the zip under Wine; then runs every test again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target
# for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh run test package windows
scripts/build.sh -DGADAK_WERROR=ON -DGADAK_BUILD_TESTS=ON
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)") | tee build/ctest.log
scripts/test-package.sh
scripts/test-windows.sh
scripts/test-windows-zip.sh
scripts/sanitize.sh
scripts/fuzz.sh "${GADAK_FUZZ_SECONDS:-60}"
# Everything passed; close with the plain suite's own summary.
grep -E '^[0-9]+% tests passed' build/ctest.log
