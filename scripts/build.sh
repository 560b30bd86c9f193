#!/usr/bin/env bash
# Installs dependencies, builds the VST3, LV2 and Standalone and installs the
# plug-ins into the user's plug-in folders (~/.vst3, ~/.lv2).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRASHIVORE_BUILD_TESTS=OFF -DBRASHIVORE_BUILD_BENCH=OFF
cmake --build build --target Brashivore_VST3 Brashivore_LV2 Brashivore_Standalone
artefacts=build/Brashivore_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/BRASHIVORE.vst3" "$HOME/.lv2/BRASHIVORE.lv2"
cp -r "$artefacts/VST3/BRASHIVORE.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/BRASHIVORE.lv2" "$HOME/.lv2/"
echo "Installed: $HOME/.vst3/BRASHIVORE.vst3 and $HOME/.lv2/BRASHIVORE.lv2"
echo "Standalone: $artefacts/Standalone/BRASHIVORE"
