#!/usr/bin/env bash
# Installs what is missing, builds, and starts the ward client on the demo
# workstation in build/workstation. "--demo" asks the client to create the
# demo database on first start when the SQLite file is missing; without it
# a missing database file is an error.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"

bash "$here/install-deps.sh"
bash "$here/build.sh"

ws="$root/build/workstation"
mkdir -p "$ws"
if [ ! -f "$ws/Login.INI" ]; then
  cat >"$ws/Login.INI" <<'INI'
[MAIN]
DRIVER=SQLITE
SERVERNAME=demo.db
USERNAME=kv_Hospital
INI
fi

exec "$root/build/ward-client" --workstation "$ws" --demo "$@"
