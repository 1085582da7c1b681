#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs any or all of them for a fixed time.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   default 60 s each, every target; targets run side by side,
#                                           one process each
#   targets: promo_parser particle_plist png settings script_parser
#   FEZZY_FUZZ_DIR chooses the build folder (build/fuzz)
#
# Each target's seed corpus tests/fuzz/corpus/TARGET is read, never written: new inputs go to the build
# folder's corpus/TARGET, the log to TARGET.log. A crash leaves its input as TARGET-crash-* and the script
# exits non-zero. Copy such an input (made small with -minimize_crash=1) into the seed corpus once it is
# fixed: the test command replays every seed corpus (fuzz.corpus.TARGET).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
all=(promo_parser particle_plist png settings script_parser)
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=("${all[@]}"); fi
build="${FEZZY_FUZZ_DIR:-$root/build/fuzz}"
cc="${FEZZY_FUZZ_CC:-clang-14}"
cxx="${FEZZY_FUZZ_CXX:-clang++-14}"

for t in "${targets[@]}"; do
  if [ ! -f "$root/tests/fuzz/fuzz_$t.cpp" ]; then
    echo "fuzz: no target $t (targets: ${all[*]})" >&2
    exit 2
  fi
done
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found (scripts/install-deps.sh installs clang-14)" >&2
  exit 2
fi

# The whole project with coverage instrumentation, AddressSanitizer and UBSan; only the fuzz executables
# and what they link are built.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -include $root/tests/fuzz/source_location_shim.h" -DFEZZY_SANITIZE=ON \
  -DFEZZY_FUZZ=ON -DFEZZY_BUILD_BENCH=OFF -DFEZZY_ASSET_DIR="$build/no-pack" >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -j "${FEZZY_JOBS:-4}"

# A smaller quarantine keeps the large pictures the PNG target may decode (up to 8192 x 8192) within the
# memory limit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:quarantine_size_mb=64}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
cd "$build"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "corpus/$t"
  dict=()
  if [ -f "$root/tests/fuzz/$t.dict" ]; then dict=("-dict=$root/tests/fuzz/$t.dict"); fi
  "$build/tests/fuzz/fuzz_$t" "corpus/$t" "$root/tests/fuzz/corpus/$t" "${dict[@]}" \
    -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$build/$t-" >"$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$t.log" | grep -o '[0-9]*$' || true)
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$t.log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$t.log" | tail -1 || true)
  echo "fuzz: $t $result: ${runs:-?} runs, ${speed:-?} exec/s, ${cov:-no coverage line} (log $build/$t.log)"
done
exit $status
