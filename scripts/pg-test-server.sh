#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the tests and the demo.
#   pg-test-server.sh start DIR   creates (first time) and starts a cluster in DIR, writes DIR/env.sh
#   pg-test-server.sh stop DIR    stops it
# The cluster listens on a free loopback port only, asks for scram-sha-256 passwords over TCP and
# runs as the unprivileged user vxpgtest (PostgreSQL refuses to run as root).
set -euo pipefail

ACTION="${1:?start|stop}"
DIR="$(realpath -m "${2:?cluster folder}")"
PGBIN="$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || true)"
[ -n "$PGBIN" ] || { echo "pg-test-server: PostgreSQL 15 server binaries are missing" >&2; exit 1; }
RUNAS=vxpgtest

as_user() { runuser -u "$RUNAS" -- "$@"; }

free_port() {
  local p
  for p in $(seq 25432 25999); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/"$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

case "$ACTION" in
start)
  id "$RUNAS" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$RUNAS"
  mkdir -p "$DIR"
  DATA="$DIR/data"
  # The server user must be able to reach the folder; a build under a private home may not allow it.
  chown "$RUNAS" "$DIR"
  if ! as_user test -w "$DIR"; then
    echo "pg-test-server: $DIR is not reachable by $RUNAS (private parent folder)" >&2
    exit 1
  fi
  if [ ! -f "$DATA/PG_VERSION" ]; then
    rm -rf "$DATA"
    PASS="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
    PWFILE="$DIR/.pw"
    printf '%s\n' "$PASS" > "$PWFILE"; chown "$RUNAS" "$PWFILE"; chmod 600 "$PWFILE"
    as_user "$PGBIN/initdb" -D "$DATA" -U postgres --pwfile="$PWFILE" --auth=scram-sha-256 \
      --encoding=UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 \
      || { cat "$DIR/initdb.log" >&2; exit 1; }
    cat >> "$DATA/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$DIR'
password_encryption = scram-sha-256
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
CONF
    # Only password logins over loopback TCP.
    cat > "$DATA/pg_hba.conf" <<HBA
local all all scram-sha-256
host  all all 127.0.0.1/32 scram-sha-256
HBA
  fi
  PASS="$(cat "$DIR/.pw")"
  PORT="$(free_port)"
  as_user "$PGBIN/pg_ctl" -D "$DATA" -o "-p $PORT" -l "$DIR/server.log" -w -t 60 start >/dev/null \
    || { tail -20 "$DIR/server.log" >&2; exit 1; }
  cat > "$DIR/env.sh" <<ENV
export VX_TEST_PGHOST=127.0.0.1
export VX_TEST_PGPORT=$PORT
export VX_TEST_PGUSER=postgres
export VX_TEST_PGPASSWORD='$PASS'
export VX_TEST_PGDATABASE=postgres
ENV
  echo "pg-test-server: PostgreSQL 15 on 127.0.0.1:$PORT ($DIR)"
  ;;
stop)
  if [ -f "$DIR/data/postmaster.pid" ]; then
    as_user "$PGBIN/pg_ctl" -D "$DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
