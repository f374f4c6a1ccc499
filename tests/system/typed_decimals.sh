#!/usr/bin/env bash
# Decimal coefficients as a user types them, in Xvfb with real key presses:
#   typed_decimals.sh path/to/tavrel
# With 10 decimals chosen, school equations whose nearest doubles have other
# roots show the roots of the equation typed: 1; 0,6; 0,09 the one root
# −0,3 and the discriminant 0, 1; −4,1; 4,2 the roots 2,1 and 2 with D 0,01.
# The one root 0,7 goes through «Вычисление коэффициентов по корням» to
# 1; −1,4; 0,49 and «Решить» gives x=0,7 back; both are recorded, and
# «Сохранить» writes them into log.txt in Windows-1251 with CR LF.
# Each result is awaited over AT-SPI (a result box is named by its text, a
# field holds its text), never by a pause; X delivers the keys in order, so a
# check of what the last key did waits for the earlier ones too.
set -uo pipefail

bin=$(realpath "${1:?usage: typed_decimals.sh path/to/tavrel}")
here=$(dirname "$(realpath "$0")")
scripts=$(realpath "$here/../../scripts")
# shellcheck source=../../scripts/e2e-lib.sh
source "$scripts/e2e-lib.sh"

on_private_bus "$0" "$bin"
begin_checks tavrel-decimals
run_dir="$work/run"

private_env "$work"
start_free_x || exit 1
start_a11y || { fail "no accessibility bus"; exit 1; }
start_app "$run_dir" || { fail "the main window did not appear"; exit 1; }

# Keys as the user presses them, without pauses of their own. A Cyrillic
# access key is bound to a spare key code for the time of its press; the
# delay keeps the binding until the program has read it.
press() { xdotool key --delay 250 "$@"; }
type_in() { xdotool type --delay 40 -- "$1"; }

# shows RESULT DISCRIMINANT — the result box comes to show RESULT; by then
# the same click has written the discriminant's box too.
shows() { showing label "$1" && showing label "$2"; }

# solve A B C — «Очистить поля» (the focus goes to a; with all fields empty
# the button is disabled and the focus stays where it is), the coefficients
# typed with Tab between them, and «Решить» by its access key.
solve() {
  press alt+Cyrillic_o
  type_in "$1"; xdotool key Tab; type_in "$2"; xdotool key Tab; type_in "$3"
  press alt+Cyrillic_er
}

# Ten decimals: the selector from "0" to its last entry.
click_on "combo box" "*"
xdotool key End Return
check "the selector shows 10" holds_text "combo box" "*" 10
focus_on text a

solve 1 0,6 0,09
check "1; 0,6; 0,09 gives «x=-0,3», D «0»" shows "x=-0,3" 0
solve 1 -4,1 4,2
check "1; -4,1; 4,2 gives «x1=2,1; x2=2», D «0,01»" shows "x1=2,1; x2=2" 0,01
solve 4 -2,8 0,49
check "4; -2,8; 0,49 gives «x=0,35», D «0»" shows "x=0,35" 0

# The round trip: one root 0,7, recorded, then solved again.
press alt+Cyrillic_o
focus_on "check box" "Одно решение (x1 = x2)"; xdotool key space
focus_on "check box" "Запись в журнал"; xdotool key space
focus_on text x1; type_in 0,7
check "x2 follows x1" holds_text text x2 0,7
press alt+Cyrillic_ie
check "0,7 and 0,7 give b «-1,4»" holds_text text b -1,4
check "and c «0,49»" holds_text text c 0,49
press alt+Cyrillic_er
check "1; -1,4; 0,49 solves back to «x=0,7», D «0»" shows "x=0,7" 0

# «Сохранить»: log.txt in Windows-1251, every line ended by CR LF.
press alt+Cyrillic_es
log="$run_dir/log.txt"
check "«Сохранить» writes log.txt" wait_for test -s "$log"
# The whole file is written under another name and renamed into place, so
# once it is there it is complete.
expected=$'        Журнал Tavrel\r\n        -----------------------\r\n'
for entry in "1) x=-0,3" "2) x1=2,1; x2=2" "3) x=0,35" "4) a=1; b=-1,4; c=0,49" "5) x=0,7"; do
  expected+="$entry записано"$'\r\n'
done
# Each line as it stands before its date and time, in the bytes of the file.
entries_before_stamps() { LC_ALL=C sed 's/\(\xe7\xe0\xef\xe8\xf1\xe0\xed\xee\).*\r$/\1\r/' "$log"; }
check "log.txt holds the header and the five entries in Windows-1251" \
  cmp <(entries_before_stamps) <(printf '%s' "$expected" | iconv -f UTF-8 -t CP1251)
check "every line of log.txt ends with CR LF, the last one too" \
  test "$(LC_ALL=C grep -c $'[^\r]$' "$log")" -eq 0 -a "$(tail -c2 "$log" | od -An -tx1)" == " 0d 0a"

report_checks "typed decimals"
