# Sourced by the scripts that run the Windows build under Wine: a fresh,
# private Wine prefix set to Windows 10, and the runtime DLLs found through
# WINEPATH. The caller's EXIT trap calls stop_wine.

# The MinGW runtime DLLs a MinGW-built program needs beside it or on its path.
mingw_runtime=(
  /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll
  /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll
)

# Makes the prefix in a new temporary folder and exports WINEPREFIX.
start_wine() {
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/gadak-wine.XXXXXX")
  export WINEPREFIX WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot -i >/dev/null 2>&1
  wine winecfg /v win10 >/dev/null 2>&1
  wineserver -w
}

stop_wine() {
  [ -z "${WINEPREFIX:-}" ] && return
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
