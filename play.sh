#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the game
# (./play.sh --help lists them); relative paths in them (--screenshot shot.png) are the caller's.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/install-deps.sh"
BUILD_DIR=${BUILD_DIR:-build}
[[ $BUILD_DIR == /* ]] || BUILD_DIR="$root/$BUILD_DIR"
cmake -S "$root" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --target vorlane
exec "$BUILD_DIR/app/vorlane" --resources "$root/Vorlane/Resources" "$@"
