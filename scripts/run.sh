#!/usr/bin/env bash
# Installs what is missing, builds, and starts the installer.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VX_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No screen here: run on a virtual one.
  exec xvfb-run -a "$BUILD/app/vxinstaller" "$@"
fi
exec "$BUILD/app/vxinstaller" "$@"
