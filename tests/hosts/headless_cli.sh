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

# Settings that parse but cannot work: each is a settings error at start, named, with status 2 and no
# GL line before it; a FIFO or a device as the settings file or the script is refused at once.
touch "$out/a-file"
mkfifo "$out/fifo"
printf 'frames 1\n' >"$out/one.txt"
while IFS='|' read -r what args reason; do
  status=0
  # shellcheck disable=SC2086
  FEZZY_DATA_DIR="$out/data" timeout 20 "$runner" $args "$out/one.txt" </dev/null >"$out/hostile.out" 2>"$out/hostile.err" || status=$?
  expect "$what: status 2 and the reason" test "$status" -eq 2 -a -n "$(grep -F -- "$reason" "$out/hostile.err")"
  expect "$what: no GL line" test -z "$(grep -F 'GL' "$out/hostile.err")"
done <<CASES
a frame side over 8192|--frame 8193x960|SETTINGS: bad value for frame
a port over 65535|--promo-url http://127.0.0.1:99999/TolvanService.aspx|port out of the range
an unclosed IPv6 host|--promo-url http://[::1/|closing
an empty host|--promo-url http://@/|has no host
a switch given 2|--mute=2|bad value for mute
a writable folder below a file|--data-dir $out/a-file/sub|not a directory
a writable folder that cannot be made|--data-dir /proc/fezzy-hostile|cannot be used
a FIFO as the settings file|--settings $out/fifo|a FIFO
a device as the settings file|--settings /dev/zero|a character device
CASES

status=0
timeout 20 "$runner" --data-dir "$out/data" "$out/fifo" </dev/null >"$out/fifo.out" 2>"$out/fifo.err" || status=$?
expect "a FIFO as the script: status 1 at once and the reason" test "$status" -eq 1 -a -n "$(grep -F 'a FIFO' "$out/fifo.err")"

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
