#!/usr/bin/env bash
# Builds the game for the browser into build/web/site (or $FEZZY_WEB_DIR/site): fezzy.js, fezzy.wasm,
# fezzy.data (the pack), the page (index.html, fezzy-web.js, fezzy-web.css), its manifest
# (fezzy.webmanifest), icons (fezzy-doctor-SIZE.png) and service worker (sw.js), and beside every file that
# compresses a gzip and a Brotli copy (FILE.gz, FILE.br) for a server to send as they are; nothing else.
# The build tree is build/web/wasm. FEZZY_WERROR=ON treats the compiler's warnings as errors.
#
#   ./scripts/web.sh            install what is missing (emscripten, the deb-src entry), build the pack
#                               natively, the C libraries from Debian's sources (cached) and the page
# Then open it through the promotion service, which serves the page and the offer from one origin:
#   build/web/native/tools/promo/fezzy-promo --site build/web/site   ->  http://127.0.0.1:8642/
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
out="${FEZZY_WEB_DIR:-$root/build/web}"
jobs="${FEZZY_WEB_JOBS:-4}"

./scripts/install-deps.sh --web
# Debian's emscripten finds Debian's JavaScript modules (acorn, for its optimiser) only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# The pack, the promotion service (which serves the page) and the headless runner (the browser test's
# reference) come from a native build; the asset generator runs natively.
cmake --preset release -B "$out/native" -DFEZZY_BUILD_TESTS=OFF -DFEZZY_BUILD_BENCH=OFF >/dev/null
cmake --build "$out/native" -j"$jobs" --target fezzy-pack fezzy-promo fezzy-headless
pack="$(grep -m1 '^FEZZY_PACK_DIR' "$out/native/CMakeCache.txt" | cut -d= -f2-)"
[ -d "$pack" ] || { echo "web: no asset pack in $pack" >&2; exit 1; }
icons="$pack/../icons"

# The page's pack ships each picture once: a picture in an atlas sheet is drawn from the sheet, so its loose
# file stays out. The brushes stay: the studio reads a brush's own pixels for the eraser's hard edge.
web_pack="$out/pack"
rm -rf "$web_pack"
mkdir -p "$web_pack"
awk -F'\t' '$1 != "atlas" && $1 !~ /^#/ && NF >= 5 && $1 !~ /^Main_Brush_[0-9]+\.png$/ { print $1 }' \
  "$pack/atlases.txt" | sort -u >"$out/pack-in-sheets.txt"
find "$pack" -maxdepth 1 -type f ! -name '*.svg' -printf '%f\n' | sort | comm -23 - "$out/pack-in-sheets.txt" |
  while IFS= read -r f; do ln "$pack/$f" "$web_pack/$f" 2>/dev/null || cp -p "$pack/$f" "$web_pack/$f"; done

FEZZY_WEB_JOBS="$jobs" ./scripts/web-deps.sh "$out/deps"

# The pack in two parts: the title's files (fezzy.data, before the game starts) and the rest (fezzy-more.data,
# fetched while the title shows; play waits for it). The title's files are those the native runner touches
# while it plays scripts/web-title.txt with the promotion service and the grown-ups' gate.
promo_out="$(mktemp)"
"$out/native/tools/promo/fezzy-promo" --port 0 >"$promo_out" 2>&1 &
promo_pid=$!
port=""
for _ in $(seq 100); do
  port="$(grep -o '127\.0\.0\.1:[0-9]*' "$promo_out" | head -1 | cut -d: -f2 || true)"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { kill "$promo_pid"; echo "web: the promotion service did not start" >&2; exit 1; }
scratch="$(mktemp -d)"
strace -f -qq -e trace=%file -o "$out/title.trace" "$out/native/hosts/fezzy-headless" --assets "$web_pack" \
  --data-dir "$scratch" --parental-gate --promo-url "http://127.0.0.1:$port/TolvanService.aspx" \
  "$root/scripts/web-title.txt" >/dev/null 2>&1 || { kill "$promo_pid"; echo "web: the title script failed" >&2; exit 1; }
