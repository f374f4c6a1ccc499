#!/usr/bin/env bash
# `make run` on a machine without a display: one clear line on stderr and a
# failure, neither Qt's abort nor a window.
#   run_without_display.sh scripts/run-tavrel.sh path/to/tavrel
set -uo pipefail
runner=$(realpath "${1:?}") bin=$(realpath "${2:?}")
dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-nodisplay.XXXXXX")
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Three cases: no display named at all, a local display nobody serves (the
# highest display number, whose socket cannot exist here), and the program
# itself started without any display, as from a text console.
for case in none dead program; do
  command=(bash "$runner" "$bin")
  case $case in
    none) env_args=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM) ;;
    dead) env_args=(-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:65535) ;;
    program) env_args=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM); command=("$bin") ;;
  esac
  (cd "$dir" && env "${env_args[@]}" HOME="$dir" timeout 20 "${command[@]}") \
    >"$dir/out" 2>"$dir/err"
  rc=$?
  lines=$(wc -l <"$dir/err")
  echo "$case: exit $rc, stderr: $(cat "$dir/err")"
  ((rc != 0 && rc != 124)) || fail "$case: the start did not fail cleanly (exit $rc)"
  ((lines == 1)) || fail "$case: $lines lines on stderr instead of one"
  grep -qi "display" "$dir/err" || fail "$case: the line does not say that the display is missing"
  [[ ! -s $dir/out ]] || fail "$case: output on stdout"
  [[ ! -e $dir/tavrel.ini ]] || fail "$case: the program itself was started"
done
((failures == 0))
