#!/usr/bin/env bash
# Builds the release preset and runs every benchmark in bench/. Extra arguments go to each benchmark
# (for example --benchmark_filter=Timers).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh"
dir="${FEZZY_BUILD_DIR:-$root/build}/release"
cmake --preset release -B "$dir" >/dev/null
targets=()
for f in "$root"/bench/bench_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
cmake --build "$dir" --target "${targets[@]}" -j "${FEZZY_JOBS:-$(nproc)}"
for t in "${targets[@]}"; do
  echo "=== $t" >&2
  "$dir/bench/$t" "$@"
done
