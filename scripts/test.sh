#!/usr/bin/env bash
# Builds the web build and runs the browser test, then builds and runs every test suite twice: a normal
# debug build, then AddressSanitizer + UndefinedBehaviorSanitizer. Installs what it needs first, the web
# tools included. Any failure or sanitizer report fails the run.
#
#   FEZZY_BUILD_DIR  where the build trees go (default: build), as DIR/web, DIR/debug and DIR/asan
#   FEZZY_JOBS       parallel build and test jobs (default: all cores)
#   FEZZY_SKIP_WEB=1 leaves the web build and the browser test out
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if [ -z "${FEZZY_SKIP_WEB:-}" ]; then "$root/scripts/install-deps.sh" --web; else "$root/scripts/install-deps.sh"; fi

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

# The web build and its browser test (the web tools came with install-deps.sh --web above; a machine with
# fewer than 8 cores plays a shorter visit, tests/web/run.mjs). FEZZY_SKIP_WEB=1 leaves it out.
if [ -z "${FEZZY_SKIP_WEB:-}" ]; then
  echo "=== web: build ($build_root/web) and browser test" >&2
  FEZZY_WERROR=ON FEZZY_WEB_DIR="$build_root/web" FEZZY_WEB_JOBS="$jobs" "$root/scripts/web.sh"
  node "$root/tests/web/run.mjs" "$build_root/web/site" "$build_root/web/native" "$build_root/web/test-out"
else
  echo "=== web: skipped (FEZZY_SKIP_WEB=1)" >&2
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
