#!/usr/bin/env bash
# Sanitizer runs, each a build of its own:
#  - clang with AddressSanitizer + UndefinedBehaviorSanitizer: the engine, state
#    and UI tests, then the state fuzzer for a bounded time (same build);
#  - ThreadSanitizer: the tests that exercise threads (parameter listener, slot
#    switching, poller, latency record, meters).
# Usage: scripts/sanitize.sh [fuzz-seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${1:-60}"
jobs=$(nproc)

# --- ASan + UBSan (clang), tests and fuzzer in one build
export BRASHIVORE_FUZZ_BUILD="$PWD/build-asan"
cmake -S fuzz -B build-asan -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Release -DBRASHIVORE_FUZZ_WITH_TESTS=ON
cmake --build build-asan -j "$jobs" --target engine_tests state_tests ui_tests state_fuzzer state_fuzz_seeds
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The output digest and the dense tanh sweep are plain arithmetic over many
# millions of values: they run in the main build, not again here.
build-asan/brashivore/tests/engine_tests --gtest_brief=1 \
    --gtest_filter='-OutputDigest.*:FastTanh.StaysWithinOneMillionthOfTanhOverTheWholeFloatRange'
build-asan/brashivore/tests/state_tests --gtest_brief=1
# The UI tests need an X server for their desktop windows.
xvfb-run -a -s "-screen 0 1920x1200x24" build-asan/brashivore/tests/ui_tests --gtest_brief=1
JOBS="$jobs" fuzz/run-fuzz.sh "$fuzz_seconds"

# --- ThreadSanitizer
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRASHIVORE_SANITIZE=thread \
    -DBRASHIVORE_BUILD_BENCH=OFF -DBRASHIVORE_BUILD_HOSTING_TESTS=OFF
cmake --build build-tsan -j "$jobs" --target engine_tests state_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
threaded='*Thread*:*Concurren*:LatencyRecord*:LatencyFixture*:*Poller*:Meter*:*Listener*:*Slot*'
build-tsan/tests/engine_tests --gtest_brief=1 --gtest_filter="$threaded"
build-tsan/tests/state_tests --gtest_brief=1 --gtest_filter="$threaded"
