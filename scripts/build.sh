#!/usr/bin/env bash
# Configures and builds into ./build (or $VX_BUILD_DIR) with ninja, ccache and all cores (or $VX_JOBS).
# VX_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan
# (or $VX_BUILD_DIR-asan). Target names given as arguments build only those targets and what they need.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VX_BUILD_DIR:-$ROOT/build}"
SANITIZE=OFF
if [ "${VX_SANITIZE:-0}" = 1 ]; then
  SANITIZE=ON
  BUILD="$BUILD-asan"
fi
# One cache for every checkout of the project; paths inside it are taken relative to the checkout.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vx-ccache}"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${VX_BUILD_TYPE:-RelWithDebInfo}" -DVX_SANITIZE="$SANITIZE" >/dev/null
if [ "$#" -gt 0 ]; then
  cmake --build "$BUILD" --parallel "${VX_JOBS:-$(nproc)}" --target "$@"
else
  cmake --build "$BUILD" --parallel "${VX_JOBS:-$(nproc)}"
fi
