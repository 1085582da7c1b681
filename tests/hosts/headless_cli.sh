#!/usr/bin/env bash
# fezzy-headless as a program: the usage line, a bad line's number and status, a script on standard input
# with its dump on standard output, a bad setting named, and a stop by SIGTERM or SIGINT in the middle of a
# script (a clean stop: the line it stopped at, the files written so far whole, status 128 + the signal).
#
#   headless_cli.sh FEZZY_HEADLESS OUT_DIR
set -uo pipefail
runner="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
failed=0
expect() {  # expect WHAT CONDITION...
  local what="$1"; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}

status=0; "$runner" >"$out/none.out" 2>"$out/none.err" || status=$?
expect "no script: status 2 and the usage line" \
  test "$status" -eq 2 -a -n "$(grep -F 'Usage: fezzy-headless [--assets DIR] [--data-dir DIR] [--frame WxH] [--seed N] [--settings FILE] [--promo-url URL] SCRIPT' "$out/none.err")"

status=0
printf 'frames 1\n# fine so far\nwait later\nframes 1\n' | "$runner" --data-dir "$out/data" - >"$out/bad.out" 2>"$out/bad.err" || status=$?
expect "a bad line: status 1 and its number" test "$status" -eq 1 -a -n "$(grep -F 'RUNNER: line 3:' "$out/bad.err")"

status=0
printf 'frames 2\ndump -\n' | "$runner" --data-dir "$out/data" --frame 768x1024 --seed 7 - >"$out/good.out" 2>"$out/good.err" || status=$?
expect "a script on standard input: status 0" test "$status" -eq 0
expect "its dump on standard output" grep -q '"scene": "MainView"' "$out/good.out"
expect "the frame size flag" sh -c "grep -A2 '\"frame_size\"' '$out/good.out' | grep -q 768"
expect "nothing but the dump on standard output" test "$(head -c 1 "$out/good.out")" = "{"

status=0
"$runner" --frame 0x5 - </dev/null >"$out/setting.out" 2>"$out/setting.err" || status=$?
expect "a bad setting: status 2 and its name" test "$status" -eq 2 -a -n "$(grep -i 'frame' "$out/setting.err")"

# A signal in the middle of a long script: the runner stops after the frame in hand, says where, cleans up
# and exits with 128 + the signal's number. The dump before the long wait is written whole.
for sig in TERM INT; do
  rm -f "$out/stop-$sig.json"
  printf 'frames 2\ndump %s\nwait 86400\n' "$out/stop-$sig.json" >"$out/stop-$sig.txt"
  # A job of a script starts with SIGINT ignored; the subshell gives the runner the default back.
  (trap - INT; exec "$runner" --data-dir "$out/data" "$out/stop-$sig.txt") \
    >"$out/stop-$sig.out" 2>"$out/stop-$sig.err" &
  pid=$!
  for _ in $(seq 1 300); do [ -s "$out/stop-$sig.json" ] && break; sleep 0.1; done
  sleep 0.3
  kill -"$sig" "$pid"
  status=0; wait "$pid" || status=$?
  code=$((128 + $(kill -l "$sig")))
  expect "SIG$sig in a long wait: status $code and the line it stopped at" \
    test "$status" -eq "$code" -a -n "$(grep -F "RUNNER: line 3: stopped by SIG$sig" "$out/stop-$sig.err")"
  expect "SIG$sig: the dump written before it is whole" python3 -c "import json,sys; json.load(open(sys.argv[1]))" "$out/stop-$sig.json"
done
exit "$failed"
