#!/usr/bin/env bash
# Installs what is missing, checks the C++ files' layout (clang-format),
# builds with warnings as errors and runs every test, the window tests also on
# a real X server (Xvfb); builds the Debian package and checks it; then runs every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz target for a short while; last,
# cross-builds the Windows program and runs its suites, its zip and its
# installer under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# Runs "$@", one part of the whole, and keeps how long it took: the times are
# listed at the end, so that a part grown slow shows.
times=()
part() {
  local start=$SECONDS
  "$@"
  times+=("$(printf '%5d s  %s' $((SECONDS - start)) "$*")")
}
offscreen_tests() {
  (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)") | tee build/ctest.log
}

part scripts/install.sh run test package windows
part scripts/check-format.sh
part scripts/build.sh -DGADAK_WERROR=ON -DGADAK_BUILD_TESTS=ON
part offscreen_tests
part scripts/test-package.sh
part scripts/test-x11.sh
part scripts/sanitize.sh
part scripts/fuzz.sh "${GADAK_FUZZ_SECONDS:-60}"
# The Windows build needs the Qt for Windows kept beside the repository; a
# machine without it says so loudly rather than failing everything above.
if [ -f "$qt_windows_tarball" ]; then
  part scripts/test-windows.sh
  part scripts/test-windows-zip.sh
  part scripts/test-windows-installer.sh
  part scripts/test-windows-session-end.sh
else
  echo "SKIPPED: the Windows build and its tests under Wine: no Qt for Windows in ../shared/windows"
fi
echo "The parts' times:"
printf '%s\n' "${times[@]}"
# Everything passed; close with the plain suite's own summary.
grep -E '^[0-9]+% tests passed' build/ctest.log
