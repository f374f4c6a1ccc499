#!/usr/bin/env bash
# How the built program ends with an unsaved journal, in a real X server with
# real keys:
#   tests/system/session_end.sh path/to/tavrel path/to/session-manager
# - A logout through a session manager of the X session management protocol
#   (session_manager.cpp beside this script): the program asks whether to
#   save the journal; «Отмена» (Alt+О) cancels the logout and the program
#   runs on; at the next logout «Сохранить» (Alt+С) writes log.txt, the
#   session manager is told the program is done, and the program ends with
#   status 0 without a second question.
# - SIGTERM with an unsaved journal, under openbox: the program ends by the
#   signal, the journal is in log.txt.recovery; the next start offers it,
#   «Загрузить» (Alt+З) brings it back, «Сохранить» writes it to log.txt and
#   the recovery file is gone.
# The session management library keeps its sockets in /tmp/.ICE-unix, so the
# check runs in a mount namespace of its own with a private tmpfs on /tmp
# (the real /tmp stays reachable below /tmp/outer for the program and this
# script, which may itself lie in /tmp, as a clone of the sources there does), and in a network namespace of its own, where the abstract sockets
# of the X server and the session manager meet no others. Where no such
# namespaces can be made it is skipped with status 77.
set -uo pipefail

if [[ -z ${TAVREL_PRIVATE_TMP:-} ]]; then
  bin=$(realpath "${1:?usage: session_end.sh path/to/tavrel path/to/session-manager}")
  sm=$(realpath "${2:?usage: session_end.sh path/to/tavrel path/to/session-manager}")
  self=$(realpath "$0")
  if ! unshare -m -n true 2>/dev/null; then
    echo "skipped: no private mount and network namespaces here (unshare -m -n)"
    exit 77
  fi
  # shellcheck disable=SC2016
  TAVREL_PRIVATE_TMP=1 exec unshare -m -n bash -c '
    mount --make-rprivate / &&
    exec 8</tmp &&
    mount -t tmpfs -o mode=1777 tavrel-test /tmp &&
    mkdir /tmp/outer && mount --no-canonicalize --bind /proc/self/fd/8 /tmp/outer && exec 8<&- &&
    script=$1 && shift &&
    if [[ $script == /tmp/* ]]; then script=/tmp/outer/${script#/tmp/}; fi &&
    exec bash "$script" "$@"' bash "$self" "$bin" "$sm"
fi

# Paths into the real /tmp, now below /tmp/outer; the script itself was
# started by its path there.
bin=$1 sm=$2 self=$0
outer() { if [[ $1 == /tmp/outer/* ]]; then echo "$1"; elif [[ $1 == /tmp/* ]]; then echo "/tmp/outer/${1#/tmp/}"; else echo "$1"; fi; }
bin=$(outer "$bin") sm=$(outer "$sm") self=$(outer "$self")
here=$(dirname "$self")
# shellcheck source=../../scripts/e2e-lib.sh
source "$here/../../scripts/e2e-lib.sh"
# shellcheck source=x-focus.sh
source "$here/x-focus.sh"
on_private_bus "$self" "$bin" "$sm"

begin_session tavrel-session-end
trap 'stop_app; [[ -n ${sm_pid:-} ]] && kill "$sm_pid" 2>/dev/null; [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null; stop_x; rm -rf "$work"' EXIT
start_free_x || exit 1
# The result of a solve, and which window the program holds active, are
# awaited over AT-SPI.
start_a11y || { fail "no accessibility bus"; exit 1; }
# A Russian desktop's two layouts. An access key is pressed as a user does,
# the Cyrillic layout active, by the key of its letter; xdotool would instead
# bind the letter to a spare key for a moment, which a busy program may read
# too late.
setxkbmap -layout us,ru || { fail "setxkbmap -layout us,ru"; exit 1; }
alt_key() { # alt_key KEYSYM — Alt and the key of that Cyrillic letter
  local xkb="$here/../../scripts/xkb-keys.py"
  /usr/bin/python3 "$xkb" layout 1 && /usr/bin/python3 "$xkb" press "alt+$1" &&
    /usr/bin/python3 "$xkb" layout 0
}
run_dir="$work/run"

# solve A B C RESULT — types the coefficients into the empty fields, solves,
# and waits until the result RESULT is shown; the journal has an entry then.
solve() {
  typed "$1"; keys Tab; typed "$2"; keys Tab; typed "$3"; alt_key Cyrillic_er
  showing label "$4"
}

# titled N — exactly N windows titled as the main one are shown (a question
# box has the main window's title).
titled() { [[ $(xdotool search --onlyvisible --name '^Tavrel 1\.02$' 2>/dev/null | wc -l) -eq $1 ]]; }

# wait_question — until a question box stands over the main window, has the
# X keyboard focus and is the program's active window: the keys pressed after
# that reach it.
wait_question() {
  wait_for titled 2 || { echo "no question box came" >&2; return 1; }
  wait_for keyboard_on question || { echo "the question box did not get the keyboard" >&2; return 1; }
  has_state alert "Tavrel 1.02" active
}
# main_again — the question box is gone, and the main window has the keyboard
# back and is active again.
main_again() {
  wait_for titled 1 || { echo "the question box stays" >&2; return 1; }
  wait_for keyboard_on main || { echo "the main window did not get the keyboard back" >&2; return 1; }
  has_state frame "Tavrel 1.02" active
}
# start_asking DIR — starts the program in DIR, where it opens with a question
# over its main window: the window manager hands the keyboard to the question.
start_asking() {
  (cd "$1" && exec "$bin") >>"$work/app.log" 2>&1 &
  app_pid=$!
}

# ended_with STATUS — waits for the program to end; true when it did, with
# that status.
ended_with() {
  wait_for bash -c "! kill -0 $app_pid 2>/dev/null" || return 1
  wait "$app_pid"
  local rc=$?
  app_pid=""
  [[ $rc -eq $1 ]] || { echo "ended with status $rc" >&2; return 1; }
}

# --- A logout ----------------------------------------------------------------
sm_out="$work/sm.out"
mkfifo "$work/sm.in"
"$sm" <"$work/sm.in" >"$sm_out" 2>&1 &
sm_pid=$!
exec 7>"$work/sm.in"
wait_for grep -q '^SESSION_MANAGER=' "$sm_out" || { fail "the session manager did not start"; exit 1; }
manager=$(sed -n 's/^SESSION_MANAGER=//p' "$sm_out")

start_app "$run_dir" SESSION_MANAGER="$manager" || { fail "the main window did not appear"; exit 1; }
check "the program registers with the session manager" wait_for grep -q '^registered' "$sm_out"
check "the solve shows its result" solve 1 -3 2 "x1=2; x2=1"

echo shutdown >&7
check "a logout asks the session manager to let the program ask" wait_for grep -q '^interact-request' "$sm_out"
check "the question about the unsaved journal appears" wait_question
alt_key Cyrillic_o
check "«Отмена» cancels the logout" wait_for grep -q '^shutdown-cancelled' "$sm_out"
check "the program runs on" kill -0 "$app_pid"

echo shutdown >&7
check "the next logout asks again" wait_for bash -c "[[ \$(grep -c '^interact-request' '$sm_out') -ge 2 ]]"
check "the question appears again" wait_question
alt_key Cyrillic_es
check "«Сохранить» lets the logout go on" wait_for grep -q '^die' "$sm_out"
check "the program ends with status 0 at the end of the session" ended_with 0
check "log.txt holds the entry" grep -qa '^1) x1=2; x2=1 ' "$run_dir/log.txt"
check "no recovery file is left" test ! -e "$run_dir/log.txt.recovery"
check "the session manager had one question each time" test "$(grep -c '^interact-request' "$sm_out")" -eq 2
exec 7>&-
wait "$sm_pid" 2>/dev/null
sm_pid=""

# --- SIGTERM ---------------------------------------------------------------------
# Under a window manager, which hands the keyboard back to the main window
# when the question box closes, as on a desktop.
openbox --sm-disable --startup "touch '$work/openbox-ready'" >>"$work/openbox.log" 2>&1 &
wm_pid=$!
wait_for test -e "$work/openbox-ready" || { fail "openbox did not start"; exit 1; }
rm -rf "$run_dir"
start_app "$run_dir" || { fail "the main window did not appear"; exit 1; }
check "the solve shows its result" solve 1 2 5 "Нет решений"
kill -TERM "$app_pid"
check "SIGTERM ends the program by the signal" ended_with 143
check "the unsaved journal is in log.txt.recovery" grep -qa '^1) Нет решений ' \
  <(iconv -f WINDOWS-1251 -t UTF-8 "$run_dir/log.txt.recovery")
check "the program said so on stderr" grep -q 'log.txt.recovery' "$work/app.log"

start_asking "$run_dir"
check "the next start offers the journal" wait_question
alt_key Cyrillic_ze
check "«Загрузить» closes the question" main_again
check "«Загрузить» brings the journal back unsaved" has_state "push button" "Сохранить" enabled
alt_key Cyrillic_es
check "the recovered journal is saved to log.txt" \
  wait_for bash -c "iconv -f WINDOWS-1251 -t UTF-8 '$run_dir/log.txt' 2>/dev/null | grep -qa '^1) Нет решений '"
check "the recovery file is gone once the journal is saved" test ! -e "$run_dir/log.txt.recovery"
stop_app

if ((failures > 0)); then
  echo "$failures check(s) failed; the program said:" >&2
  cat "$work/app.log" >&2
  exit 1
fi
echo "all session-end checks passed"
