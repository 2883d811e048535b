#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages of the groups named and not
# installed yet:
#   run      building and running the program
#   test     building and running every test, the sanitizers, the fuzzers,
#            the benchmarks, and driving the real program under Xvfb
#   package  making and checking the Debian package
#   windows  cross-building for Windows, running it under Wine, zipping it
# Example: scripts/install.sh run test
set -euo pipefail

declare -A groups=(
  [run]="build-essential cmake ninja-build pkg-config qt6-base-dev libxcb1-dev qt6-translations-l10n fonts-dejavu-core"
  [test]="libgtest-dev libgmock-dev libbenchmark-dev clang-14 clang-format-14 libclang-rt-14-dev xvfb xauth xdotool imagemagick x11-xkb-utils libx11-dev libxtst-dev"
  [package]="dpkg-dev file desktop-file-utils appstream"
  [windows]="g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 xvfb xauth xdotool zip unzip jq"
)

[ $# -gt 0 ] || { echo "usage: $0 GROUP... (groups: ${!groups[*]})" >&2; exit 2; }
packages=()
for group in "$@"; do
  [ -n "${groups[$group]+set}" ] || { echo "$0: no group '$group' (groups: ${!groups[*]})" >&2; exit 2; }
  read -r -a members <<<"${groups[$group]}"
  packages+=("${members[@]}")
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
