#!/usr/bin/env bash
# What a screen reader gets from the program over AT-SPI, in Xvfb with a
# private session bus and accessibility bus:
#   screen_reader.sh path/to/tavrel
# the labels of the fields and of the rounding selector, the selector's value
# as its text and as Orca speaks it (on the focus and when the keys change
# it), the buttons' names and descriptions, the
# help menu's name, the About window as a dialog, and the result of a solve
# told by a notification coming into view.
set -euo pipefail

bin=$(realpath "${1:?usage: screen_reader.sh path/to/tavrel}")
here=$(dirname "$(realpath "$0")")
scripts=$(realpath "$here/../../scripts")

# shellcheck source=../../scripts/e2e-lib.sh
source "$scripts/e2e-lib.sh"
on_private_bus "$0" "$@"
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-a11y.XXXXXX")
listener_pid="" orca_pid=""
cleanup() {
  [[ -n $listener_pid ]] && kill "$listener_pid" 2>/dev/null
  [[ -n $orca_pid ]] && kill "$orca_pid" 2>/dev/null
  stop_app
  stop_x
  rm -rf "$work"
}
trap cleanup EXIT

private_env "$work"
start_free_x
start_a11y
start_app "$work/run" || { echo "the main window did not appear" >&2; exit 1; }

failures=0
# expect FILE LINE... — each line must stand in the file, whole.
expect() {
  local file=$1 line; shift
  for line in "$@"; do
    if ! grep -qxF -- "$line" <(sed 's/^ *//' "$file"); then
      echo "missing: $line" >&2
      failures=$((failures + 1))
    fi
  done
}
refuse() {
  local file=$1 line; shift
  for line in "$@"; do
    if grep -qxF -- "$line" <(sed 's/^ *//' "$file"); then
      echo "unexpected: $line" >&2
      failures=$((failures + 1))
    fi
  done
}

/usr/bin/python3 "$scripts/a11y-tree.py" --wait 20 >"$work/tree.txt"
expect "$work/tree.txt" \
  'text «a» labelled-by «a =»' 'text «b» labelled-by «b =»' 'text «c» labelled-by «c =»' \
  'text «x1» labelled-by «x1 =»' 'text «x2» labelled-by «x2 =»' \
  'combo box «0» labelled-by «Округлять до:»' \
  'push button «Решить» [решить уравнение] labelled-by «Коэффициенты»' \
  'push button «Решить» [уравнение по корням]' \
  'label «» [Результат] labelled-by «Результат»' \
  'label «» [Дискриминант] labelled-by «Дискриминант»' \
  'label «»' \
  'menu item «Справка»' 'menu item «Файл»'
refuse "$work/tree.txt" 'label «Журнал»' 'label «Журнал» labelled-by «Журнал»' \
  'combo box «0» labelled-by «Округлять до:», «Журнал»' 'menu item «?»'

# The selector's value is its text, where a screen reader looks for it: Qt
# gives a closed drop-down list neither a text nor a selected item.
if ! holds_text "combo box" "*" 0; then
  echo "the rounding selector does not hold its value «0» as its text" >&2
  failures=$((failures + 1))
fi

