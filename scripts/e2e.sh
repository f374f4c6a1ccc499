#!/usr/bin/env bash
# End-to-end check of the built program in a real X server, driven only by
# key presses as a user makes them:
#   scripts/e2e.sh path/to/tavrel
# It solves three equations (two roots, one root, none), computes coefficients
# from roots with journal recording on, saves the journal, changes the four
# remembered choices and leaves by «Выход»; then it starts the program again,
# loads the journal, uses the restored choices and saves once more. It checks
# the bytes of log.txt and tavrel.ini, the window's place and fixed size, and
# that the focus starts in the a field.
# Everything happens in a fresh temporary directory on a private display.
set -uo pipefail

bin=$(realpath "${1:?usage: e2e.sh path/to/tavrel}")
here=$(dirname "$(realpath "$0")")
# shellcheck source=e2e-lib.sh
source "$here/e2e-lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-e2e.XXXXXX")
run_dir="$work/run"
mkdir -p "$run_dir"
app_pid=""
failures=0

cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  stop_x
  if ((failures == 0)); then rm -rf "$work"; else echo "kept for inspection: $work" >&2; fi
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

private_env "$work"
start_free_x || exit 1
echo "display $DISPLAY, working directory $run_dir"

# The sizes the program gives in twips, in pixels at 96 dpi.
px() { echo $(( ($1 * 2 + 15) / 30 )); }
client_w=$(px 6192) client_h=$(px 5244)
place_x=$(px 2976) place_y=$(px 2232)

start_app() {
  (cd "$run_dir" && exec "$bin") >>"$work/app.log" 2>&1 &
  app_pid=$!
  win=$(wait_window "Tavrel 1.02") || { fail "the main window did not appear"; exit 1; }
  # There is no window manager to hand the keyboard focus to the new window,
  # so do what one would.
  xdotool windowfocus --sync "$win"
  sleep 0.3
}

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

# The expected files are written with printf and converted to the journal's
# code page with iconv, so that the test compares bytes.
cp1251() { iconv -f UTF-8 -t CP1251; }
header() { printf '        Журнал Tavrel\r\n        -----------------------\r\n'; }

