#!/usr/bin/env bash
# Builds the game for the browser into build/web/site (or $FEZZY_WEB_DIR/site): fezzy.js, fezzy.wasm,
# fezzy.data (the pack) and the page (index.html, fezzy-web.js, fezzy-web.css), and nothing else; the
# build tree is build/web/wasm. FEZZY_WERROR=ON treats the compiler's warnings as errors.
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

FEZZY_WEB_JOBS="$jobs" ./scripts/web-deps.sh "$out/deps"

# The build tree is build/web/wasm; the site folder gets only what the page needs. A site folder that
# is an older build tree (the two were one) goes first, so none of its build files is served.
if [ -e "$out/site/CMakeCache.txt" ]; then rm -rf "$out/site"; fi
emcmake cmake -S hosts/web -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DFEZZY_WEB_DEPS="$out/deps/prefix" -DFEZZY_WEB_PACK="$pack" -DFEZZY_WEB_SITE_DIR="$out/site" \
  -DFEZZY_WERROR="${FEZZY_WERROR:-OFF}" >/dev/null
cmake --build "$out/wasm" -j"$jobs"
echo "web: built $out/site (fezzy.wasm $(du -k "$out/site/fezzy.wasm" | cut -f1) KiB," \
  "fezzy.js $(du -k "$out/site/fezzy.js" | cut -f1) KiB, fezzy.data $(du -k "$out/site/fezzy.data" | cut -f1) KiB)"
