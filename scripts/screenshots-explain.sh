#!/usr/bin/env bash
# Pictures of the solution window («Вид» → «Подробное решение и график»),
# made by real input in Xvfb:
#   scripts/screenshots-explain.sh path/to/tavrel OUTDIR [OUTDIR_X2]
# OUTDIR gets solution-window.png (two roots with a square factor under the
# root), solution-complex.png (no real roots), solution-linear.png (a = 0)
# and solution-far-roots.png at scale 1, each equation's page of
# «Сохранить как PDF…» rendered as paper-*.png, and solution-window-dark.png
# under a dark GTK palette; OUTDIR_X2 (by default screenshots-x2 beside the
# binary) gets the windows at QT_SCALE_FACTOR=2.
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
  xdotool windowfocus --sync "$win"
  keys ctrl+a BackSpace; typed "$1"; keys Tab
  keys ctrl+a BackSpace; typed "$2"; keys Tab
  keys ctrl+a BackSpace; typed "$3"
  keys alt+Cyrillic_er
}

# paper NAME — «Сохранить как PDF…» by its access key into the session's
# folder, typed into the file dialog, then the page rendered into OUTDIR.
paper() {
  xdotool windowfocus --sync "$sol"
  keys alt+p
  local dialog
  dialog=$(wait_window "Сохранить как PDF") || { echo "the PDF dialog did not appear" >&2; exit 1; }
  xdotool windowfocus --sync "$dialog"
  keys ctrl+a BackSpace; typed "$work/$1.pdf"; keys Return
  # The PDF is written as it goes; its trailer comes last.
  wait_for bash -c "tail -c 32 '$work/$1.pdf' 2>/dev/null | grep -q '%%EOF'" \
    || { echo "no whole PDF written for $1" >&2; exit 1; }
  pdftoppm -r 60 -png -singlefile "$work/$1.pdf" "$out/$1"
}

for scale in 1 2; do
  dest=$out; ((scale == 2)) && dest=$out2
  fresh_start "$scale"
  fill 1 -2 -1
  keys F3
  sol=$(wait_window "Подробное решение") || { echo "the solution window did not appear" >&2; exit 1; }
  xdotool windowmove "$sol" 0 0
  settled_shot "$sol" "$dest/solution-window.png"
  ((scale == 1)) && paper paper-two-roots
  fill 1 2 5
  settled_shot "$sol" "$dest/solution-complex.png"
  ((scale == 1)) && paper paper-complex
  fill 0 -6 4
  settled_shot "$sol" "$dest/solution-linear.png"
  ((scale == 1)) && paper paper-linear
  fill 1 -100000000,00000001 1
  settled_shot "$sol" "$dest/solution-far-roots.png"
  ((scale == 1)) && paper paper-far-roots
  stop_app
done

# A dark desktop: the steps take its palette, the graph stays a white sheet.
rm -rf "$work/run-dark"
start_app "$work/run-dark" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark \
  || { echo "the main window did not appear" >&2; exit 1; }
fill 1 -2 -1
keys F3
sol=$(wait_window "Подробное решение") || { echo "the solution window did not appear" >&2; exit 1; }
xdotool windowmove "$sol" 0 0
settled_shot "$sol" "$out/solution-window-dark.png"
stop_app

ls -l "$out"/solution-*.png "$out"/paper-*.png "$out2"/solution-*.png
