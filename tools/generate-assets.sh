#!/usr/bin/env bash
# Regenerates the generated content. Its outputs are committed; run this after changing a
# generator or its inputs, then commit the results.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target fontbake artgen soundgen mapart
R=Vorlane/Resources
# The showcase atlas, the interface atlas every screen shares (images/ui/ui.atlas) and the
# loading bar, the shop atlas (images/shop/shop.atlas).
"$BUILD_DIR/tools/artgen" "$R"
mkdir -p "$R/fonts"
"$BUILD_DIR/tools/fontbake" "$R/fonts/DejaVuSans.ttf" 28 "$R/fonts/dejavu28"
tools/soundgen/generate-sounds.sh "$BUILD_DIR/tools/soundgen" "$R"
# Battle field pictures and decoration sprites, drawn from the level files.
"$BUILD_DIR/tools/mapart/mapart" "$R"
