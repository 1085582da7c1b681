#!/usr/bin/env bash
# Builds the C libraries the engine links (zlib, libpng, FreeType, pugixml) to WebAssembly from Debian's own
# source packages, into PREFIX (default build/web/deps/prefix). Cached: a library whose stamp names the same
# source version is not built again. Needs emscripten (emcmake) and a deb-src entry for the machine's suites;
# scripts/install-deps.sh --web sets both up.
#
#   scripts/web-deps.sh [DEPS_DIR]      DEPS_DIR default build/web/deps (src/, build/, prefix/)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
deps="${1:-$root/build/web/deps}"
mkdir -p "$deps/src" "$deps/build" "$deps/prefix"
deps="$(cd "$deps" && pwd)"
prefix="$deps/prefix"
jobs="${FEZZY_WEB_JOBS:-4}"

# Each library: Debian source package, then the CMake options of its build.
libraries=(zlib libpng1.6 freetype pugixml)
declare -A options=(
  [zlib]="-DBUILD_SHARED_LIBS=OFF -DSKIP_INSTALL_FILES=ON"
  [libpng1.6]="-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
               -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
               -DM_LIBRARY= -DZLIB_ROOT=$prefix -DZLIB_INCLUDE_DIR=$prefix/include
               -DZLIB_LIBRARY=$prefix/lib/libz.a"
  [freetype]="-DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR=$prefix/include
              -DZLIB_LIBRARY=$prefix/lib/libz.a -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
              -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON"
  [pugixml]="-DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF"
)

# The source version apt would fetch now (from the deb-src lists).
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

for lib in "${libraries[@]}"; do
  version="$(source_version "$lib")"
  if [ -z "$version" ]; then
    echo "web-deps: no source package $lib (add a deb-src entry: scripts/install-deps.sh --web)" >&2
    exit 1
  fi
  stamp="$prefix/.stamp-$lib"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    echo "web-deps: $lib $version (cached)"
    continue
  fi
  echo "web-deps: building $lib $version"
  src="$deps/src/$lib-${version#*:}"
  if [ ! -d "$src" ]; then
    (cd "$deps/src" && apt-get source -qq --download-only "$lib=$version" >/dev/null 2>&1) || {
      echo "web-deps: apt-get source $lib=$version failed" >&2
      exit 1
    }
    dsc="$(ls "$deps/src/${lib}_"*.dsc | head -1)"
    dpkg-source --no-check -x "$dsc" "$src" >/dev/null
  fi
  build="$deps/build/$lib"
  rm -rf "$build"
  if [ "$lib" = zlib ]; then
    # Debian's zlib source leaves out the files its CMake build lists for Windows; its own configure works.
    cp -r "$src" "$build"
    (cd "$build" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" libz.a &&
      make install-libs-only install-headers 2>/dev/null || make install) >"$deps/build/$lib.log" 2>&1 || {
      echo "web-deps: building $lib failed; see $deps/build/$lib.log" >&2
      exit 1
    }
    echo "$version" >"$stamp"
    continue
  fi
  # shellcheck disable=SC2086
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW \
    ${options[$lib]} >"$deps/build/$lib.log" 2>&1 || {
    echo "web-deps: configuring $lib failed; see $deps/build/$lib.log" >&2
    exit 1
  }
  cmake --build "$build" -j"$jobs" >>"$deps/build/$lib.log" 2>&1 &&
    cmake --install "$build" >>"$deps/build/$lib.log" 2>&1 || {
    echo "web-deps: building $lib failed; see $deps/build/$lib.log" >&2
    exit 1
  }
  echo "$version" >"$stamp"
done
