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
# Sanitizer reports abort the process, so a report always fails its test.
export ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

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
  if [ "$preset" = asan ]; then
    if ! ctest --test-dir "$dir" --output-on-failure -j "$jobs"; then
      # LeakSanitizer's exit-time tracer now and then crashes ("Tracer caught signal 11") in a test that
      # drew with GL, after the test itself passed; that is no leak report. Those tests run once more with
      # ASan and UBSan on and only the leak scan off. A real leak report, or any other failure, fails the run.
      log="$dir/Testing/Temporary/LastTest.log"
      if grep -q "LeakSanitizer: detected memory leaks" "$log" ||
         ! grep -q "LeakSanitizer has encountered a fatal error" "$log"; then
        exit 1
      fi
      echo "=== asan: re-running the tests whose leak scan crashed, without the leak scan" >&2
      ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --test-dir "$dir" --output-on-failure --rerun-failed
    fi
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
done
