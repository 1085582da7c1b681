#!/usr/bin/env bash
# Builds and runs every test suite twice: a normal debug build, then AddressSanitizer +
# UndefinedBehaviorSanitizer. Installs what it needs first. Any failure or sanitizer report fails the run.
#
#   FEZZY_BUILD_DIR  where the two build trees go (default: build), as DIR/debug and DIR/asan
#   FEZZY_JOBS       parallel build and test jobs (default: all cores)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/install-deps.sh"

jobs="${FEZZY_JOBS:-$(nproc)}"
build_root="${FEZZY_BUILD_DIR:-$root/build}"
# Sanitizer reports abort the process, so a report always fails its test. Every test runs with the leak scan.
# intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block that happens to start 16 bytes into a
# page for a pre-2.25 glibc block with a header and reads the two words before it as the block's address and
# size; the exit-time scan of that made-up range crashed the tracer ("Tracer caught signal 11" in
# ScanRangeForPointers at a small address) after GL tests, whose Mesa threads hold such blocks. Without the
# interception those blocks are plain heap blocks reached from each thread's DTV, so the scan still sees
# what they point to.
export ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

# The web build and its browser test, where the web tools are installed (scripts/install-deps.sh --web:
# emscripten and chromium; web.sh adds playwright-core from npm to tests/web). FEZZY_SKIP_WEB=1 leaves it out.
if [ -z "${FEZZY_SKIP_WEB:-}" ] && command -v emcc >/dev/null && command -v chromium >/dev/null; then
  echo "=== web: build ($build_root/web) and browser test" >&2
  FEZZY_WERROR=ON FEZZY_WEB_DIR="$build_root/web" FEZZY_WEB_JOBS="$jobs" "$root/scripts/web.sh"
  node "$root/tests/web/run.mjs" "$build_root/web/site" "$build_root/web/native" "$build_root/web/test-out"
else
  echo "=== web: skipped (no web tools; scripts/install-deps.sh --web installs them)" >&2
fi

for preset in debug asan; do
  dir="$build_root/$preset"
  extra=()
  # The sanitizer build tests against the pack the debug build generated, instead of generating it again.
  if [ "$preset" = asan ]; then extra+=("-DFEZZY_ASSET_DIR=$build_root/debug/assets/pack"); fi
  echo "=== $preset: configure ($dir)" >&2
  cmake --preset "$preset" -B "$dir" -DFEZZY_WERROR=ON "${extra[@]}" >/dev/null
  echo "=== $preset: build" >&2
  cmake --build "$dir" -j "$jobs"
  echo "=== $preset: test" >&2
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
