#!/usr/bin/env bash
# Configures and builds the project into ./build (RelWithDebInfo, Ninja, ccache).
#   scripts/build.sh [extra cmake -D options...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
cd "$root"

# A cache under the home folder outlives clean clones, so a second clone on
# the same machine compiles almost nothing.
export CCACHE_DIR=${CCACHE_DIR:-${HOME:-$build}/.cache/ccache}
# Hit the cache from any clone: paths under the clone are hashed relative to
# it. Most sources use the precompiled header, which ccache only caches with
# this sloppiness.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
mkdir -p "$CCACHE_DIR"

jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j"$jobs"
