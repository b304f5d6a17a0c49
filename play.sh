#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the game
# (./play.sh --help lists them).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --target vorlane
exec "$BUILD_DIR/app/vorlane" --resources "$PWD/Vorlane/Resources" "$@"
