#!/usr/bin/env bash
# The play command's headless tour (scripts/tour.txt) must play the whole game with the monster it picks, whether
# or not a promotion service answers: every scene's screenshot, the studio reached with monster 2, home at the end.
#   tour_check.sh FEZZY_HEADLESS TOUR_SCRIPT OUT_DIR
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/tour_lib.sh"
headless="$1" tour="$2" out="$3"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
play_tour tour "$headless" "$out/data" "$tour"
expect_shots tour tour-01-title tour-02-selection tour-03-monster tour-04-phase1 tour-05-phase1-done tour-06-phase2 \
  tour-07-phase2-done tour-08-phase3 tour-09-phase3-done tour-10-studio tour-11-painted tour-12-cleared tour-13-home
grep -q '"scene": *"Design"' tour-studio.json || { echo "tour: did not reach the studio"; exit 1; }
grep -q '"all_character": *2' tour-studio.json || { echo "tour: did not play monster 2"; exit 1; }
grep -q '"scene": *"MainView"' tour-state.json || { echo "tour: did not come home to the title"; exit 1; }
[ -s data/Image_Save.png ] || { echo "tour: phase 3 left no snapshot for the studio"; exit 1; }
echo "tour: played monster 2 from the title through the three treatment scenes and the studio, and home"
