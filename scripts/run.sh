#!/usr/bin/env bash
# Installs what is missing, builds, and starts the installer.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VX_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"
exec "$BUILD/app/vxinstaller"
