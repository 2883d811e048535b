#!/usr/bin/env bash
# Installs what is missing, builds, and starts GADAK. Its knowledge files live
# beside the executable, in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
scripts/build.sh
exec build/gadak
