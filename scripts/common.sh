# Sourced by the scripts, from the repository's folder: what several of them
# need to know alike.

# The Qt for Windows, kept beside the repository's folder (../shared/windows)
# so that every copy of the repository shares the one built.
windows_shared=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/shared/windows
qt_windows_tarball=$windows_shared/qt6-base-6.4.2-mingw-w64.tar.xz

# Prints the version the build folder $1 was configured with.
built_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# Builds only the program, and the targets named, into build/. A build folder
# made here has no tests; one the tests made keeps them, and only these are
# rebuilt.
build_program() {
  local configure=()
  [ -f build/CMakeCache.txt ] || configure=(-DGADAK_BUILD_TESTS=OFF)
  scripts/build.sh "${configure[@]}" -- gadak "$@"
}
