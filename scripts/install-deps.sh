#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are not installed
# yet. Does nothing (and needs no network) when everything is there already.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list="$here/packages.txt"

missing=()
while read -r pkg _; do
  case "$pkg" in ''|'#'*) continue ;; esac
  dpkg -s "$pkg" 2>/dev/null | grep -x 'Status: install ok installed' >/dev/null ||
    missing+=("$pkg")
done <"$list"

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages of $(basename "$list") are installed"
  exit 0
fi

if [ "$(id -u)" = 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run as root or install sudo" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
# An install cut short earlier leaves dpkg asking for this first.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive dpkg --configure -a
# An unreachable extra source only warns here; the install below fails loudly
# if a package really cannot be had.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q || true
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}"
