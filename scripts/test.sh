#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL and runs every test.
#   test.sh                  the plain build (./build)
#   test.sh sanitize         the AddressSanitizer + UndefinedBehaviorSanitizer build (./build-asan)
#   test.sh plain sanitize   both, one after the other, on one server
#   test.sh fuzz             the fuzz targets, each for a bounded run (scripts/fuzz.sh), after the others
# Without arguments: plain, then fuzz (the README's command; .ci/run adds sanitize between them).
# VX_JOBS limits the parallel compile jobs and tests (all cores by default).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VX_BUILD_DIR:-$ROOT/build}"
[ "$#" -gt 0 ] || set -- plain fuzz
MODES=()
FUZZ=0
for mode in "$@"; do
  case "$mode" in
    plain|sanitize) MODES+=("$mode") ;;
    fuzz) FUZZ=1 ;;
    *) echo "usage: $0 [plain] [sanitize] [fuzz]" >&2; exit 2 ;;
  esac
done

bash "$ROOT/scripts/install-deps.sh"
if [ "${#MODES[@]}" -eq 0 ]; then
  exec bash "$ROOT/scripts/fuzz.sh"
fi

build_dir() { if [ "$1" = sanitize ]; then echo "$BUILD-asan"; else echo "$BUILD"; fi; }
run_build() { if [ "$1" = sanitize ]; then VX_SANITIZE=1 bash "$ROOT/scripts/build.sh"; else VX_SANITIZE=0 bash "$ROOT/scripts/build.sh"; fi; }

# The first build comes before the server, so that a compile error does not wait on it.
run_build "${MODES[0]}"

CLUSTER="$(build_dir "${MODES[0]}")/pgtest"
trap 'bash "$ROOT/scripts/pg-test-server.sh" stop "$CLUSTER"' EXIT
bash "$ROOT/scripts/pg-test-server.sh" start "$CLUSTER"
# shellcheck disable=SC1091
source "$CLUSTER/env.sh"
export QT_QPA_PLATFORM=offscreen
# The browser window's tests start the web engine on local pages: its sandbox cannot start as root nor
# in most containers.
export QTWEBENGINE_DISABLE_SANDBOX=1

first=1
for mode in "${MODES[@]}"; do
  [ "$first" = 1 ] || run_build "$mode"
  first=0
  echo "test: $mode build"
  (cd "$(build_dir "$mode")" && ctest --output-on-failure --parallel "${VX_JOBS:-$(nproc)}" --timeout 900)
done
if [ "$FUZZ" = 1 ]; then
  echo "test: fuzz targets"
  bash "$ROOT/scripts/fuzz.sh"
fi
