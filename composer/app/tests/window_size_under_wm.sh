#!/bin/bash
# The main window keeps its size over several starts under a window manager
# that draws a frame (twm): the settings store the outer size, and the next
# start restores that outer size without adding the frame again.
#
# Runs the built composer from a program folder of its own (so that its
# quavlet.ini is written there) under a private Xvfb with twm, and closes it
# each time with File > Exit by keys.
# Usage: window_size_under_wm.sh BIN_DIR
set -u
bin=$1
for tool in Xvfb twm xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (packages xvfb, twm, xdotool)"; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/window size #1 @ 窓.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- log"; cat "$work/log" 2>/dev/null; exit 1; }

prog="$work/Program Files #2 @ 作曲"
export HOME="$work/Home Ann Lee"
mkdir -p "$prog" "$HOME"
cp "$bin/quavlet1" "$bin"/lib*.so "$bin/kt_reset.mid" "$prog/"
ln -s "$bin/phrases" "$prog/phrases"
printf '[Settings]\r\nWindow=40 30 700 500\r\nHomePath=\r\nDataPath=phrases\r\nModuleInit=kt_reset.mid\r\n' >"$prog/quavlet.ini"

# A private X server on a display number it picks itself.
exec {ready}<> <(:)
Xvfb -displayfd "$ready" -screen 0 1280x1024x24 -nolisten tcp -noreset >>"$work/log" 2>&1 &
pids+=($!)
read -r -t 60 -u "$ready" number || fail "Xvfb did not start"
export DISPLAY=":$number"
twm >>"$work/log" 2>&1 &
pids+=($!)
export QT_QPA_PLATFORM=xcb QUAVLET_AUDIO=none

window_line() { grep -a '^Window=' "$prog/quavlet.ini" | tr -d '\r'; }
for start in 1 2 3; do
  before=$(window_line)
  "$prog/quavlet1" >>"$work/log" 2>&1 &
  app=$!
  pids+=($app)
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quavlet : ' | head -1)
  [ -n "$wid" ] || fail "start $start: the window did not appear"
  # File > Exit by keys, again until the program has ended (the menu may
  # take the keys only once the window has the focus).
  for try in $(seq 1 60); do
    kill -0 "$app" 2>/dev/null || break
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool key --clearmodifiers alt+f 2>/dev/null
    sleep 0.3
    xdotool key x 2>/dev/null
    for i in $(seq 1 10); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  done
  kill -0 "$app" 2>/dev/null && fail "start $start: File > Exit did not end the program"
  wait "$app"
  after=$(window_line)
  echo "start $start: $before -> $after"
  [ "$after" = "Window=40 30 700 500" ] || fail "start $start: the stored placement changed from $before to $after"
done
echo "PASS"
