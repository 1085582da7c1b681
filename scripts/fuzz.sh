#!/usr/bin/env bash
# Builds the promotion parser's libFuzzer target with clang and runs it for a fixed time.
#
#   scripts/fuzz.sh [SECONDS]        default 60 s; FEZZY_FUZZ_DIR chooses the build folder (build/fuzz)
#
# The seed corpus tests/fuzz/corpus/promo_parser is read, never written: new inputs go to the build
# folder's corpus. A crash leaves its input there as crash-* and the script exits non-zero.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${FEZZY_FUZZ_DIR:-$root/build/fuzz}"
cxx="${FEZZY_FUZZ_CXX:-clang++-14}"

if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found (scripts/install-deps.sh installs clang-14)" >&2
  exit 2
fi

cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" --target fuzz_promo_parser -j8

mkdir -p "$build/corpus/promo_parser"
cd "$build"
./fuzz_promo_parser "$build/corpus/promo_parser" "$root/tests/fuzz/corpus/promo_parser" \
  -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 -artifact_prefix="$build/"
