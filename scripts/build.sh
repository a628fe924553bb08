#!/usr/bin/env bash
# Configures and builds the project into ./build (RelWithDebInfo, Ninja, ccache).
#   scripts/build.sh [extra cmake -D options...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
cd "$root"

# The cache lives under the home folder so that it outlives `rm -rf build`
# and serves every later build of the same checkout on this machine.
export CCACHE_DIR=${CCACHE_DIR:-${HOME:-$build}/.cache/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# Nearly every source uses the precompiled header; ccache caches such
# compiles only with this sloppiness.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
if ! mkdir -p "$CCACHE_DIR" 2>/dev/null; then
  export CCACHE_DIR="$build/.ccache"
  mkdir -p "$CCACHE_DIR"
fi

jobs=${BUILD_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
# CMake 3.25 with Ninja does not rerun AUTOMOC when a header is added to an
# existing target (its depfile lists only the files it saw before), which
# ends in "undefined reference to vtable" for the new Q_OBJECT class. The
# configure step above rewrites AutogenInfo.json whenever the file list
# changes, so a stale autogen stamp is one older than its info file.
find "$build" -name AutogenInfo.json -path '*_autogen.dir/*' -print0 |
  while IFS= read -r -d '' info; do
    target=$(basename "$(dirname "$info")" .dir)
    stamp="$(dirname "$(dirname "$(dirname "$info")")")/$target/timestamp"
    if [ -f "$stamp" ] && [ "$info" -nt "$stamp" ]; then
      rm -f "$stamp"
    fi
  done
cmake --build "$build" -j"$jobs"
