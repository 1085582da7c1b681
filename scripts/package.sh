#!/usr/bin/env bash
# Builds the Debian package: a release build without tests or benchmarks in build/package (or
# $FEZZY_BUILD_DIR/package), `cpack -G DEB` with dependencies from dpkg-shlibdeps, then prints the package's
# control fields and contents. Installs what it needs first.
#
#   FEZZY_BUILD_DIR  where the build tree goes (default: build)
#   FEZZY_JOBS       parallel build jobs (default: all cores)
#
# Install the result with `sudo apt-get install ./build/package/package/fezzy-doctor_*.deb`, remove it with
# `sudo apt-get remove fezzy-doctor`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/install-deps.sh"

jobs="${FEZZY_JOBS:-$(nproc)}"
dir="${FEZZY_BUILD_DIR:-$root/build}/package"
echo "=== package: configure ($dir)" >&2
# The package's prefix, so GNUInstallDirs picks Debian's folders (lib/<triplet>).
cmake --preset release -B "$dir" -DFEZZY_WERROR=ON -DFEZZY_BUILD_TESTS=OFF -DFEZZY_BUILD_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
echo "=== package: build" >&2
cmake --build "$dir" -j "$jobs"
echo "=== package: cpack -G DEB" >&2
rm -f "$dir"/package/fezzy-doctor_*.deb
(cd "$dir" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
deb=$(ls "$dir"/package/fezzy-doctor_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "$deb ($(du -h "$deb" | cut -f1))"
