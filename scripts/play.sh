#!/usr/bin/env bash
# Builds everything (release preset) and plays the game in a window. Without a display it runs the headless
# tour (scripts/tour.txt) instead and prints where its screenshots are.
#
#   scripts/play.sh [fezzy options...]     for example: scripts/play.sh --mute --frame 768x1024
#
# The promotion service (fezzy-promo) is started for the session when it has been built, and stopped when
# the game exits.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/install-deps.sh"

jobs="${FEZZY_JOBS:-$(nproc)}"
if [ "$jobs" -gt 8 ]; then jobs=8; fi
build="$root/build/release"
echo "play: building the release preset in $build" >&2
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"

fezzy="$build/hosts/fezzy"
headless="$build/hosts/fezzy-headless"

promo_pid=""
stop_promo() {
  if [ -n "$promo_pid" ] && kill -0 "$promo_pid" 2>/dev/null; then
    kill "$promo_pid" 2>/dev/null || true
    wait "$promo_pid" 2>/dev/null || true
  fi
}
trap stop_promo EXIT
promo="$(find "$build" -type f -name fezzy-promo -perm -u+x 2>/dev/null | head -n 1 || true)"
if [ -n "$promo" ]; then
  echo "play: starting the promotion service $promo" >&2
  promo_log="$build/fezzy-promo.log"
  "$promo" >"$promo_log" 2>&1 &
  promo_pid=$!
  # The title asks the service as soon as it is built: wait (at most 3 s) until it listens.
  for _ in $(seq 30); do
    if grep -q "PROMO: serving" "$promo_log" 2>/dev/null || ! kill -0 "$promo_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
fi

run_tour() {
  local out="$build/tour"
  rm -rf "$out"
  mkdir -p "$out"
  echo "play: no display; running the headless tour (scripts/tour.txt)" >&2
  (cd "$out" && "$headless" --data-dir "$out/data" "$root/scripts/tour.txt" >/dev/null 2>"$out/tour.log")
  # Then the gallery visit, on the drawing the tour's studio kept.
  (cd "$out" && "$headless" --data-dir "$out/data" "$root/scripts/tour-gallery.txt" >/dev/null \
    2>"$out/tour-gallery.log")
  echo "play: the tour's screenshots are in $out:"
  ls -1 "$out"/tour-*.png
  echo "play: its last state dump is $out/tour-state.json, its log $out/tour.log"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  run_tour
  exit 0
fi

status=0
"$fezzy" "$@" || status=$?
# 3: the window could not be opened (fezzy said why).
if [ "$status" -eq 3 ]; then
  run_tour
  exit 0
fi
exit "$status"
