# Shared by the end-to-end test and the screenshot script: a private X server
# on a display number nobody else uses, a private environment for the program
# under test, real input, its windows and their pictures, and its controls
# found over AT-SPI.
# shellcheck shell=bash

here_lib=$(dirname "${BASH_SOURCE[0]}")

# start_free_x [WxHxD] — starts Xvfb on the first free display number (the
# server picks it itself, so parallel runs never collide) and exports DISPLAY.
start_free_x() {
  local screen=${1:-1024x768x24} fifo num
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/tavrel-xvfb.XXXXXX")
  mkfifo "$fifo"
  # -noreset: without it the server starts over whenever its last client
  # leaves (xdpyinfo below, a helper), and a program connecting just then on a
  # busy machine is turned away.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  num=""
  read -r -t 20 num <"$fifo" || true
  rm -f "$fifo"
  if [[ -z $num ]] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$num"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb did not answer on $DISPLAY" >&2
  return 1
}

stop_x() { [[ -n ${XVFB_PID:-} ]] && kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; }

# private_env DIR — Qt on X, and every file a library may write (fontconfig's
# cache, the runtime directory) inside DIR.
private_env() {
  local dir=$1
  mkdir -p "$dir/home" "$dir/runtime"
  chmod 700 "$dir/runtime"
  export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime"
  export XDG_CACHE_HOME="$dir/home/.cache" XDG_CONFIG_HOME="$dir/home/.config"
  export QT_QPA_PLATFORM=xcb
  unset QT_SCALE_FACTOR WAYLAND_DISPLAY
}

# Real key presses; a pause afterwards lets the program take each one in
# before the next. xdotool binds a key that the keyboard map lacks, such as a
# Cyrillic letter, to a spare key code for the time of one press, and the
# program reads the map anew when it learns of the binding: the long delay
# keeps the binding in place until a busy program has read it.
keys() {
  local delay=40
  [[ $* == *Cyrillic* ]] && delay=250
  xdotool key --delay "$delay" "$@"
  sleep 0.15
}
typed() { xdotool type --delay 40 -- "$1"; sleep 0.15; }

# wait_for TEST... — polls a test command for up to ten seconds.
wait_for() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}

# wait_window NAME — prints the id of the first visible window with that title.
wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# shot WINDOWID FILE — a PNG of one window as the X server shows it.
shot() { import -window "$1" "$2"; }

# --- Controls by their accessible names -----------------------------------
# The program and the helper meet on a private session bus: run the script
# under dbus-run-session, call start_a11y before the program starts, and
# find_control needs Debian's python3, which has pyatspi.

# start_a11y — brings up the accessibility bus and tells Qt to use it even
# though no screen reader runs.
start_a11y() {
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null
}

# focus_on ROLE NAME — the keyboard focus to the control, as a screen reader
# moves it ("text" "x1", "check box" "Запись в журнал").
focus_on() { /usr/bin/python3 "$here_lib/atspi-control.py" focus "$1" "$2"; sleep 0.15; }

# click_on ROLE NAME — a real mouse click in the middle of the control.
click_on() {
  local at
  at=$(/usr/bin/python3 "$here_lib/atspi-control.py" centre "$1" "$2") || return 1
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove $at click 1
  sleep 0.3
}
