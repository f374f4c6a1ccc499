# Shared by the screenshot and end-to-end scripts: a private X server.
# start_x DISPLAYNUM  — starts Xvfb and exports DISPLAY; stop_x stops it.
start_x() {
  local num=$1
  Xvfb ":$num" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$num"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb did not start on :$num" >&2
  return 1
}
stop_x() { [[ -n ${XVFB_PID:-} ]] && kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; }
# wait_window NAME — prints the id of the first visible window with that title.
wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# shot WINDOWID FILE — a PNG of one window as the X server shows it.
shot() { import -window "$1" "$2"; }
