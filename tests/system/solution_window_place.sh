#!/usr/bin/env bash
# The solution window as a window manager (openbox) frames it, at
# QT_SCALE_FACTOR=2: on a 2560 × 1600 screen it opens beside the main window,
# its frame clear of the main window's; on 1280 × 1024, where no side has
# room, it still lies on the screen with all of its frame, the title bar too.
# And at scale 1 on 1024 × 768, where it opens in the bottom right corner:
# its frame is taller than the main window's by openbox's resize handle, and
# only the place it takes once framed keeps the frame's bottom on the screen.
# Also: the main window's WM_CLASS is the desktop entry's StartupWMClass, by
# which docks tie the window to its launcher.
#   solution_window_place.sh path/to/tavrel path/to/the.desktop
# Each screen is checked on a session bus of its own (the script runs again
# with the screen as a third argument): the accessibility bus and the
# registry that it starts keep the display they were started on, so a second
# X server on the same bus would leave them talking to a display that is gone,
# or to another test's that took its number.
set -uo pipefail
bin=$(realpath "${1:?usage: solution_window_place.sh TAVREL DESKTOP_ENTRY}")
desktop=$(realpath "${2:?}")
here=$(dirname "$(realpath "$0")")
# shellcheck source=../../scripts/e2e-lib.sh
source "$here/../../scripts/e2e-lib.sh"

if (($# == 2)); then
  status=0
  for run in 2560x1600:2 1280x1024:2 1024x768:1; do
    (unset TAVREL_PRIVATE_BUS; on_private_bus "$0" "$bin" "$desktop" "$run") || status=1
  done
  exit "$status"
fi
on_private_bus "$0" "$bin" "$desktop" "$3"
run=$3
begin_checks tavrel-place
private_env "$work"

# frame WINDOW — "x y w h" of the window with the frame that the window
# manager put around it (_NET_FRAME_EXTENTS: left, right, top, bottom).
frame() {
  local info x y w h l r t b
  info=$(xwininfo -id "$1") || return 1
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
  [[ -n $b ]] || return 1
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# on_screen W H FRAME — the frame lies within the screen.
on_screen() {
  local x y w h; read -r x y w h <<<"$3"
  ((x >= 0 && y >= 0 && x + w <= $1 && y + h <= $2))
}
# apart FRAME FRAME — the two frames do not overlap.
apart() {
  local ax ay aw ah bx by bw bh; read -r ax ay aw ah <<<"$1"; read -r bx by bw bh <<<"$2"
  ((ax + aw <= bx || bx + bw <= ax || ay + ah <= by || by + bh <= ay))
}
# placed W H APART — the solution window is framed, on the screen, and
# (when APART is 1) clear of the main window.
placed() {
  local main solution
  main=$(frame "$win") && solution=$(frame "$solution_win") || return 1
  on_screen "$1" "$2" "$solution" || return 1
  (($3 == 0)) || apart "$main" "$solution"
}

screen=${run%:*} scale=${run#*:}
width=${screen%x*} height=${screen#*x}
checks() {
  start_free_x "${screen}x24" || { fail "Xvfb $screen did not start"; return; }
  start_a11y >/dev/null || fail "no accessibility bus on $screen"
  openbox --sm-disable --startup "touch '$work/openbox-ready'" >>"$work/openbox.log" 2>&1 &
  wm_pid=$!
  wait_for test -e "$work/openbox-ready" || fail "openbox did not start on $screen"
  start_app "$work/run-$screen" QT_SCALE_FACTOR="$scale" || { fail "no main window on $screen"; return; }

  if [[ $screen == 2560x1600 ]]; then
    class=$(xprop -id "$win" WM_CLASS | sed -n 's/.*= //p')
    wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
    [[ -n $wanted && $class == "\"tavrel\", \"$wanted\"" ]] \
      && pass "WM_CLASS $class names the desktop entry's StartupWMClass=$wanted" \
      || fail "WM_CLASS $class, but the desktop entry has StartupWMClass=$wanted"
  fi

  keys F3
  if solution_win=$(wait_window "Подробное решение"); then
    apart_wanted=0; [[ $screen == 2560x1600 ]] && apart_wanted=1
    # The window manager frames the window, and the program may place it
    # once more by that frame: wait for the place, for ten seconds at most.
    wait_for placed "$width" "$height" "$apart_wanted"
    main=$(frame "$win") solution=$(frame "$solution_win")
    echo "$screen at scale $scale: main window's frame $main, solution window's frame $solution"
    if on_screen "$width" "$height" "$solution"; then
      pass "$screen: the solution window lies on the screen, its title bar too"
    else
      fail "$screen: the solution window's frame $solution leaves the screen"
    fi
    if ((apart_wanted)); then
      apart "$main" "$solution" && pass "$screen: the solution window leaves the main window free" \
        || fail "$screen: the solution window covers the main window ($solution over $main)"
    fi
    import -window root "$work/screen-$screen.png"
  else
    fail "$screen: F3 opened no solution window"
  fi
}
checks

report_checks "solution window place"
