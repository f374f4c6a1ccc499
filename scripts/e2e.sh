#!/usr/bin/env bash
# End-to-end check of the built program in a real X server, with the real
# keys and mouse of a user:
#   scripts/e2e.sh path/to/tavrel
# It solves three equations (two roots, one root, none), computes coefficients
# from roots with journal recording on, saves the journal, changes the four
# remembered choices and leaves by «Выход»; then a second process starts in
# the same folder, reads both files back, records one more entry and saves
# again; a third start under the openbox window manager checks what it lets
# the user do with the window.
#
# What only a real X session shows is checked here: the access keys, Cyrillic
# ones included, pressed as keys; the window's place, fixed size and title as
# the window manager is told them; the journal's date and time from the real
# clock and locale; and the files read back by another process. The bytes of
# both files and the tab order are the unit tests' business: here the journal
# is compared entry by entry, and the controls are found by their accessible
# names over AT-SPI, as a screen reader finds them.
# Everything happens in a fresh temporary directory, on a private display and
# a private session bus.
set -uo pipefail

bin=$(realpath "${1:?usage: e2e.sh path/to/tavrel}")
here=$(dirname "$(realpath "$0")")
# shellcheck source=e2e-lib.sh
source "$here/e2e-lib.sh"

on_private_bus "$0" "$bin"
begin_checks tavrel-e2e
run_dir="$work/run"

private_env "$work"
start_free_x || exit 1
start_a11y || { fail "no accessibility bus"; exit 1; }
echo "display $DISPLAY, working directory $run_dir"

# The sizes the program gives in twips, in pixels at 96 dpi.
px() { echo $(( ($1 * 2 + 15) / 30 )); }
client_w=$(px 6192) client_h=$(px 5244)
place_x=$(px 2976) place_y=$(px 2232)

start() { start_app "$run_dir" || { fail "the main window did not appear"; exit 1; }; }

# leave_by_exit — «Выход» by its access key; the program must end by itself.
leave_by_exit() {
  keys alt+Cyrillic_ve
  if wait_for bash -c "! kill -0 $app_pid 2>/dev/null"; then
    wait "$app_pid"; local rc=$?
    check "the program ends with status 0 after «Выход» (got $rc)" test "$rc" -eq 0
  else
    fail "the program did not end after «Выход»"
    kill "$app_pid"; wait "$app_pid" 2>/dev/null
  fi
  app_pid=""
}

window_checks() {
  local info x y w h hints motif
  info=$(xwininfo -id "$win")
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
  # The client area fills the window below the menu bar.
  check "client area is ${client_w} wide (window ${w}x${h})" test "$w" -eq "$client_w"
  check "client area's left edge at $place_x (got $x)" test "$x" -eq "$place_x"
  check "client area's top edge at $place_y below the menu bar (got $((y + h - client_h)))" \
    test $((y + h - client_h)) -eq "$place_y"
  check "a menu bar stands above the client area" test $((h - client_h)) -gt 10

  hints=$(xprop -id "$win" WM_NORMAL_HINTS)
  check "size hints: minimum = maximum = ${w} by ${h}" \
    grep -q "minimum size: $w by $h" <<<"$hints"
  check "size hints: maximum size ${w} by ${h}" grep -q "maximum size: $w by $h" <<<"$hints"
  # _MOTIF_WM_HINTS = flags, functions, decorations, ...; 16 in the functions
  # and 64 in the decorations would offer maximizing.
  motif=$(xprop -id "$win" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
  read -r _ functions decorations _ <<<"$motif"
  check "no maximize function or button (motif hints: $motif)" \
    test $((functions & 16)) -eq 0 -a $((decorations & 64)) -eq 0
  check "title is «Tavrel 1.02»" \
    grep -qx '_NET_WM_NAME(UTF8_STRING) = "Tavrel 1.02"' <<<"$(xprop -id "$win" _NET_WM_NAME)"
}

# check_log EXPECTED_ENTRIES_FILE — log.txt, read as Windows-1251, holds the
# expected entries behind its two header lines, each followed by
# " записано", a date of this year and a time from the real clock, every
# line ending with CR LF.
check_log() {
  local expected=$1 log="$run_dir/log.txt" year decoded
  year=$(date +%Y)
  [[ -f $log ]] || { fail "log.txt was not written"; return; }
  decoded=$(iconv -f CP1251 -t UTF-8 "$log") || { fail "log.txt is not Windows-1251"; return; }
  if diff <(tail -n +3 <<<"$decoded" | sed 's/ записано.*$//') "$expected" >&2; then
    pass "log.txt holds the entries $(tr '\n' '|' <"$expected")"
  else
    fail "log.txt does not hold the expected entries (above: < file, > expected)"
  fi
  local bad=0 stamp
  while IFS= read -r stamp; do
    stamp=${stamp%$'\r'}
    if [[ ! $stamp =~ ^([^\ ].*[0-9].*)\ ([0-9]{1,2}:[0-9]{2}:[0-9]{2}.*)$ ]] \
      || [[ ${BASH_REMATCH[1]} != *"$year"* && ${BASH_REMATCH[1]} != *"${year:2}"* ]]; then
      fail "«$stamp» is not a date of this year and a time"
      bad=1
    fi
  done < <(tail -n +3 <<<"$decoded" | sed -n 's/^.* записано //p')
  ((bad == 0)) && pass "every entry carries a date and a time"
  check "log.txt: every line ends with CR LF, the last one too" \
    test "$(LC_ALL=C grep -c $'[^\r]$' "$log")" -eq 0 -a "$(tail -c2 "$log" | od -An -tx1)" == " 0d 0a"
}

# --- First run: a fresh start --------------------------------------------
start
window_checks
check "a fresh start leaves an empty tavrel.ini" test -f "$run_dir/tavrel.ini" -a ! -s "$run_dir/tavrel.ini"

# shows TEXT — the result shown is TEXT (it waits for it).
shows() { check "the result «$1» is shown" holds_text label "[Результат]" "$1"; }

# Typing at once proves that the focus starts in the a field.
typed 1; keys Tab; typed -3; keys Tab; typed 2
keys alt+Cyrillic_er                      # «&Решить»: x1=2; x2=1
shows "x1=2; x2=1"
keys alt+Cyrillic_o                       # «&Очистить поля», the focus back in a
typed 1; keys Tab; typed -2; keys Tab; typed 1
keys alt+Cyrillic_er                      # x=1
shows "x=1"
keys alt+Cyrillic_o
typed 1; keys Tab; typed 2; keys Tab; typed 5
keys Return                               # Enter in a field presses nothing
keys alt+Cyrillic_er                      # Нет решений
shows "Нет решений"
focus_on text x1; typed 3; keys Tab; typed 4
holds_text text x2 4 || fail "x2 does not hold the 4 typed"
focus_on "check box" "Запись в журнал"; keys space
keys alt+Cyrillic_ie                      # «Р&ешить»: a=1; b=-7; c=12 recorded
keys alt+Cyrillic_er                      # and solved again: x1=4; x2=3
shows "x1=4; x2=3"
click_on "combo box" "*"; keys Down Down Return  # the selector from "0" to "2"
keys alt+Cyrillic_o
typed 1; keys Tab; typed 0; keys Tab; typed -2
keys alt+Cyrillic_er                      # x1=1,41; x2=-1,41
shows "x1=1,41; x2=-1,41"
keys alt+Cyrillic_es                      # «&Сохранить»
# The new file is renamed into place whole: once it is there, it is all there.
wait_for test -s "$run_dir/log.txt" || fail "«Сохранить» wrote no log.txt"

cat >"$work/first.txt" <<'EOF'
1) x1=2; x2=1
2) x=1
3) Нет решений
4) a=1; b=-7; c=12
5) x1=4; x2=3
6) x1=1,41; x2=-1,41
EOF
check_log "$work/first.txt"

