#!/usr/bin/env bash
# Configures and builds into ./build (or $VX_BUILD_DIR) with ninja, ccache and all cores.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VX_BUILD_DIR:-$ROOT/build}"
export CCACHE_DIR="${CCACHE_DIR:-$ROOT/.cache/ccache}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${VX_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"
