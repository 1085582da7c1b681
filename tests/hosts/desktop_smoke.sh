#!/usr/bin/env bash
# The desktop host end to end: without a display it says so, points to fezzy-headless and exits with 3;
# under a virtual X server (xvfb-run) it opens its window, draws the title and saves a screenshot of it.
#
#   desktop_smoke.sh FEZZY OUT_DIR
set -uo pipefail
fezzy="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
failed=0

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$fezzy" --data-dir "$out/data" >"$out/nodisplay.log" 2>&1 || status=$?
if [ "$status" -ne 3 ] || ! grep -q "fezzy-headless" "$out/nodisplay.log"; then
  echo "FAIL without a display: status $status, output:"; cat "$out/nodisplay.log"; failed=1
else
  echo "ok   without a display: status 3 and a pointer to fezzy-headless"
fi

if ! command -v xvfb-run >/dev/null; then
  echo "skip the window check: xvfb-run is not installed (scripts/install-deps.sh)"
else
  status=0
  if [ "${FEZZY_SMOKE_SANITIZED:-0}" = 1 ]; then
    # SDL loads the X11 client libraries at run time and unloads them at exit; what they keep for the
    # process cannot be named any more when the leak check runs, so it cannot be told apart. Memory errors
    # are still caught; leaks of the host's own code are covered by the headless runner's tests.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
  fi
  xvfb-run -a -s "-screen 0 1024x1024x24" "$fezzy" --data-dir "$out/data" --mute --frames 60 \
    --shot-at-end "$out/window.png" --record "$out/session.txt" >"$out/window.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$out/window.png" ] || ! grep -q "^dump -" "$out/session.txt"; then
    echo "FAIL in a window: status $status, output:"; tail -20 "$out/window.log"; failed=1
  else
    echo "ok   in a window: 60 frames, a screenshot and a recorded session"
  fi
fi
exit "$failed"
