#!/usr/bin/env bash
# Pictures of the solution window («Вид» → «Подробное решение и график»),
# made by real input in Xvfb:
#   scripts/screenshots-explain.sh path/to/tavrel OUTDIR [OUTDIR_X2]
# OUTDIR gets solution-window.png (two roots with a square factor under the
# root), solution-complex.png (no real roots) and solution-linear.png (a = 0)
# at scale 1; OUTDIR_X2 (by default screenshots-x2 beside the binary) gets
# the same at QT_SCALE_FACTOR=2.
set -euo pipefail

bin=$(realpath "${1:?usage: screenshots-explain.sh path/to/tavrel OUTDIR [OUTDIR_X2]}")
out=${2:?usage: screenshots-explain.sh path/to/tavrel OUTDIR [OUTDIR_X2]}
out2=${3:-$(dirname "$bin")/screenshots-x2}
here=$(dirname "$(realpath "$0")")
# shellcheck source=e2e-lib.sh
source "$here/e2e-lib.sh"
mkdir -p "$out" "$out2"
out=$(realpath "$out") out2=$(realpath "$out2")

begin_session tavrel-shots
start_free_x 2400x1600x24

# fill A B C — empties the three coefficient fields, types into them and
# presses «Решить» (its access key), the focus ending in a.
fill() {
  xdotool windowfocus --sync "$win"; sleep 0.2
  keys ctrl+a BackSpace; typed "$1"; keys Tab
  keys ctrl+a BackSpace; typed "$2"; keys Tab
  keys ctrl+a BackSpace; typed "$3"
  keys alt+Cyrillic_er
  sleep 0.4
}

for scale in 1 2; do
  dest=$out; ((scale == 2)) && dest=$out2
  fresh_start "$scale"
  fill 1 -2 -1
  keys F3
  sol=$(wait_window "Подробное решение") || { echo "the solution window did not appear" >&2; exit 1; }
  xdotool windowmove "$sol" 0 0
  sleep 0.8
  shot "$sol" "$dest/solution-window.png"
  fill 1 2 5
  sleep 0.5
  shot "$sol" "$dest/solution-complex.png"
  fill 0 -6 4
  sleep 0.5
  shot "$sol" "$dest/solution-linear.png"
  fill 1 -100000000,00000001 1
  sleep 0.5
  shot "$sol" "$dest/solution-far-roots.png"
  stop_app
done

ls -l "$out"/solution-*.png "$out2"/solution-*.png
