# Sourced by the scripts that drive the real program under Xvfb: starts a
# private X server and finds windows by name. The caller's EXIT trap calls
# stop_xvfb.

# Starts Xvfb, with a screen of $1 (default 800x760), on a display number it
# picks itself (several may run at once), exports DISPLAY and sets the Polish
# keyboard layout, so that typed Polish letters go through the keys a Polish
# user presses (AltGr). Without -noreset the server would start afresh, with
# the default layout, each time its last client leaves.
start_xvfb() {
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 "${1:-800x760}x24" -nolisten tcp 3>"$number" </dev/null \
    2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  export DISPLAY=:$(head -n1 "$number")
  rm -f "$number"
  [ "$DISPLAY" != ":" ] || { echo "Xvfb did not start" >&2; return 1; }
  setxkbmap -layout pl
}

stop_xvfb() {
  [ -z "${xvfb_pid:-}" ] && return
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}

# Waits for a window whose name matches $1 and prints its id.
wait_window() {
  local id
  for _ in $(seq 50); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
  echo "no window named '$1' appeared" >&2
  return 1
}

# Waits up to 10 s for process $1 to end.
wait_exit() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  echo "process $1 did not end" >&2
  return 1
}

# Prints the id of the shown window named $1 (a regular expression), waiting
# for it: Wine also makes hidden windows of the same name, which cannot take
# the focus.
shown_window() {
  wait_window "$1" >/dev/null
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1 | grep . && return
    sleep 0.2
  done
  echo "no window named '$1' is shown" >&2
  return 1
}

# Waits up to 10 s until no window named $1 is shown.
wait_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "the window named '$1' is still shown" >&2
  return 1
}

# Waits for the work whose progress window is named $1 (a regular expression)
# to end: the one progress window takes that name when the work starts, and
# keeps it, hidden, once the work is done.
wait_work() {
  wait_window "$1" >/dev/null
  wait_gone "$1"
}

# Prints a checksum of what window $1 shows above its bottom 64 pixels: the
# main window's conversation, without the line typed below it, whose cursor
# blinks.
conversation_picture() {
  import -window "$1" miff:- | convert - -gravity south -chop 0x64 rgb:- | md5sum
}

# Presses Return in the main window $1, which sends the line typed, and waits
# up to 10 s for the conversation to show it.
send_line() {
  local before
  before=$(conversation_picture "$1")
  xdotool key Return
  for _ in $(seq 50); do
    [ "$(conversation_picture "$1")" != "$before" ] && return
    sleep 0.2
  done
  echo "the line sent in window $1 did not show" >&2
  return 1
}

# Saves with Ctrl+S ("Zapisz wiedzę") in the main window $1, and waits up to
# 10 s for the three knowledge files to be put in place in folder $2: each
# written anew, and the save's journal gone.
save_with_ctrl_s() {
  local stamp
  stamp=$(mktemp)
  xdotool windowfocus --sync "$1" key ctrl+s
  for _ in $(seq 100); do
    if [ "$2/slowa.dat" -nt "$stamp" ] && [ "$2/zdania.dat" -nt "$stamp" ] &&
         [ "$2/odpwdz.dat" -nt "$stamp" ] && [ ! -e "$2/gadak.zapis" ]; then
      rm -f "$stamp"
      return
    fi
    sleep 0.1
  done
  rm -f "$stamp"
  echo "the knowledge was not saved in $2" >&2
  return 1
}

# Answers the first start's box of the program whose main window is $1 and
# teaches it the dialogue file $2 with Ctrl+L ("Naucz z pliku..."), typing
# the path into the file dialog, takes the preview as it stands with Return
# ("Naucz"), and waits for the lesson to end.
teach_at_first_start() {
  xdotool windowfocus --sync "$(shown_window 'odczytu')" key Return
  wait_gone 'odczytu'
  xdotool windowfocus --sync "$1" key ctrl+l
  xdotool windowfocus --sync "$(shown_window 'Naucz z pliku')" type --delay 20 "$2"
  xdotool key Return
  xdotool windowfocus --sync "$(shown_window 'Podgląd nauki')" key Return
  wait_work '^Nauka'
}
