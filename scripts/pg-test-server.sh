#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the tests and the demo.
#   pg-test-server.sh start DIR   creates and starts a cluster (or finds the one already running), writes DIR/env.sh
#   pg-test-server.sh stop DIR    stops it and removes it
# The cluster listens on a free loopback port only and asks for scram-sha-256 passwords. Run as root, it
# runs as the unprivileged user vxpgtest (PostgreSQL refuses to run as root); otherwise as the caller.
# Its files live in a folder of their own under /tmp, owned by the server's user: a checkout under a
# private home folder (mode 700) or a mktemp -d folder cannot be reached by vxpgtest. DIR keeps only
# env.sh and the path of that folder (DIR/cluster).
set -euo pipefail

ACTION="${1:?start|stop}"
DIR="$(realpath -m "${2:?cluster folder}")"
PGBIN="$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || true)"
[ -n "$PGBIN" ] || { echo "pg-test-server: PostgreSQL 15 server binaries are missing" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then
  RUNAS=vxpgtest
  # From the root folder: the caller's folder (a private home or mktemp -d folder) is closed to
  # vxpgtest, and the server's programs would complain that they cannot change back into it.
  as_user() { (cd / && runuser -u "$RUNAS" -- "$@"); }
else
  RUNAS="$(id -un)"
  as_user() { "$@"; }
fi

free_port() {
  local p
  for p in $(seq 25432 25999); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/"$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

# The cluster folder recorded in DIR, if it is still one of ours.
recorded_cluster() {
  local c
  c="$(cat "$DIR/cluster" 2>/dev/null || true)"
  if [[ "$c" =~ ^/tmp/vx-pgtest\.[A-Za-z0-9]+$ ]] && [ -d "$c" ] && ! [ -L "$c" ]; then
    echo "$c"
  fi
  return 0
}

running() { [ -f "$1/data/postmaster.pid" ] && as_user "$PGBIN/pg_ctl" -D "$1/data" status >/dev/null 2>&1; }

write_env() {
  local cluster="$1" port pass
  port="$(cat "$cluster/port")"
  pass="$(cat "$cluster/.pw")"
  cat > "$DIR/env.sh" <<ENV
export VX_TEST_PGHOST=127.0.0.1
export VX_TEST_PGPORT=$port
export VX_TEST_PGUSER=postgres
export VX_TEST_PGPASSWORD='$pass'
export VX_TEST_PGDATABASE=postgres
export VX_TEST_PGCLUSTER='$cluster'
ENV
  chmod 600 "$DIR/env.sh"
  echo "pg-test-server: PostgreSQL 15 on 127.0.0.1:$port ($cluster)"
}

case "$ACTION" in
start)
  if [ "$RUNAS" = vxpgtest ] && ! id "$RUNAS" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$RUNAS"
  fi
  mkdir -p "$DIR"
  CLUSTER="$(recorded_cluster)"
  if [ -n "$CLUSTER" ] && running "$CLUSTER"; then
    write_env "$CLUSTER"
    exit 0
  fi
  # A cluster left behind by a run that did not get to stop it starts afresh.
  if [ -n "$CLUSTER" ]; then
    rm -rf "$CLUSTER"
  fi
  CLUSTER="$(mktemp -d /tmp/vx-pgtest.XXXXXXXX)"
  echo "$CLUSTER" > "$DIR/cluster"
  chown "$RUNAS" "$CLUSTER"
  chmod 700 "$CLUSTER"
  if ! as_user test -w "$CLUSTER"; then
    echo "pg-test-server: $CLUSTER is not writable by $RUNAS" >&2
    exit 1
  fi
  DATA="$CLUSTER/data"
  PASS="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
  PWFILE="$CLUSTER/.pw"
  (umask 077; printf '%s\n' "$PASS" > "$PWFILE")
  chown "$RUNAS" "$PWFILE"
  as_user "$PGBIN/initdb" -D "$DATA" -U postgres --pwfile="$PWFILE" --auth=scram-sha-256 \
    --encoding=UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 \
    || { cat "$DIR/initdb.log" >&2; exit 1; }
  cat >> "$DATA/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$CLUSTER'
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
  # Another server may take the free port first: try the next one found.
  for attempt in 1 2 3 4 5; do
    PORT="$(free_port)"
    echo "$PORT" > "$CLUSTER/port"
    if as_user "$PGBIN/pg_ctl" -D "$DATA" -o "-p $PORT" -l "$CLUSTER/server.log" -w -t 60 start >/dev/null; then
      write_env "$CLUSTER"
      exit 0
    fi
    sleep "$attempt"
  done
  tail -20 "$CLUSTER/server.log" >&2
  rm -rf "$CLUSTER"
  rm -f "$DIR/cluster"
  exit 1
  ;;
stop)
  CLUSTER="$(recorded_cluster)"
  if [ -n "$CLUSTER" ]; then
    if [ -f "$CLUSTER/data/postmaster.pid" ]; then
      as_user "$PGBIN/pg_ctl" -D "$CLUSTER/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$CLUSTER"
  fi
  # A cluster of the earlier layout, kept inside DIR itself.
  if [ -f "$DIR/data/postmaster.pid" ]; then
    as_user "$PGBIN/pg_ctl" -D "$DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -f "$DIR/cluster" "$DIR/env.sh"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
