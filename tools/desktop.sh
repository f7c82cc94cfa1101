#!/usr/bin/env bash
# Runs a command on a desktop of its own: an X server in memory (Xvfb) on a free display with the
# openbox window manager, so that its windows get frames, activation and stacking as on a user's
# desktop. Both are stopped when the command ends; its exit status is the command's.
# Usage: desktop.sh <width>x<height> <command> [argument]...
set -euo pipefail
size="$1"
shift
dir="$(mktemp -d)"
xvfb="" wm=""
cleanup() {
  # Either may have ended by itself; the command's status stands.
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
# -displayfd: the server takes the first free display and writes its number.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "desktop.sh: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display")"
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# The window manager is up once it has claimed the screen; on a loaded machine that can take a
# while, and one that gave up is started again, up to three times in all.
for attempt in 1 2 3; do
  openbox --sm-disable >>"$dir/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 300); do
    managed && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  managed && break
  # It may have ended already (then kill and wait fail): that is what the next attempt is for.
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  wm=""
done
if ! managed; then
  echo "desktop.sh: openbox did not start:" >&2
  cat "$dir/openbox.log" >&2
  exit 1
fi
status=0
"$@" || status=$?
exit "$status"
