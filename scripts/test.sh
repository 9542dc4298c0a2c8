#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL and runs every test.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VX_BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"

CLUSTER="$BUILD/pgtest"
trap 'bash "$ROOT/scripts/pg-test-server.sh" stop "$CLUSTER"' EXIT
bash "$ROOT/scripts/pg-test-server.sh" start "$CLUSTER"
# shellcheck disable=SC1091
source "$CLUSTER/env.sh"

export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
