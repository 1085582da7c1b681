#!/usr/bin/env bash
# The play command's headless tour (scripts/tour.txt) must reach the first treatment scene with the monster it
# picks, whether or not a promotion service answers.
#   tour_check.sh FEZZY_HEADLESS TOUR_SCRIPT OUT_DIR
set -euo pipefail
headless="$1" tour="$2" out="$3"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
# A closed port: no offer, as on a machine where the service is not running.
status=0
"$headless" --data-dir "$out/data" --promo-url "http://127.0.0.1:9/TolvanService.aspx" "$tour" >/dev/null 2>tour.log ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "tour: fezzy-headless exited with status $status; the end of its log:"
  tail -n 20 tour.log
  exit 1
fi
for shot in tour-01-title tour-02-selection tour-03-monster tour-04-treatment tour-05-touches; do
  [ -s "$shot.png" ] || { echo "tour: $shot.png missing"; exit 1; }
done
grep -q '"scene": *"HelloWorld"' tour-state.json || { echo "tour: did not reach HelloWorld"; exit 1; }
grep -q '"all_character": *2' tour-state.json || { echo "tour: did not pick monster 2"; exit 1; }
echo "tour: reached HelloWorld with monster 2"
