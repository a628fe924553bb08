#!/usr/bin/env bash
# Installs what the tests need, builds, and runs the whole test suite on
# SQLite and on a throw-away PostgreSQL server on loopback that is stopped
# again whatever happens. Exits with ctest's code.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"

bash "$here/install-deps.sh"
bash "$here/build.sh"

# The data folder sits directly under /tmp so that the postgres user can
# reach it when this runs as root; its log files land beside it.
pgdir=$(mktemp -d /tmp/ward-pg.XXXXXX)
chmod 755 "$pgdir"
pg_started=
ctest_pid=
cleanup() {
  local rc=$?
  if [ -n "$ctest_pid" ]; then
    kill -TERM "$ctest_pid" 2>/dev/null || true
    wait "$ctest_pid" 2>/dev/null || true
  fi
  if [ -n "$pg_started" ]; then
    bash "$here/pg-test-server.sh" stop "$pgdir" || true
  fi
  rm -rf "$pgdir" "$pgdir.log" "$pgdir.initdb.log"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

port_free() {
  # Bash connects to a listening port; a refused connection means it is free.
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

pg_env=
for _ in 1 2 3 4 5 6 7 8 9 10; do
  port=$((20000 + RANDOM % 30000))
  port_free "$port" || continue
  pg_started=1
  if pg_env=$(bash "$here/pg-test-server.sh" start "$pgdir" "$port"); then
    break
  fi
  pg_env=
  bash "$here/pg-test-server.sh" stop "$pgdir" || true
done
if [ -z "$pg_env" ]; then
  echo "test.sh: could not start the PostgreSQL test server" >&2
  tail -n 30 "$pgdir.initdb.log" "$pgdir.log" >&2 2>/dev/null || true
  exit 1
fi
echo "test.sh: PostgreSQL test server: $pg_env"

export HIS_TEST_PG="$pg_env"
export QT_QPA_PLATFORM=offscreen

# ctest runs in the background so that a signal reaches the trap at once
# rather than after the last test; the trap then stops ctest and the server.
# One test more than there are cores: a test waiting for the PostgreSQL
# server or a lock leaves its core to another instead of idle.
ctest --test-dir "$root/build" -j"$(( $(nproc) + 1 ))" --output-on-failure --timeout 300 &
ctest_pid=$!
rc=0
wait "$ctest_pid" || rc=$?
ctest_pid=
exit "$rc"
