#!/usr/bin/env bash
# Records tests/engine/data/output-reference.bin anew from the current code:
# only for a change of sound that is meant. Commit the new file on its own and
# say in the commit message why the sound changed.
# Builds engine_tests in build-tests (the Release build CI tests with; JOBS
# limits the build jobs).
set -euo pipefail
cd "$(dirname "$0")/.."
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
export HOME="$test_home" XDG_CONFIG_HOME="$test_home/.config"
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-tests -j "${JOBS:-$(nproc)}" --target engine_tests
BRASHIVORE_WRITE_OUTPUT_REFERENCE=1 build-tests/tests/engine_tests \
    --gtest_filter='OutputDigest.EverySettingSoundsAsTheStoredReference'
