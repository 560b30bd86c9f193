#!/usr/bin/env bash
# Takes the README's pictures of the real editor from the current build: the UI
# test program opens the editor on a private X server (Xvfb) with audio playing
# and ImageMagick's `import` copies it from the screen into docs/; then the
# Standalone application is photographed the same way at 100 % and 200 %.
# Usage: scripts/screenshots.sh [build-folder]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/brashivore-ccache}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRASHIVORE_BUILD_HOSTING_TESTS=OFF -DBRASHIVORE_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target ui_tests Brashivore_Standalone
mkdir -p docs
# The test program points HOME and XDG_CONFIG_HOME at a temporary folder of its own.
BRASHIVORE_README_PICTURES="$PWD/docs" xvfb-run -a -s "-screen 0 1920x1200x24" \
    "$build/tests/ui_tests" --gtest_filter='ReadmePictures.*'
# The Standalone application itself, at 100 % and 200 %.
for percent in 100 200; do
    xvfb-run -a -s "-screen 0 1920x1200x24" scripts/standalone-shot.sh \
        "$build/Brashivore_artefacts/Release/Standalone/BRASHIVORE" "$percent" "$PWD/docs/standalone-$percent.png"
done
ls -l docs/*.png
