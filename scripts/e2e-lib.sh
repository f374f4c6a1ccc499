# Shared by the scripts that run the program in Xvfb (the end-to-end test, the
# screen reader check, the screenshots): a private X server on a display
# number nobody else uses, a private session bus, a private environment for
# the program, starting and stopping it, real input, its windows and their
# pictures, and its controls found over AT-SPI.
#
# A script sets bin (the program) and uses
#   on_private_bus "$0" "$@"; begin_session NAME (or work=... and
#   private_env "$work"); start_free_x; start_a11y;
#   start_app DIR ... or fresh_start SCALE; stop_app; stop_x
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

# on_private_bus "$0" "$@" — runs the calling script again on a session bus
# of its own, unless it runs on one already, so that nothing of the caller's
# desktop listens; its output and errors come on standard output, without
# dbus-daemon's complaint that it may not raise its file limit (as root in a
# container).
on_private_bus() {
  [[ -n ${TAVREL_PRIVATE_BUS:-} ]] && return 0
  TAVREL_PRIVATE_BUS=1 dbus-run-session -- bash "$@" 2>&1 |
    { grep --line-buffered -v 'Failed to set fd limit' || true; }
  exit "${PIPESTATUS[0]}"
}

# Checks: fail WHAT counts a failed check, pass WHAT tells a passed one, and
# check WHAT COMMAND... runs the command and says which it was. A script
# ends with `((failures == 0))`.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
check() {
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# begin_checks NAME — a temporary folder $work (NAME.XXXXXX); at exit the
# program, a window manager started as wm_pid and the X server are stopped,
# and the folder is removed, or kept and named when a check failed.
begin_checks() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap end_checks EXIT
}
end_checks() {
  stop_app
  [[ -n ${wm_pid:-} ]] && { kill "$wm_pid"; wait "$wm_pid"; } 2>/dev/null
  stop_x
  if ((failures == 0)); then rm -rf "$work"; else echo "kept for inspection: $work" >&2; fi
}

# report_checks WHAT — the program's own output, where it wrote any, then
# the count of failed checks and exit 1, or "all WHAT checks passed".
report_checks() {
  if [[ -s $work/app.log ]]; then
    echo "--- the program's own output:"
    cat "$work/app.log"
  fi
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all $1 checks passed"
}

# begin_session NAME — a temporary folder $work (NAME.XXXXXX) with the
# private environment in it; at exit the program and the X server are stopped
# and the folder removed.
begin_session() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'stop_app; stop_x; rm -rf "$work"' EXIT
  private_env "$work"
}

# start_app DIR [VAR=VALUE...] — starts "$bin" in DIR (made if missing) with
# those variables set, its output appended to $work/app.log; sets app_pid and
# win, its main window, and hands that window the keyboard focus as a window
# manager would, returning once the X server has given it. Keys sent then
# reach the program after its window's focus, so it takes them in its focused
# field. Fails when the window does not appear or does not get the focus.
start_app() {
  local dir=$1; shift
  mkdir -p "$dir"
  (cd "$dir" && exec env "$@" "$bin") >>"$work/app.log" 2>&1 &
  app_pid=$!
  win=$(wait_window "Tavrel 1.02") || return 1
  xdotool windowfocus --sync "$win"
}

# fresh_start SCALE — the program at QT_SCALE_FACTOR=SCALE in an empty working
# directory; exits when its window does not appear.
fresh_start() {
  rm -rf "$work/run-$1"
  start_app "$work/run-$1" QT_SCALE_FACTOR="$1" || { echo "the main window did not appear" >&2; exit 1; }
}

# stop_app — ends the program that start_app started, if it still runs.
stop_app() {
  if [[ -n ${app_pid:-} ]]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  app_pid=""
}

# Real key presses. X hands them to the program in order, so keys after keys
# need no pause; a script waits for what they did (holds_text, has_state, a
# file) before it acts through another way in (AT-SPI, a new window) and
# before it checks anything. xdotool binds a key that the keyboard map lacks,
# such as a Cyrillic letter, to a spare key code for the time of one press,
# and the program reads the map anew when it learns of the binding: the long
# delay between the presses keeps the binding in place until a busy program
# has read it.
keys() {
  local delay=40
  [[ $* == *Cyrillic* ]] && delay=250
  xdotool key --delay "$delay" "$@"
}
typed() { xdotool type --delay 40 -- "$1"; }

# wait_for TEST... — polls a test command for up to thirty seconds: a step
# of a loaded machine may take ten.
wait_for() {
  for _ in $(seq 300); do "$@" && return 0; sleep 0.1; done
  return 1
}

# wait_window NAME — prints the id of the first visible window with that title
# (waiting up to thirty seconds for it).
wait_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# shot WINDOWID FILE — a PNG of one window as the X server shows it, without
# the time stamps that would make two pictures of the same pixels differ.
shot() { import -window "$1" -strip "$2"; }

# settled_shot WINDOWID FILE — the picture once the window has stopped
# changing: two pictures in a row alike, taken for at most ten seconds.
settled_shot() {
  local last="$work/settling-last.png" next="$work/settling-next.png"
  shot "$1" "$last" || return 1
  for _ in $(seq 50); do
    shot "$1" "$next" || return 1
    if cmp -s "$last" "$next"; then
      mv "$next" "$2"
      return 0
    fi
    mv "$next" "$last"
  done
  echo "window $1 kept changing for ten seconds: no picture for $2" >&2
  return 1
}

# --- Controls by their accessible names -----------------------------------
# The program and the helpers (Debian's python3, which has pyatspi) meet on
# the private session bus; start_a11y comes before the program starts.

# start_a11y — brings up the accessibility bus, in the private environment
# and on the private display, and tells Qt to use it even though no screen
# reader runs.
start_a11y() {
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_CACHE_HOME XDG_CONFIG_HOME \
    DISPLAY || return 1
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null
}

# focus_on ROLE NAME — the keyboard focus to the control, as a screen reader
# moves it ("text" "x1", "check box" "Запись в журнал"); returns once the
# program tells that the control has it.
focus_on() { /usr/bin/python3 "$here_lib/atspi-control.py" focus "$1" "$2"; }

# holds_text ROLE NAME TEXT — waits until the control holds the text (at
# most thirty seconds), saying what it holds instead. NAME "[Результат]" finds
# a control by its description.
holds_text() { /usr/bin/python3 "$here_lib/atspi-control.py" text "$1" "$2" "$3"; }

# has_state ROLE NAME STATE — waits until the control has the AT-SPI state
# ("focused", "checked", "active"; "!checked" until it has it no longer).
has_state() { /usr/bin/python3 "$here_lib/atspi-control.py" state "$1" "$2" "$3"; }

# showing ROLE NAME — waits until such a control is showing; gone ROLE NAME
# until none is.
showing() { /usr/bin/python3 "$here_lib/atspi-control.py" centre "$1" "$2" >/dev/null; }
gone() { /usr/bin/python3 "$here_lib/atspi-control.py" gone "$1" "$2"; }

# click_on ROLE NAME [SCALE] — a real mouse click in the middle of the
# control. Qt 6.4 tells AT-SPI its places in its own pixels, which are SCALE
# (QT_SCALE_FACTOR) of the screen's. Keys after it reach what the click
# opened; anything else waits for it (showing, holds_text).
click_on() {
  local at x y scale=${3:-1}
  at=$(/usr/bin/python3 "$here_lib/atspi-control.py" centre "$1" "$2") || return 1
  read -r x y <<<"$at"
  xdotool mousemove $((x * scale)) $((y * scale)) click 1
}