# What Orca speaks, from its debug log, with speech off and its own texts
# in English (scripts/orca-log.py).
# hear_anew before a key that Orca must answer: only what it speaks after
# that counts.
spoken() { sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)'{.*$/\1/p" "$work/orca.log"; }
heard=0
hear_anew() { heard=$(spoken | wc -l); }
orca_said() { # orca_said TEXT [NEXT] — TEXT spoken since hear_anew, and NEXT right after it
  if (($# == 1)); then spoken | tail -n +$((heard + 1)) | grep -qxF -- "$1"; return; fi
  spoken | tail -n +$((heard + 1)) | grep -A1 -xF -- "$1" | grep -qxF -- "$2"
}
expect_spoken() { # expect_spoken WHAT TEXT [NEXT]
  local what=$1; shift
  if ! wait_for orca_said "$@"; then
    echo "Orca did not speak $what: «$*»; it spoke:" >&2
    spoken | tail -n 5 >&2
    failures=$((failures + 1))
  fi
}
LANG=C.UTF-8 LANGUAGE="" /usr/bin/python3 "$scripts/orca-log.py" "$work/orca.log" \
  >"$work/orca.out" 2>&1 &
orca_pid=$!
if wait_for grep -qs "ORCA: Starting registry" "$work/orca.log"; then
  hear_anew; keys Tab                     # into b
  expect_spoken "the field b it follows" "b = text."
  hear_anew; keys Tab Tab                 # c, then the selector
  expect_spoken "the selector with its value «0»" "Округлять до: combo box." "0."
  hear_anew; keys Down Down               # «1», «2»
  expect_spoken "the selector's new item" "notification 2."
  # Away and back, each move heard before the next: Orca leaves out a move
  # to a control that has lost the focus again by the time it looks.
  hear_anew; keys shift+Tab
  expect_spoken "the field c it went back to" "c = text."
  hear_anew; keys Tab
  expect_spoken "the selector with its value «2»" "Округлять до: combo box." "2."
  keys Up Up
  holds_text "combo box" "*" 0 || failures=$((failures + 1))
else
  echo "Orca did not start:" >&2
  cat "$work/orca.out" >&2
  failures=$((failures + 1))
fi
kill -INT "$orca_pid"
wait_for bash -c "! kill -0 $orca_pid 2>/dev/null" || kill "$orca_pid"
wait "$orca_pid" 2>/dev/null
orca_pid=""
focus_on text a

# A solve, by the keys a user presses, with an ear on what is sent.
/usr/bin/python3 "$scripts/a11y-events.py" 15 object:state-changed:showing >"$work/events.txt" &
listener_pid=$!
wait_for grep -q '^listening' "$work/events.txt"
typed 1; keys Tab; typed -3; keys Tab; typed 2
keys alt+Cyrillic_er
told='object:state-changed:showing on notification «x1=2; x2=1; дискриминант 1» detail=(1,0)'
if ! wait_for grep -qF -- "$told" "$work/events.txt"; then
  echo "the result was not told: no notification came into view" >&2
  failures=$((failures + 1))
fi
kill "$listener_pid" 2>/dev/null; listener_pid=""

# The solution window, opened with F3: a window named by its title.
keys F3
sol=$(wait_window "Подробное решение") || { echo "the solution window did not appear" >&2; exit 1; }
showing image "График" && showing "push button" "Копировать" \
  || { echo "the solution window's controls did not come onto the accessibility bus" >&2; exit 1; }
/usr/bin/python3 "$scripts/a11y-tree.py" >"$work/tree-solution.txt"
# The steps are text that a screen reader reads line by line, not a label.
expect "$work/tree-solution.txt" 'frame «Подробное решение»' 'push button «Копировать»' 'text «Решение по шагам»' \
  'image «График» [График y = x² − 3x + 2. Корни: x₁ = 2, x₂ = 1. Вершина: (1,5; −0,25).]'
refuse "$work/tree-solution.txt" 'filler «Подробное решение»'
xdotool windowfocus --sync "$sol"
keys Escape
if ! wait_for bash -c '! xdotool search --onlyvisible --name "^Подробное решение\$" >/dev/null'; then
  echo "Escape did not close the solution window" >&2
  failures=$((failures + 1))
fi
xdotool windowfocus --sync "$win"

# The About window, opened with the mouse from the help menu, found by its name.
click_on "menu item" "Справка" || failures=$((failures + 1))
keys Down Return
wait_window "О прграмме.." >/dev/null || { echo "the About window did not appear" >&2; exit 1; }
showing dialog "О прграмме.." && showing "push button" "OK" \
  || { echo "the About window's controls did not come onto the accessibility bus" >&2; exit 1; }
/usr/bin/python3 "$scripts/a11y-tree.py" >"$work/tree-about.txt"
expect "$work/tree-about.txt" 'dialog «О прграмме..»' 'image «Значок Tavrel»' 'push button «OK»' \
  'label «x1=2; x2=1» [Результат] labelled-by «Результат»'

if ((failures)); then
  echo "--- the trees as read:" >&2
  cat "$work/tree-solution.txt" "$work/tree-about.txt" >&2
  exit 1
fi
echo "the screen reader's view is as expected"
