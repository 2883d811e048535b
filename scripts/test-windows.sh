#!/usr/bin/env bash
# Cross-builds GADAK for Windows (scripts/build-windows.sh) and runs every
# test suite the build registers with CTest for Wine, in a fresh Wine prefix
# and under Xvfb (Wine wants an X display even for Qt's offscreen platform);
# first it names those not run, each with its reason (see CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh -DGADAK_WERROR=ON -DGADAK_BUILD_TESTS=ON
source scripts/wine.sh
source scripts/x11.sh
trap 'stop_wine; stop_xvfb' EXIT
start_xvfb
start_wine

build=$PWD/build-windows
qt=$build/qt6-win
winepath=$(winepath -w "$qt/bin")
for dll in "${mingw_runtime[@]}"; do winepath+=";$(winepath -w "$(dirname "$dll")")"; done
# The window suites run on Qt's own windows platform, drawing through Wine into
# Xvfb: QT_QPA_PLATFORM does not reach a program under Wine.
export WINEPATH=$winepath
# Qt finds its plugins and Qt's own Polish texts through a qt.conf beside the
# executables, as in the zip.
mkdir -p "$build/translations"
cp /usr/share/qt6/translations/qtbase_pl.qm "$build/translations/"
printf '[Paths]\nPlugins = qt6-win/plugins\nTranslations = translations\n' >"$build/qt.conf"

# The suites are the build's CTest tests labelled "wine"; a test labelled
# "not under Wine: why" says why it is not one.
suites=()
not_run=()
while IFS=$'\t' read -r name label; do
  case $label in
    wine) suites+=("$name") ;;
    "not under Wine: "*) not_run+=("$name: ${label#not under Wine: }") ;;
  esac
done < <(ctest --test-dir "$build" --show-only=json-v1 |
         jq -r '.tests[] | .name as $name | .properties[]? | select(.name == "LABELS") | .value[]
                | "\($name)\t\(.)"')
[ ${#suites[@]} -gt 0 ] || { echo "$0: no test in $build is labelled wine" >&2; exit 1; }
echo "Not run under Wine:"
printf '  %s\n' "${not_run[@]}"
failed=()
for suite in "${suites[@]}"; do
  start=$SECONDS
  # Qt Test writes its report to a file: its console output is lost under Wine.
  # The slowest suite takes some thirty seconds; the limit is for one that hangs.
  if timeout 600 wine "$build/$suite.exe" -o "$(winepath -w "$build/$suite.txt")",txt \
       >"$build/$suite.log" 2>&1; then
    echo "passed under Wine: $suite ($((SECONDS - start)) s)"
  else
    echo "FAILED under Wine: $suite (build-windows/$suite.log):"
    # The failures first, as Wine's and Qt's warnings fill the tail: Qt Test's
    # from its report, a gtest suite's (which writes no report) from its output.
    grep -a -A4 -E '^(FAIL!|XPASS)' "$build/$suite.txt" 2>/dev/null || true
    grep -a -B4 -E '^\[  FAILED  \]|: Failure$' "$build/$suite.log" 2>/dev/null | head -n 60 || true
    tail -n 30 "$build/$suite.log" "$build/$suite.txt" 2>/dev/null || true
    # Named again on the last line, which is what a short log keeps.
    failures=$(grep -a -E '^FAIL!' "$build/$suite.txt" 2>/dev/null | sed 's/^FAIL!  : //; s/) .*/)/' |
               paste -sd ' ' - || true)
    failed+=("$suite${failures:+ [$failures]}")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "failed under Wine: ${failed[*]}" >&2; exit 1; }
echo "all ${#suites[@]} Windows suites passed under Wine"
