# Which of the program's windows holds the X keyboard focus, for the checks
# that press keys right after a window came or went: X hands a key to the
# window that has the focus when the key is pressed, and a window that is
# shown (over AT-SPI, or mapped) may get the focus a moment later.
# shellcheck shell=bash

# keyboard_on WHICH — the keyboard focus is on a window titled as the main
# one: "question" a box over it (a window transient for another), "main" the
# main window.
keyboard_on() {
  local focused transient
  focused=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [[ $(xdotool getwindowname "$focused" 2>/dev/null) == "Tavrel 1.02" ]] || return 1
  transient=$(xprop -id "$focused" WM_TRANSIENT_FOR 2>/dev/null)
  case $1 in
    question) [[ $transient == *"window id"* ]] ;;
    main) [[ $transient != *"window id"* ]] ;;
    *) echo "keyboard_on: no window «$1»" >&2; return 2 ;;
  esac
}
