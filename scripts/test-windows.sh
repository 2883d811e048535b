#!/usr/bin/env bash
# Cross-builds GADAK for Windows (scripts/build-windows.sh) and runs its
# engine, knowledge and window test suites under Wine, in a fresh Wine prefix
# and under Xvfb (Wine wants an X display even for Qt's offscreen platform).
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

echo "Not run under Wine, because they are built on POSIX alone:"
echo "  knowledge_crash_test (fork and kill: knowledge_crash_win_test is its Windows form),"
echo "  fault_injection_posix_test (tmpfs mounts, rlimits, named pipes, fork),"
echo "  out_of_memory_posix_test and fmain_out_of_memory_test (address-space limits, fork),"
echo "  knowledge_safety_test (file modes, owners, links, signals), knowledge_power_cut_test"
echo "  (ext4 on a loop device), knowledge_folder_posix_test (permission bits and owners,"
echo "  which Wine maps onto Linux's and does not enforce for root)."
failed=()
suites=(words_sentences_test growing_table_test tables_test answers_test turn_test listings_test code_page_test
        differential_test search_differential_test knowledge_files_test teach_file_test
        text_decoder_test dialogue_export_test knowledge_folder_test file_layer_test
        fault_injection_test save_journal_test out_of_memory_test knowledge_crash_win_test knowledge_lock_win_test qt_text_test
        fprogres_test chat_memo_test fmain_test fwiedza_test)
for suite in "${suites[@]}"; do
  start=$SECONDS
  # Qt Test writes its report to a file: its console output is lost under Wine.
  if timeout 600 wine "$build/$suite.exe" -o "$(winepath -w "$build/$suite.txt")",txt \
       >"$build/$suite.log" 2>&1; then
    echo "passed under Wine: $suite ($((SECONDS - start)) s)"
  else
    echo "FAILED under Wine: $suite (build-windows/$suite.log):"
    tail -n 30 "$build/$suite.log" "$build/$suite.txt" 2>/dev/null
    failed+=("$suite")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "failed under Wine: ${failed[*]}" >&2; exit 1; }
echo "all ${#suites[@]} Windows suites passed under Wine"