# check_log EXPECTED_ENTRIES_FILE — log.txt holds the two header lines and one
# line per entry: the entry, " записано", the date, " ", the time, CR LF.
# The date and time are written as the system's locale writes them: only
# their shape is checked, and the date must carry this year.
check_log() {
  local expected=$1 log="$run_dir/log.txt" year masked
  year=$(date +%Y)
  [[ -f $log ]] || { fail "log.txt was not written"; return; }
  # Every entry line's date and time part, in UTF-8 for reading.
  local bad=0 n=0 line
  while IFS= read -r line; do
    n=$((n + 1))
    ((n <= 2)) && continue
    local stamp=${line#*записано}
    [[ $stamp == "$line" ]] && { fail "line $n has no «записано»: $line"; bad=1; continue; }
    [[ $stamp == *$'\r' ]] || { fail "line $n does not end with CR LF"; bad=1; }
    stamp=${stamp%$'\r'}
    if [[ ! $stamp =~ ^([^\ ].*[0-9].*)\ ([0-9]{1,2}:[0-9]{2}:[0-9]{2}.*)$ ]] \
      || [[ ${BASH_REMATCH[1]} != *"$year"* && ${BASH_REMATCH[1]} != *"${year:2}"* ]]; then
      fail "line $n: «$stamp» is not a date of this year and a time"
      bad=1
    fi
  done < <(iconv -f CP1251 -t UTF-8 "$log")
  ((bad == 0)) && pass "every entry line carries a date and a time"

  # The bytes, with each line's date and time masked.
  masked=$(LC_ALL=C sed 's/\(\xe7\xe0\xef\xe8\xf1\xe0\xed\xee\).*\r$/\1<stamp>\r/' "$log" | od -An -tx1 -v)
  local want
  want=$( { header | cp1251; while IFS= read -r e; do
      printf '%s записано<stamp>\r\n' "$e" | cp1251; done <"$expected"; } | od -An -tx1 -v)
  if [[ $masked == "$want" ]]; then
    pass "log.txt holds the header and the entries $(tr '\n' '|' <"$expected")"
  else
    fail "log.txt differs from what was expected; it holds:"
    iconv -f CP1251 -t UTF-8 "$log" | cat -A >&2
  fi
  # Nothing but CR LF ends a line, and the file ends with one.
  check "log.txt: every line ends with CR LF, the last one too" crlf_only "$log"
}

crlf_only() {
  [[ $(LC_ALL=C grep -c $'[^\r]$' "$1") == 0 && $(tail -c2 "$1" | od -An -tx1) == " 0d 0a" ]]
}

# check_ini CHECK1 CHECK2 COMBO CHECK3 — four records of 128 bytes, each
# beginning with the tag 2 and the 16-bit little-endian value.
check_ini() {
  local ini="$run_dir/tavrel.ini" v got want="" size
  [[ -f $ini ]] || { fail "tavrel.ini was not written"; return; }
  size=$(stat -c %s "$ini")
  check "tavrel.ini is 388 or 512 bytes long (got $size)" test "$size" -eq 388 -o "$size" -eq 512
  for v in "$@"; do
    want+=$(printf '\\x02\\x00\\x%02x\\x%02x' $((v & 255)) $(((v >> 8) & 255)))
    want+=$(printf '\\x00%.0s' $(seq 124))
  done
  got=$(od -An -tx1 -v "$ini")
  want=$(printf "$want" | head -c "$size" | od -An -tx1 -v)
  if [[ $got == "$want" ]]; then
    pass "tavrel.ini holds the choices $*"
  else
    fail "tavrel.ini does not hold the choices $*:"
    od -Ad -tx1 "$ini" >&2
  fi
}

# --- First run: a fresh start --------------------------------------------
start_app
window_checks
check "a fresh start leaves an empty tavrel.ini" test -f "$run_dir/tavrel.ini" -a ! -s "$run_dir/tavrel.ini"

# Typing at once proves that the focus starts in the a field.
typed 1; keys Tab; typed -3; keys Tab; typed 2
keys alt+Cyrillic_er                      # «&Решить»: x1=2; x2=1
keys alt+Cyrillic_o                       # «&Очистить поля», the focus back in a
typed 1; keys Tab; typed -2; keys Tab; typed 1
keys alt+Cyrillic_er                      # x=1
keys alt+Cyrillic_o
typed 1; keys Tab; typed 2; keys Tab; typed 5
keys Return                               # Enter in a field presses nothing
keys alt+Cyrillic_er                      # Нет решений
# From a to x1: b, c, «Очистить поля», the selector, the journal list,
# «Очистить журнал», «Выход», x1.
keys Tab Tab Tab Tab Tab Tab Tab Tab
typed 3; keys Tab; typed 4
keys Tab Tab space                        # x2, «Одно решение», tick «Запись в журнал»
keys alt+Cyrillic_ie                      # «Р&ешить»: a=1; b=-7; c=12 recorded
keys alt+Cyrillic_er                      # and solved again: x1=4; x2=3
keys Tab Tab Tab Tab Down Down            # the selector from "0" to "2"
keys alt+Cyrillic_o
typed 1; keys Tab; typed 0; keys Tab; typed -2
keys alt+Cyrillic_er                      # x1=1,41; x2=-1,41
rm -f "$run_dir/log.txt"
keys alt+Cyrillic_es                      # «&Сохранить»; the focus goes to «Загрузить»
wait_for test -s "$run_dir/log.txt" || fail "«Сохранить» wrote no log.txt"
sleep 0.3

cat >"$work/first.txt" <<'EOF'
1) x1=2; x2=1
2) x=1
3) Нет решений
4) a=1; b=-7; c=12
5) x1=4; x2=3
6) x1=1,41; x2=-1,41
EOF
check_log "$work/first.txt"

# The four choices: «Не записывать в журнал» lies before «Загрузить».
keys shift+Tab space
keys alt+Cyrillic_o                       # the focus back in a
keys Tab Tab Tab End                      # the selector to "10" («Очистить поля» is off)
keys Tab Tab Tab Tab Tab Tab space        # list, «Очистить журнал», «Выход», x1, x2, tick «Одно решение»
leave_by_exit
check_ini 1 1 10 1

# --- Second run: the choices come back, the journal is loaded ------------
cp "$run_dir/log.txt" "$work/first-log.txt"
start_app
window_checks
typed 9                                   # into a, where the focus starts
keys alt+Cyrillic_ze                      # «&Загрузить»
# A button pressed by its access key takes the focus, so from «Загрузить»
# to x1: a, b, c, «Очистить поля» (now on), the selector, the list,
# «Очистить журнал», «Выход», x1.
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab
typed 1,23456                             # x2 follows x1 under «Одно решение»
keys alt+Cyrillic_ie                      # recorded under «Запись в журнал», 10 decimals
keys alt+Cyrillic_er                      # not recorded under «Не записывать в журнал»
rm -f "$run_dir/log.txt"
keys alt+Cyrillic_es
wait_for test -s "$run_dir/log.txt" || fail "«Сохранить» wrote no log.txt after the load"
sleep 0.3
# The loaded entries come back as they were saved (the space before
# «записано» belongs to the line, not to the entry), the new one behind them.
{ cat "$work/first.txt"; echo "7) a=1; b=-2,46912; c=1,5241383936"; } >"$work/second.txt"
check_log "$work/second.txt"
leave_by_exit
check_ini 1 1 10 1

if [[ -s $work/app.log ]]; then
  echo "--- the program's own output:"
  cat "$work/app.log"
fi
if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all end-to-end checks passed"
