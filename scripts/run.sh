#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL with a demo database, puts
# DBParams.ini, Defaults.Ini and the demo package PGService.zip beside the program and opens the
# installer. Log in as "postgres" with the password printed below, press "Start", choose PGService.zip.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VX_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"

CLUSTER="$BUILD/demo-pg"
trap 'bash "$ROOT/scripts/pg-test-server.sh" stop "$CLUSTER"' EXIT
bash "$ROOT/scripts/pg-test-server.sh" start "$CLUSTER"
# shellcheck disable=SC1091
source "$CLUSTER/env.sh"
export PGPASSWORD="$VX_TEST_PGPASSWORD"
if ! psql -h "$VX_TEST_PGHOST" -p "$VX_TEST_PGPORT" -U postgres -d postgres -tAc "select 1 from pg_database where datname='vexldemo'" | grep -q 1; then
  psql -h "$VX_TEST_PGHOST" -p "$VX_TEST_PGPORT" -U postgres -d postgres -qc "create database vexldemo"
fi
unset PGPASSWORD

APP="$BUILD/app"
cat > "$APP/DBParams.ini" <<INI
[DB]
POSTGRES=1
[POSTGRESQL]
DBName=vexldemo
ServerName=SERVER_ADDR
SERVER_ADDR=$VX_TEST_PGHOST:$VX_TEST_PGPORT
INI
if ! grep -qs '^DefaultAppUserPassword=' "$APP/Defaults.Ini"; then
  printf '[INSTALLER]\r\nDefaultAppUserPassword=%s\r\n' "Demo#$(head -c 9 /dev/urandom | base64 | tr -d '/+=')" > "$APP/Defaults.Ini"
fi
cp "$BUILD/packages/PGService.zip" "$APP/PGService.zip"

echo "Login: user postgres, password $VX_TEST_PGPASSWORD (a throwaway server on $VX_TEST_PGHOST:$VX_TEST_PGPORT)."
echo "A second Start on the same server is refused; the server is thrown away when the installer closes, so the next run begins afresh."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No screen here: run on a virtual one.
  xvfb-run -a "$APP/vxinstaller" "$@"
else
  "$APP/vxinstaller" "$@"
fi
