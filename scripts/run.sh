#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL with a demo database, puts
# DBParams.ini, Defaults.Ini and the demo package PGService.zip beside the program and opens the
# installer. Log in as "postgres" with the password printed below, press "Start", choose PGService.zip.
# Only the installer and the demo package are built (the tests, benchmarks and fuzz targets are left to
# scripts/test.sh). Without a screen the installer runs on a virtual one, whose number is printed
# together with the ways to look at it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VX_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh" vxinstaller package_PGService

CLUSTER="$BUILD/demo-pg"
XVFB_PID=""
RUNTIME_DIR=""
cleanup() {
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  bash "$ROOT/scripts/pg-test-server.sh" stop "$CLUSTER"
  [ -z "$RUNTIME_DIR" ] || rm -rf "$RUNTIME_DIR"
}
trap cleanup EXIT
bash "$ROOT/scripts/pg-test-server.sh" start "$CLUSTER"
# shellcheck disable=SC1091
source "$CLUSTER/env.sh"
export PGPASSWORD="$VX_TEST_PGPASSWORD"
if ! psql -h "$VX_TEST_PGHOST" -p "$VX_TEST_PGPORT" -U postgres -d postgres -tAc "select 1 from pg_database where datname='vexldemo'" | grep -q 1; then
  psql -h "$VX_TEST_PGHOST" -p "$VX_TEST_PGPORT" -U postgres -d postgres -qc "create database vexldemo"
fi
unset PGPASSWORD

APP="$BUILD/app"
# shellcheck source=scripts/private-files.sh
source "$ROOT/scripts/private-files.sh"
write_private "$APP/DBParams.ini" <<INI
[DB]
POSTGRES=1
[POSTGRESQL]
DBName=vexldemo
ServerName=SERVER_ADDR
SERVER_ADDR=$VX_TEST_PGHOST:$VX_TEST_PGPORT
INI
if ! grep -qs '^DefaultAppUserPassword=' "$APP/Defaults.Ini"; then
  printf '[INSTALLER]\r\nDefaultAppUserPassword=%s\r\n' "Demo#$(head -c 9 /dev/urandom | base64 | tr -d '/+=')" | write_private "$APP/Defaults.Ini"
fi
chmod 600 "$APP/Defaults.Ini" # also a copy kept from an earlier run
cp "$BUILD/packages/PGService.zip" "$APP/PGService.zip"

echo "Login: user postgres, password $VX_TEST_PGPASSWORD (a throwaway server on $VX_TEST_PGHOST:$VX_TEST_PGPORT)."
echo "A second Start on the same server is refused; the server is thrown away when the installer closes, so the next run begins afresh."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No screen here: a virtual one, on the first free display number. Xvfb also keeps a picture of its
  # screen in a file (XWD format), always up to date.
  n=99
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  SCREEN_DIR="$BUILD/virtual-screen"
  mkdir -p "$SCREEN_DIR"
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -fbdir "$SCREEN_DIR" >"$SCREEN_DIR/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { echo "run: the virtual screen did not start (see $SCREEN_DIR/xvfb.log)" >&2; exit 1; }
    sleep 0.1
  done
  export DISPLAY=":$n"
  echo "No screen here: the installer runs on the virtual display :$n."
  echo "To look at it: open the picture $SCREEN_DIR/Xvfb_screen0 (XWD format, kept up to date; for example"
  echo "  'convert xwd:$SCREEN_DIR/Xvfb_screen0 shot.png' with imagemagick), or watch it live with"
  echo "  'x11vnc -display :$n -localhost -nopw' (package x11vnc) and a VNC viewer on localhost:5900."
fi
# A session without a desktop (root on a console, ssh) has no runtime folder; the toolkit would warn
# that it makes one of its own. A private one for this run, removed at the end.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR="$RUNTIME_DIR"
fi
# The browser window's web engine refuses to start its sandbox as root (and would say so in red).
if [ "$(id -u)" = 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
code=0
"$APP/vxinstaller" "$@" || code=$?
# The installer's own exit codes (installer/InstallerMain.h): 2 after the server refused the login.
case "$code" in
  0) ;;
  2) echo "run: the server refused the login, so the installer ended (exit code 2). Run scripts/run.sh again for a new server and password." >&2 ;;
  *) echo "run: the installer ended with exit code $code." >&2 ;;
esac
exit "$code"
