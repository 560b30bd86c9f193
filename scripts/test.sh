#!/usr/bin/env bash
# Installs dependencies, runs the sanitizer builds (ASan+UBSan tests and state
# fuzzer, ThreadSanitizer on the threaded tests), then builds everything
# (plug-in formats, tests, hosting tests, benchmark) and runs the whole suite.
# The tests never touch the real home folder: HOME points at a temporary one.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
export HOME="$test_home" XDG_CONFIG_HOME="$test_home/.config"
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/brashivore-ccache}"

./scripts/sanitize.sh "${BRASHIVORE_FUZZ_SECONDS:-60}"

cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-tests -j "$jobs"
ctest --test-dir build-tests --output-on-failure -j "$jobs"
