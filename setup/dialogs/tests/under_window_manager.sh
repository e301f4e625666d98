#!/bin/bash
# Runs a window test on a private X server (Xvfb) under a real window
# manager: twm, which frames windows and knows only the ICCCM, or openbox,
# which honours every EWMH hint as well.
# Usage: under_window_manager.sh WINDOW_MANAGER PROGRAM [ARGS...]
set -u
wm=$1
shift
for tool in Xvfb "$wm"; do
  command -v "$tool" >/dev/null || { echo "missing $tool (packages xvfb, twm, openbox)"; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/under wm #1 @ 窓.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server on a display number it picks itself.
exec {ready}<> <(:)
Xvfb -displayfd "$ready" -screen 0 1280x1024x24 -nolisten tcp -noreset >>"$work/log" 2>&1 &
pids+=($!)
if ! read -r -t 60 -u "$ready" number; then
  echo "FAIL: Xvfb did not start"
  cat "$work/log"
  exit 1
fi
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb HOME="$work"
options=()
[ "$wm" = openbox ] && options=(--sm-disable)
"$wm" "${options[@]}" >>"$work/log" 2>&1 &
pids+=($!)
"$@"
status=$?
[ $status -eq 0 ] || { echo "--- X server and window manager log"; grep -v 'font for charset' "$work/log"; }
exit $status
