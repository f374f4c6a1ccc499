#!/usr/bin/env bash
# Starts Tavrel from the build tree. Without a display Qt would abort with a
# long message; say it in one line instead.
set -euo pipefail
bin=$1
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  echo "tavrel: no display found (DISPLAY is not set); start it from a desktop session." >&2
  exit 1
fi
exec "$bin"
