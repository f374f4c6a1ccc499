#!/usr/bin/env bash
# Pictures of the program as the X server shows it, made by real input:
#   scripts/screenshots.sh path/to/tavrel OUTDIR [OUTDIR_X2]
# OUTDIR gets main-window.png, about-window.png and journal.png at scale 1
# (the README shows them); OUTDIR_X2 (by default screenshots-x2 beside the
# binary) gets the same at QT_SCALE_FACTOR=2, for checking the layout at a
# high-dpi scale.
set -euo pipefail

bin=$(realpath "${1:?usage: screenshots.sh path/to/tavrel OUTDIR [OUTDIR_X2]}")
out=${2:?usage: screenshots.sh path/to/tavrel OUTDIR [OUTDIR_X2]}
out2=${3:-$(dirname "$bin")/screenshots-x2}
here=$(dirname "$(realpath "$0")")
# shellcheck source=e2e-lib.sh
source "$here/e2e-lib.sh"
on_private_bus "$0" "$@"
mkdir -p "$out" "$out2"
out=$(realpath "$out") out2=$(realpath "$out2")

begin_session tavrel-shots
# Room for the window at scale 2 at its place.
start_free_x 2048x1536x24
start_a11y || { echo "no accessibility bus" >&2; exit 1; }

# solve A B C — types the coefficients into the empty fields and solves.
solve() {
  typed "$1"; keys Tab; typed "$2"; keys Tab; typed "$3"
  keys alt+Cyrillic_er alt+Cyrillic_o
}

# open_about SCALE — "?" then "О программе..." with the mouse, as a user
# does; the menu is found by its accessible name. Qt gives its places over
# AT-SPI in pixels before QT_SCALE_FACTOR, so they are scaled here.
open_about() {
  click_on "menu item" "Справка" "$1" || { echo "no help menu" >&2; exit 1; }
  keys Down Return
  about=$(wait_window "О прграмме..") || { echo "the About window did not appear" >&2; exit 1; }
  showing "push button" "OK" || { echo "the About window shows no «OK»" >&2; exit 1; }
}

for scale in 1 2; do
  dest=$out; ((scale == 2)) && dest=$out2

  # The main window as it opens.
  fresh_start "$scale"
  settled_shot "$win" "$dest/main-window.png"

  # The About window, and the main window behind it still in use.
  open_about "$scale"
  settled_shot "$about" "$dest/about-window.png"
  stop_app

  # A journal of a dozen entries: solves with two, one and no roots at
  # several widths, and coefficients computed from roots.
  fresh_start "$scale"
  solve 1 -3 2
  solve 1 -2 1
  solve 1 2 5
  solve 2 -6 4
  # b, c, the selector («Очистить поля» is off): "2", and back to a.
  keys Tab Tab Tab Down Down shift+Tab shift+Tab shift+Tab
  solve 1 0 -2
  solve 3 -1000000000 2
  solve 1 1 -1
  solve 0,5 -1,25 0,75
  solve 4 4 1
  solve 1 0 1
  # From a to x1, then x2, «Одно решение», «Запись в журнал».
  keys Tab Tab Tab Tab Tab Tab Tab
  typed 1,5; keys Tab; typed -2,25; keys Tab Tab space
  keys alt+Cyrillic_ie alt+Cyrillic_er     # recorded, then solved again
  holds_text text b 0,75 || { echo "the coefficients from the roots did not come" >&2; exit 1; }
  settled_shot "$win" "$dest/journal.png"
  stop_app
done

ls -l "$out"/main-window.png "$out"/about-window.png "$out"/journal.png \
  "$out2"/main-window.png "$out2"/about-window.png "$out2"/journal.png