# The four choices, all changed: 1, 1, 10, 1.
focus_on "check box" "Не записывать в журнал"; keys space
click_on "combo box" "*"; keys End Return
holds_text "combo box" "*" 10 || fail "the selector did not come to «10»"
focus_on "check box" "Одно решение (x1 = x2)"; keys space
has_state "check box" "Одно решение (x1 = x2)" checked || fail "«Одно решение» was not checked"
leave_by_exit
size=$(stat -c %s "$run_dir/tavrel.ini" 2>/dev/null || echo 0)
check "«Выход» wrote tavrel.ini, 388 or 512 bytes long (got $size)" test "$size" -eq 388 -o "$size" -eq 512
cp "$run_dir/tavrel.ini" "$work/first.ini"

# --- Second run: another process reads both files ------------------------
start
typed 9                                   # into a, where the focus starts
keys alt+Cyrillic_ze                      # «&Загрузить»
showing "list item" "6) x1=1,41; x2=-1,41" || fail "«Загрузить» did not fill the journal"
# The restored choices at work: x2 follows x1 under «Одно решение», the
# coefficients are recorded under «Запись в журнал» with 10 decimals, and the
# solve is not recorded under «Не записывать в журнал».
focus_on text x1; typed 1,23456
keys alt+Cyrillic_ie
check "x2 follows x1 under «Одно решение»" holds_text text x2 1,23456
check "c computed with 10 decimals" holds_text text c 1,5241383936
keys alt+Cyrillic_er
rm -f "$run_dir/log.txt"
keys alt+Cyrillic_es
wait_for test -s "$run_dir/log.txt" || fail "«Сохранить» wrote no log.txt after the load"
# The loaded entries come back as they were saved, the new one behind them.
{ cat "$work/first.txt"; echo "7) a=1; b=-2,46912; c=1,5241383936"; } >"$work/second.txt"
check_log "$work/second.txt"
leave_by_exit
check "the second run saved the choices it had read, byte for byte" \
  cmp "$work/first.ini" "$run_dir/tavrel.ini"

# --- Third run: under a window manager ------------------------------------
# openbox says in _NET_WM_ALLOWED_ACTIONS what it lets the user do with the
# window: minimize and close it, never maximize or resize it. (Its default
# title layout still draws a maximize button, beside the minimize button,
# that does nothing: openbox places a button whenever one that the window
# has stands between it and the title.)
openbox --sm-disable --startup "touch '$work/openbox-ready'" >>"$work/openbox.log" 2>&1 &
wm_pid=$!
if wait_for test -e "$work/openbox-ready"; then
  start
  actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
  check "openbox offers minimizing and closing" \
    bash -c 'grep -q _NET_WM_ACTION_MINIMIZE <<<"$1" && grep -q _NET_WM_ACTION_CLOSE <<<"$1"' _ "$actions"
  check "openbox offers neither maximizing nor resizing ($actions)" \
    bash -c '! grep -qE "_NET_WM_ACTION_(MAXIMIZE|RESIZE)" <<<"$1"' _ "$actions"
  leave_by_exit
else
  fail "openbox did not start"
fi

report_checks end-to-end
