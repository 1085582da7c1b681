#!/usr/bin/env bash
# fezzy-promo --site end to end: the offer and the page from one origin; every file comes back byte for byte
# with its type, also to a browser that accepts compressed answers (the page is a few MB, sent as it is over
# loopback); paths that leave the folder or name hidden files get 404.
#
#   site_check.sh FEZZY_PROMO SETTINGS OUT_DIR
set -uo pipefail
promo="$1"
settings="$2"
out="$3"
rm -rf "$out"
mkdir -p "$out/site/sub" "$out/site/.hidden"
failed=0
expect() {  # expect WHAT CONDITION...
  local what="$1"; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}

site="$out/site"
printf '<!doctype html><title>page</title>\n' >"$site/index.html"
# A script big and plain enough that compressing it on each request would show.
python3 -c 'import sys; sys.stdout.write("var a = [" + ",".join(str(i % 977) for i in range(600000)) + "];\n")' >"$site/fezzy.js"
head -c 3000000 /dev/urandom >"$site/fezzy.wasm"
head -c 100000 /dev/urandom >"$site/fezzy.data"
printf 'body { margin: 0 }\n' >"$site/sub/page.css"
: >"$site/empty.json"
printf 'secret\n' >"$site/.hidden/key"
printf 'secret\n' >"$site/.env"
printf 'outside\n' >"$out/outside.txt"
ln -s "$out/outside.txt" "$site/link.txt"

"$promo" --settings "$settings" --port 0 --site "$site" >"$out/promo.out" 2>"$out/promo.err" &
pid=$!
for _ in $(seq 1 100); do grep -q '^PROMO: serving' "$out/promo.out" 2>/dev/null && break; sleep 0.1; done
base="$(sed -n 's|^PROMO: serving \(http://127.0.0.1:[0-9]*\)/.*|\1|p' "$out/promo.out")"
expect "it listens" test -n "$base"

get() {  # get PATH NAME [CURL ARGS...]: body in OUT/NAME, headers in OUT/NAME.h, prints the status
  local path="$1" name="$2"; shift 2
  curl -s --path-as-is -o "$out/$name" -D "$out/$name.h" -w '%{http_code}' "$@" "$base$path"
}
header() {  # header NAME FIELD: the field's value in OUT/NAME.h
  grep -i "^$2:" "$out/$1.h" | head -1 | cut -d: -f2- | tr -d '\r' | sed 's/^ *//'
}

expect "the offer" test "$(get /TolvanService.aspx offer)" = 200 -a "$(cat "$out/offer")" = "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["body"], end="")' "$settings")"
expect "the page at /" test "$(get / index)" = 200 -a "$(header index Content-Type)" = "text/html; charset=utf-8"
cmp -s "$out/index" "$site/index.html" || { echo "FAIL the page's bytes"; failed=1; }

br="Accept-Encoding: gzip, deflate, br"
for f in fezzy.js fezzy.wasm fezzy.data sub/page.css empty.json; do
  name="${f//\//_}"
  status="$(get "/$f" "$name" -H "$br")"
  expect "$f to a browser: 200, whole and as it is" \
    sh -c "test '$status' = 200 && cmp -s '$out/$name' '$site/$f' && ! grep -qi '^content-encoding:' '$out/$name.h'"
done
expect "fezzy.js's type" test "$(header fezzy.js Content-Type)" = "text/javascript; charset=utf-8"
expect "fezzy.wasm's type" test "$(header fezzy.wasm Content-Type)" = "application/wasm"
expect "fezzy.data's type" test "$(header fezzy.data Content-Type)" = "application/octet-stream"
expect "a CSS file's type" test "$(header sub_page.css Content-Type)" = "text/css; charset=utf-8"
expect "a range of fezzy.wasm" sh -c "test \"\$(curl -s -r 10-19 '$base/fezzy.wasm' | od -An -tx1)\" = \"\$(tail -c +11 '$site/fezzy.wasm' | head -c 10 | od -An -tx1)\""

for path in /missing.js /sub/ /.env /.hidden/key /sub/../.env /../outside.txt /%2e%2e/outside.txt \
  /sub/%2e%2e/%2e%2e/outside.txt /link.txt "/fezzy.js%00.txt" //etc/passwd; do
  expect "$path: 404" test "$(get "$path" refused)" = 404
done

kill -TERM "$pid"
status=0; wait "$pid" || status=$?
expect "SIGTERM stops it: status 0" test "$status" -eq 0
exit "$failed"
