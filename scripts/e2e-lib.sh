# Shared by the end-to-end test and the screenshot script, on top of
# screenshot-lib.sh: a private X server on a display number nobody else uses,
# and a private environment for the program under test.
# shellcheck shell=bash

here_lib=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=screenshot-lib.sh
source "$here_lib/screenshot-lib.sh"

# start_free_x [WxHxD] — starts Xvfb on the first free display number (the
# server picks it itself, so parallel runs never collide) and exports DISPLAY.
start_free_x() {
  local screen=${1:-1024x768x24} fifo num
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/tavrel-xvfb.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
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
