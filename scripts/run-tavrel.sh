#!/usr/bin/env bash
# Starts Tavrel from the build tree. Without a display Qt would abort with a
# long message about platform plugins; say it in one line instead.
set -euo pipefail
bin=${1:?usage: run-tavrel.sh path/to/tavrel}

no_display() {
  echo "tavrel: $1; start it from a desktop session (or set DISPLAY)." >&2
  exit 1
}

# A platform chosen by hand (offscreen, wayland, ...) is left to Qt.
if [[ -z ${QT_QPA_PLATFORM:-} ]]; then
  if [[ -n ${DISPLAY:-} ]]; then
    # A local display ":N" or ":N.S" has its socket here; a remote one
    # (host:N, as ssh forwards it) is not checked.
    if [[ $DISPLAY =~ ^:([0-9]+)(\.[0-9]+)?$ ]] && [[ ! -S /tmp/.X11-unix/X${BASH_REMATCH[1]} ]]; then
      no_display "no X server answers on DISPLAY=$DISPLAY"
    fi
  elif [[ -z ${WAYLAND_DISPLAY:-} ]]; then
    no_display "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)"
  fi
fi
exec "$bin"
