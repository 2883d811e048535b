#!/usr/bin/env bash
# Builds the Debian package build/gadak_<version>_amd64.deb: the program,
# stripped, with its menu entry, icons and metadata; its dependencies are
# found by dpkg-shlibdeps. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh run package
# A build folder made here has no tests; one the tests made keeps them, and
# only the program is rebuilt.
configure=()
[ -f build/CMakeCache.txt ] || configure=(-DGADAK_BUILD_TESTS=OFF)
scripts/build.sh "${configure[@]}" -- gadak >&2  # the path alone goes to the output
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
package=build/gadak_${version}_$(dpkg --print-architecture).deb
rm -f "$package"
(cd build && cpack >&2)
[ -f "$package" ] || { echo "cpack made no $package" >&2; exit 1; }
echo "$package"
