#!/usr/bin/env bash
# Runs a command with a private PostgreSQL server on 127.0.0.1 and stops the
# server afterwards. The command sees CASEWRIGHT_PG_TEST, a libpq connection
# string of the superuser (its password comes from PGPASSFILE, a file of this
# run only), who creates the test databases and administers their projects.
set -euo pipefail

PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$PGBIN" ]; then
  echo "PostgreSQL server binaries not found" >&2
  exit 1
fi
PORT=${CASEWRIGHT_PG_PORT:-55432}
DATA=$(mktemp -d /tmp/casewright-pg.XXXXXX)
chmod 755 "$DATA"
AS_PG=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres:postgres "$DATA"
  AS_PG=(runuser -u postgres --)
fi

stop_pg() {
  (cd / && "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$DATA/db" -m immediate stop >/dev/null 2>&1) || true
  rm -rf "$DATA"
}
trap stop_pg EXIT

# Every connection authenticates with SCRAM, as on a real server: the
# superuser's password is made for this run only and reaches libpq through a
# private password file; Casewright's own user roles log in with theirs.
SUPERPW=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
PWFILE="$DATA/superuser.pw"
(umask 077 && printf '%s\n' "$SUPERPW" >"$PWFILE")
[ "${#AS_PG[@]}" -gt 0 ] && chown postgres:postgres "$PWFILE"
(cd / && "${AS_PG[@]}" "$PGBIN/initdb" -D "$DATA/db" -U casewright --auth=scram-sha-256 --pwfile="$PWFILE" -E UTF8 \
  >"$DATA/initdb.log" 2>&1) || { cat "$DATA/initdb.log" >&2; exit 1; }
rm -f "$PWFILE"
export PGPASSFILE="$DATA/pgpass"
(umask 077 && printf '127.0.0.1:%s:*:casewright:%s\n' "$PORT" "$SUPERPW" >"$PGPASSFILE")
unset SUPERPW
(cd / && "${AS_PG[@]}" "$PGBIN/pg_ctl" -D "$DATA/db" -l "$DATA/server.log" -w \
  -o "-c listen_addresses=127.0.0.1 -c port=$PORT -c unix_socket_directories=$DATA -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
  start >/dev/null) || { cat "$DATA/server.log" >&2; exit 1; }

export CASEWRIGHT_PG_TEST="host=127.0.0.1 port=$PORT user=casewright dbname=postgres"
set +e
"$@"
rc=$?
set -e
exit $rc
