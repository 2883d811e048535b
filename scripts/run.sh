#!/usr/bin/env bash
# Installs what running needs, builds only the program, and starts it. Its
# knowledge files live beside the executable, in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh run
# A build folder made here has no tests; one the tests made keeps them, and
# only the program is rebuilt.
configure=()
[ -f build/CMakeCache.txt ] || configure=(-DGADAK_BUILD_TESTS=OFF)
scripts/build.sh "${configure[@]}" -- gadak
exec build/gadak "$@"
