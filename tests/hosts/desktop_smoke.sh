#!/usr/bin/env bash
# The desktop host end to end: without a display it says so, points to fezzy-headless and exits with 3;
# under a virtual X server (xvfb-run) it opens its window, draws the title and saves a screenshot of it; a
# SIGTERM or SIGINT quits it as closing the window does (status 0, the recording finished), while the title's
# offer request hangs on a server that never answers.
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

  # The signal quits: a listener that never answers holds the title's offer request in flight.
  stall_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  # Each connection it takes is noted in a file of its own, so the signal goes out once the request is in flight.
  python3 -c '
import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(8); held = []
while True:
    held.append(s.accept()[0]); open("%s/stalled-%d" % (sys.argv[2], len(held)), "w").close()' "$stall_port" "$out" &
  stall_pid=$!
  rm -f "$out"/stalled-*
  taken=0
  for sig in TERM INT; do
    rm -f "$out/quit-$sig.txt"
    taken=$((taken + 1))
    stalled="$out/stalled-$taken" xvfb-run -a -s "-screen 0 1024x1024x24" bash -c '
      (trap - INT; exec "$@") & pid=$!
      for _ in $(seq 1 600); do [ -e "$stalled" ] && break; sleep 0.1; done
      sleep 0.2; kill -'"$sig"' "$pid"; wait "$pid"' quit "$fezzy" --data-dir "$out/data" --mute \
      --promo-url "http://127.0.0.1:$stall_port/TolvanService.aspx" --record "$out/quit-$sig.txt" \
      >"$out/quit-$sig.log" 2>&1
    status=$?
    if [ "$status" -ne 0 ] || ! grep -q "^dump -" "$out/quit-$sig.txt" || ! grep -q "cancelled at shutdown" "$out/quit-$sig.log"; then
      echo "FAIL SIG$sig: status $status, output:"; tail -20 "$out/quit-$sig.log"; failed=1
    else
      echo "ok   SIG$sig quits as closing the window does: status 0, the recording finished, the request cancelled"
    fi
  done
  kill "$stall_pid" 2>/dev/null; wait "$stall_pid" 2>/dev/null
fi
exit "$failed"
