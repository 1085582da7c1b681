#!/usr/bin/env bash
# The headless tour's gallery visit (scripts/tour-gallery.txt) plays from the title into the gallery, opens the
# kept drawing in the studio, paints on it and comes home, saving it back in place. The writable folder holds
# one kept drawing, as scripts/tour.txt leaves it (here the pack's default drawing stands in for it).
#   gallery_tour_check.sh FEZZY_HEADLESS TOUR_SCRIPT PACK_DIR OUT_DIR
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/tour_lib.sh"
headless="$1" tour="$2" pack="$3" out="$4"
rm -rf "$out"
mkdir -p "$out/data/gallery"
cd "$out"
kept=data/gallery/drawing-20260101-000000-001.png
cp "$pack/Background_Drawing.png" "$kept"
before="$(cksum <"$kept")"
play_tour "gallery tour" "$headless" "$out/data" "$tour"
expect_shots "gallery tour" tour-gallery-1-title tour-gallery-2-gallery tour-gallery-3-studio tour-gallery-4-painted \
  tour-gallery-5-again tour-gallery-6-home
grep -q '"scene": *"MainView"' tour-gallery-state.json || { echo "gallery tour: did not come home"; exit 1; }
grep -q "GALLERY: 1 drawing(s) shown" tour.log || { echo "gallery tour: the gallery did not show the drawing"; exit 1; }
grep -q "STUDIO: drawing kept in $out/$kept" tour.log || { echo "gallery tour: the drawing was not kept in place"; exit 1; }
[ "$(ls data/gallery | wc -l)" -eq 1 ] || { echo "gallery tour: the gallery holds more than the one drawing"; exit 1; }
[ "$(cksum <"$kept")" != "$before" ] || { echo "gallery tour: the kept drawing did not change"; exit 1; }
echo "gallery tour: the kept drawing opened from the gallery, painted on and saved back in place"
