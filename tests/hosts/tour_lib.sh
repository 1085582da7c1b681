# Shared by the tour checks (sourced): fezzy-headless plays a tour script in the current folder, and the
# screenshots it must have written.

# play_tour LABEL FEZZY_HEADLESS DATA_DIR TOUR_SCRIPT: its log in tour.log; on a failure its status and the
# end of the log, then exit 1. A closed port: no offer, as on a machine where the service is not running. A
# small frame keeps the software renderer quick; the scenes lay out the same in every frame.
play_tour() {
  local label="$1" headless="$2" data="$3" tour="$4" status=0
  "$headless" --frame 320x480 --data-dir "$data" --promo-url "http://127.0.0.1:9/TolvanService.aspx" "$tour" \
    >/dev/null 2>tour.log || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$label: fezzy-headless exited with status $status; the end of its log:"
    tail -n 20 tour.log
    exit 1
  fi
}

# expect_shots LABEL NAME...: NAME.png written and not empty, for each NAME; else exit 1.
expect_shots() {
  local label="$1" shot
  shift
  for shot in "$@"; do
    [ -s "$shot.png" ] || { echo "$label: $shot.png missing"; exit 1; }
  done
}
