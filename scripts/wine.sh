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
  # Wine hands a top-level window to the X window manager, and at each hide
  # waits up to 2 s for the manager to withdraw it. Xvfb runs none, so every
  # window closed, each box and each test's main window, took those 2 s.
  # Unmanaged, Wine frames and places its windows itself, as Windows does.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
}

stop_wine() {
  [ -z "${WINEPREFIX:-}" ] && return
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}

# Types $1 letter by letter, each Polish letter as its AltGr chord on the
# Polish layout. Left to itself, xdotool types a letter by mapping it onto a
# spare key for a moment, and Wine, which reads the keyboard map once at its
# start, drops those keys. Cutting $1 into letters takes a UTF-8 locale.
type_with_altgr() {
  local LC_ALL=C.UTF-8
  local -A altgr=([ą]=a [ć]=c [ę]=e [ł]=l [ń]=n [ó]=o [ś]=s [ź]=x [ż]=z)
  local i letter
  # A program just started under Wine loses track of AltGr on its first
  # chord, and keeps it wrong until AltGr is pressed alone: a chord typed and
  # rubbed out, then a lone AltGr, set it right. Done again, it changes nothing.
  xdotool keydown ISO_Level3_Shift key e keyup ISO_Level3_Shift
  sleep 0.5
  xdotool key BackSpace ISO_Level3_Shift
  for ((i = 0; i < ${#1}; i++)); do
    letter=${1:i:1}
    if [ -n "${altgr[$letter]:-}" ]; then
      xdotool keydown ISO_Level3_Shift key "${altgr[$letter]}" keyup ISO_Level3_Shift
    else
      xdotool type "$letter"
    fi
    sleep 0.04
  done
}
