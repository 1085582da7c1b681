#!/usr/bin/env bash
# The play command's headless tour (scripts/tour.txt) must play the whole game with the monster it picks, whether
# or not a promotion service answers: every scene's screenshot, the studio reached with monster 2, home at the end.
#   tour_check.sh FEZZY_HEADLESS TOUR_SCRIPT OUT_DIR
set -euo pipefail
headless="$1" tour="$2" out="$3"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
# A closed port: no offer, as on a machine where the service is not running. A small frame keeps the software
# renderer quick; the scenes lay out the same in every frame.
status=0
"$headless" --frame 320x480 --data-dir "$out/data" --promo-url "http://127.0.0.1:9/TolvanService.aspx" "$tour" \
  >/dev/null 2>tour.log || status=$?
if [ "$status" -ne 0 ]; then
  echo "tour: fezzy-headless exited with status $status; the end of its log:"
  tail -n 20 tour.log
  exit 1
fi
for shot in tour-01-title tour-02-selection tour-03-monster tour-04-phase1 tour-05-phase1-done tour-06-phase2 \
  tour-07-phase2-done tour-08-phase3 tour-09-phase3-done tour-10-studio tour-11-painted tour-12-cleared \
  tour-13-home; do
  [ -s "$shot.png" ] || { echo "tour: $shot.png missing"; exit 1; }
done
grep -q '"scene": *"Design"' tour-studio.json || { echo "tour: did not reach the studio"; exit 1; }
grep -q '"all_character": *2' tour-studio.json || { echo "tour: did not play monster 2"; exit 1; }
grep -q '"scene": *"MainView"' tour-state.json || { echo "tour: did not come home to the title"; exit 1; }
[ -s data/Image_Save.png ] || { echo "tour: phase 3 left no snapshot for the studio"; exit 1; }
echo "tour: played monster 2 from the title through the three treatment scenes and the studio, and home"