kill "$promo_pid"
rm -rf "$scratch" "$promo_out"
grep -o "\"$web_pack/[^\"/]*\"" "$out/title.trace" | sed -e "s|^\"$web_pack/||" -e 's|"$||' | sort -u >"$out/pack-title.txt"
rm -rf "$out/pack-title" "$out/pack-more"
mkdir -p "$out/pack-title" "$out/pack-more"
for f in "$web_pack"/*; do
  name="$(basename "$f")"
  if grep -qxF "$name" "$out/pack-title.txt"; then part=pack-title; else part=pack-more; fi
  ln "$f" "$out/$part/$name"
done
echo "web: the title's part of the pack: $(ls "$out/pack-title" | wc -l) files, $(du -sk "$out/pack-title" | cut -f1) KiB"
# The program's link packs the title's part, so it depends on that part's list of names, sizes and times
# (rewritten only when it changes).
listing="$(cd "$out/pack-title" && find . -type f -printf '%f %s %T@\n' | sort)"
if [ ! -f "$out/pack-title.list" ] || [ "$(cat "$out/pack-title.list")" != "$listing" ]; then
  printf '%s\n' "$listing" >"$out/pack-title.list"
fi

# The build tree is build/web/wasm; the site folder gets only what the page needs. A site folder that
# is an older build tree (the two were one) goes first, so none of its build files is served.
if [ -e "$out/site/CMakeCache.txt" ]; then rm -rf "$out/site"; fi
emcmake cmake -S hosts/web -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DFEZZY_WEB_DEPS="$out/deps/prefix" -DFEZZY_WEB_PACK="$out/pack-title" -DFEZZY_WEB_SITE_DIR="$out/site" \
  -DFEZZY_WERROR="${FEZZY_WERROR:-OFF}" >/dev/null
cmake --build "$out/wasm" -j"$jobs"

site="$out/site"
rm -f "$site"/*.gz "$site"/*.br "$site"/sw.js "$site"/fezzy-doctor-*.png
# The rest of the pack, with its own loader (the page starts it once the game runs). The packager's reminder
# of file system support is moot: the program has it for its own first part.
python3 /usr/share/emscripten/tools/file_packager.py "$site/fezzy-more.data" --preload "$out/pack-more@/pack" \
  --js-output="$site/fezzy-more.js" 2>&1 >/dev/null | { grep -v 'FORCE_FILESYSTEM' >&2 || true; }
# Its loader names the package with a random id; the data's own hash keeps an unchanged part unchanged.
sed -i "s/\"package_uuid\": \"[^\"]*\"/\"package_uuid\": \"$(sha256sum "$site/fezzy-more.data" | cut -c1-32)\"/" \
  "$site/fezzy-more.js"
for size in 32 128 180 192 256 512; do cp "$icons/fezzy-doctor-$size.png" "$site/"; done

# The service worker names this build (a hash of every file it keeps) and lists its files; a changed file
# makes a new worker, which replaces the old build's cache.
files=()
while IFS= read -r f; do files+=("$f"); done < <(cd "$site" && find . -maxdepth 1 -type f -printf '%f\n' | sort)
version="$(cd "$site" && sha256sum "${files[@]}" | sha256sum | cut -c1-16)"
list="$(printf '"%s", ' "${files[@]}")"
sed -e "s/@FEZZY_WEB_VERSION@/$version/" -e "s/@FEZZY_WEB_FILES@/${list%, }/" hosts/web/page/sw.js >"$site/sw.js"

# Compressed copies of what compresses (the pictures and sounds inside fezzy.data hardly do: a copy that
# saves less than a twentieth is left out, and the file goes as it is).
for f in "$site"/*; do
  case "$f" in *.html | *.js | *.css | *.wasm | *.data | *.webmanifest | *.json | *.svg | *.txt) ;; *) continue ;; esac
  size=$(stat -c %s "$f")
  gzip -9 -n -c "$f" >"$f.gz"
  brotli -q 11 -f -o "$f.br" "$f"
  for c in "$f.gz" "$f.br"; do
    if [ $(($(stat -c %s "$c") * 20)) -gt $((size * 19)) ]; then rm -f "$c"; continue; fi
    # brotli stamps its copy with the original's time cut to whole seconds, which a server that skips copies
    # older than their original takes for a stale copy; both copies carry the original's exact time.
    touch -r "$f" "$c"
  done
done
echo "web: built $site (version $version; fezzy.wasm $(du -k "$out/site/fezzy.wasm" | cut -f1) KiB," \
  "fezzy.js $(du -k "$out/site/fezzy.js" | cut -f1) KiB, fezzy.data $(du -k "$out/site/fezzy.data" | cut -f1) KiB)"
