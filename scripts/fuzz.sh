#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into ./build-fuzz (or $VX_BUILD_DIR-fuzz), with only the libraries they need, and fuzzes the readers.
#   fuzz.sh                   each target for a bounded run on its seed corpus (what scripts/test.sh runs)
#   fuzz.sh NAME [SECONDS]    one target for longer by hand (600 seconds by default); NAME is the part of
#                             fuzz_NAME: inifile, packageinfo, labelmarkup, filtercondition, tablefile, sqltext,
#                             filtermatch, parserreply, translatorwalk, boardfile, viewdesign, sqlalias
# A finding is written to build-fuzz/tests/fuzz/fuzz_NAME-crash-... and the run fails.
# VX_JOBS limits the parallel compile jobs and runs (all cores by default).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VX_BUILD_DIR:-$ROOT/build}-fuzz"
JOBS="${VX_JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vx-ccache}"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM=offscreen
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVX_FUZZ=ON >/dev/null
cmake --build "$BUILD" --parallel "$JOBS" --target vx_fuzz_all

if [ $# -eq 0 ]; then
  cd "$BUILD" && ctest -L fuzz --output-on-failure --parallel "$JOBS"
  exit
fi
NAME="$1"
SECONDS_TO_RUN="${2:-600}"
TARGET="$BUILD/tests/fuzz/fuzz_$NAME"
CORPUS="$ROOT/tests/fuzz/corpus/$NAME"
[ -x "$TARGET" ] && [ -d "$CORPUS" ] || { echo "fuzz.sh: no fuzz target named $NAME" >&2; exit 2; }
WORK="$BUILD/tests/fuzz/work/$NAME"
mkdir -p "$WORK"
# New inputs go to the build's work folder; the checked-in seeds are only read.
exec "$TARGET" -max_total_time="$SECONDS_TO_RUN" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict="$ROOT/tests/fuzz/dict/$NAME.dict" \
  -artifact_prefix="$BUILD/tests/fuzz/fuzz_$NAME-" "$WORK" "$CORPUS"
