#!/usr/bin/env bash
# The keyboard of a Russian desktop, in Xvfb under openbox with two layouts
# set up by setxkbmap, first "us,ru" and then "ru,us":
#   keyboard_layouts.sh path/to/tavrel
# The access keys are pressed by the key of their Cyrillic letter, with the
# Latin layout active and with the Cyrillic one, as a user switches them: both
# «Решить», «Очистить поля» and «Выход» in the main window, the three answers
# of the question about an unsaved journal, and «Копировать» in a field's
# context menu. The period typed on the Latin layout, from the main keys and
# the keypad, enters the decimal comma.
# Everything is awaited over AT-SPI (a field's text, a control coming into
# view or going) or by the program's end, never by a pause.
set -uo pipefail

bin=$(realpath "${1:?usage: keyboard_layouts.sh path/to/tavrel}")
here=$(dirname "$(realpath "$0")")
scripts=$(realpath "$here/../../scripts")
# shellcheck source=../../scripts/e2e-lib.sh
source "$scripts/e2e-lib.sh"
# shellcheck source=x-focus.sh
source "$here/x-focus.sh"

on_private_bus "$0" "$bin"
begin_checks tavrel-layouts

private_env "$work"
start_free_x || exit 1
start_a11y || { fail "no accessibility bus"; exit 1; }
openbox --sm-disable --startup "touch '$work/openbox-ready'" >>"$work/openbox.log" 2>&1 &
wm_pid=$!
wait_for test -e "$work/openbox-ready" || { fail "openbox did not start"; exit 1; }

# Keys by their place on the keyboard, typing in the active layout, and the
# switch of the active layout, as a user makes them. X delivers the keys in
# order: a check of what the last one did waits for the earlier ones too.
xk() { /usr/bin/python3 "$scripts/xkb-keys.py" press "$@"; }
layout() { /usr/bin/python3 "$scripts/xkb-keys.py" layout "$1"; }

# ends_with_status_0 WHAT — the program ends by itself, with status 0.
ends_with_status_0() {
  if wait_for bash -c "! kill -0 $app_pid 2>/dev/null"; then
    wait "$app_pid"; local rc=$?
    check "the program ends with status 0 after $1 (got $rc)" test "$rc" -eq 0
  else
    fail "the program did not end after $1"
  fi
  app_pid=""
}

# asks WHAT — the question about the unsaved journal is shown over AT-SPI and
# holds the keyboard, which the window manager hands it a moment after it is
# mapped; a key pressed before would go to the main window, which the
# question blocks.
asks() {
  showing "push button" "Не сохранять" && wait_for keyboard_on question && return 0
  echo "the question about the journal is not shown with the keyboard ($1)" >&2
  return 1
}
# answered — the question is gone and the main window has the keyboard back.
answered() { gone "push button" "Не сохранять" && wait_for keyboard_on main; }

clipboard_is() { [[ $(xclip -o -selection clipboard 2>/dev/null) == "$1" ]]; }
clipboard_holds() { wait_for clipboard_is "$1"; }
# A popup menu is no child of the program's over AT-SPI; it is one more
# window of the program on the screen.
shows_windows() { (($(xdotool search --onlyvisible --class tavrel | wc -l) == $1)); }
windows_shown() { wait_for shows_windows "$1"; }

# run_with LAYOUTS LATIN CYRILLIC — the checks with those layouts set up;
# LATIN and CYRILLIC are the places of "us" and "ru" among them.
run_with() {
  local layouts=$1 latin=$2 cyrillic=$3 dir="$work/run-$1"
  setxkbmap -layout "$layouts" || { fail "setxkbmap -layout $layouts"; return; }
  start_app "$dir" || { fail "the main window did not appear ($layouts)"; return; }

  # The Latin layout active: the period behind «1» and again behind «1,5»;
  # the keypad's too (Num Lock on).
  layout "$latin"
  xk 1 '#60' 5
  check "«1.5» typed gives «1,5» ($layouts)" holds_text text a 1,5
  xk '#60' Tab minus 3
  check "«-3» typed into b ($layouts)" holds_text text b -3
  check "«1.5.» typed gives «1,5» ($layouts)" holds_text text a 1,5
  xk Tab Num_Lock 1 '#91' 5 Num_Lock
  check "«1», the keypad's period, «5» give «1,5» ($layouts)" holds_text text c 1,5

  # 1,5x² − 3x + 1,5 = 0 by the key H of «Р», then Clear fields by J («О»).
  xk alt+h
  check "Latin: Alt+H presses «&Решить» ($layouts)" showing label "x=1"
  xk alt+j
  check "Latin: Alt+J presses «&Очистить поля» ($layouts)" holds_text text c ""

  # «&Копировать» of a field's context menu by the key R of «К».
  xk 3 End shift+Home Menu
  if windows_shown 2; then
    xk r
    check "Latin: R chooses «&Копировать» in the context menu ($layouts)" clipboard_holds 3
    check "the context menu closed ($layouts)" windows_shown 1
  else
    fail "the context menu did not open ($layouts)"
  fi
  xk alt+j

  # The same keys with the Cyrillic layout active, and «Р&ешить» by T («е»).
  xk 1 Tab minus 3 Tab 2
  layout "$cyrillic"
  xk alt+h
  check "Cyrillic: Alt+Р presses «&Решить» ($layouts)" showing label "x1=2; x2=1"
  layout "$latin"
  focus_on text x1; xk 3 Tab 4 alt+t
  check "Latin: Alt+T presses «Р&ешить» ($layouts)" holds_text text b -7
  layout "$cyrillic"
  xk alt+j
  check "Cyrillic: Alt+О presses «&Очистить поля» ($layouts)" holds_text text b ""

  # «Выход» asks about the unsaved journal: «Отмена» in each layout, then
  # «&Сохранить», and the program ends.
  local active
  for active in "$latin" "$cyrillic"; do
    layout "$active"
    xk alt+d
    if check "layout $active: Alt+D presses «&Выход», which asks about the journal ($layouts)" \
      asks "$layouts"; then
      xk alt+j
      check "layout $active: Alt+J presses «&Отмена» ($layouts)" answered
      check "the program goes on after «Отмена» ($layouts)" kill -0 "$app_pid"
    fi
  done
  layout "$latin"
  xk alt+d
  if asks "$layouts"; then
    xk alt+c
    ends_with_status_0 "Latin: Alt+C, «&Сохранить» ($layouts)"
    check "«Сохранить» wrote log.txt ($layouts)" test -s "$dir/log.txt"
  else
    fail "Alt+D did not ask about the journal ($layouts)"
  fi
  stop_app

  # Again, and Y («Н») leaves without saving.
  start_app "$dir-discard" || { fail "the main window did not appear ($layouts)"; return; }
  layout "$latin"
  xk 1 Tab minus 2 Tab 1 alt+h
  check "the journal has an entry ($layouts)" showing label "x=1"
  xk alt+d
  if asks "$layouts"; then
    xk alt+y
    ends_with_status_0 "Latin: Alt+Y, «&Не сохранять» ($layouts)"
    check "«Не сохранять» wrote no log.txt ($layouts)" test ! -e "$dir-discard/log.txt"
  else
    fail "Alt+D did not ask about the journal ($layouts)"
  fi
  stop_app
}

run_with us,ru 0 1
run_with ru,us 1 0

report_checks keyboard
