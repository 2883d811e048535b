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
  [test]="libgtest-dev libgmock-dev libbenchmark-dev clang-14 clang-format-14 libclang-rt-14-dev xvfb xauth xdotool imagemagick x11-xkb-utils libx11-dev libxtst-dev fortunes-pl"
  [package]="dpkg-dev file desktop-file-utils appstream man-db groff-base"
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
# Another apt (often the desktop's automatic updater) may hold the locks:
# waited for, up to 10 minutes, rather than failing at once. The install
# waits by itself; the update of the package lists is tried again, since
# its lock is not the one DPkg::Lock::Timeout waits for.
lock_wait=(-o DPkg::Lock::Timeout=600)
for attempt in $(seq 60); do
  if errors=$($sudo apt-get "${lock_wait[@]}" update -qq 2>&1 >/dev/null); then
    break
  fi
  grep -q 'Could not get lock' <<<"$errors" && [ "$attempt" -lt 60 ] || {
    echo "$errors" >&2
    exit 1
  }
  echo "Waiting for another apt to finish..." >&2
  sleep 10
done
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq \
  --no-install-recommends "${missing[@]}" </dev/null
