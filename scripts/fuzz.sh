#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for the given
# number of seconds (default 60), starting from the seed corpora in fuzz/.
# A crash leaves its input in build-fuzz/ and fails the script. Each target's
# inputs run, in all and a second, are printed, so that a target grown slow
# shows (a figure, not a check: machines are noisy).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh run test
seconds=${1:-60}
flags="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
CXX=clang++-14 CC=clang-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGADAK_BUILD_TESTS=OFF -DGADAK_BUILD_UI=OFF -DGADAK_BUILD_FUZZ=ON -DGADAK_CHECK_INDEXES=ON \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target knowledge_fuzz turns_fuzz forget_fuzz journal_fuzz conversation_fuzz

for target in knowledge turns forget journal conversation; do
  corpus=build-fuzz/corpus-$target
  mkdir -p "$corpus"
  cp -n fuzz/corpus/$target/* "$corpus"/
  echo "== ${target}_fuzz for ${seconds}s"
  log=build-fuzz/last-$target.txt
  status=0
  (cd build-fuzz && ./${target}_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=8192 \
      -print_final_stats=1 "corpus-$target" 2>&1 | grep -E '^(#|stat::|==|SUMMARY|Done)' | tail -n 12) >"$log" ||
    status=$?
  cat "$log"
  [ "$status" -eq 0 ] || exit "$status"
  final_stat() { sed -n "s/^stat::$1: *//p" "$log"; }
  echo "${target}_fuzz: $(final_stat number_of_executed_units) inputs, $(final_stat average_exec_per_sec) a second" \
    "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
done
