#!/usr/bin/env bash
# Installs what running needs, builds only the program, and starts it. Its
# knowledge files live beside the executable, in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
scripts/install.sh run
build_program
exec build/gadak "$@"
