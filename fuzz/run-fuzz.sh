#!/usr/bin/env bash
# Builds the state fuzzer with clang (libFuzzer, ASan, UBSan) in its own build
# folder, writes a seed corpus from the plug-in's own writers and fuzzes for a
# bounded time.
#
#   fuzz/run-fuzz.sh [seconds]        default 60
#
# Environment: BRASHIVORE_FUZZ_BUILD (build folder, default <repo>/build-fuzz),
# JOBS (parallel compile jobs, default 4).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${BRASHIVORE_FUZZ_BUILD:-$here/../build-fuzz}"
seconds="${1:-60}"
jobs="${JOBS:-4}"

cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target state_fuzzer state_fuzz_seeds -j"$jobs"

corpus="$build/corpus"
mkdir -p "$corpus"
"$build/state_fuzz_seeds" "$corpus/seeds"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

cd "$build"
# New inputs go to the first folder; the seeds stay as written.
mkdir -p "$corpus/found"
"$build/state_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    "$corpus/found" "$corpus/seeds"
