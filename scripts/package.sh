#!/usr/bin/env bash
# Builds the Debian package build/gadak_<version>_amd64.deb: the program,
# stripped, with its menu entry, icons and metadata; its dependencies are
# found by dpkg-shlibdeps. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
scripts/install.sh run package
# The package installs the manual page too, which the program does not need.
build_program gadak_manual >&2  # the path alone goes to the output
version=$(built_version build)
package=build/gadak_${version}_$(dpkg --print-architecture).deb
rm -f "$package"
(cd build && cpack >&2)
[ -f "$package" ] || { echo "cpack made no $package" >&2; exit 1; }
echo "$package"
