#!/usr/bin/env bash
# Installs what the build, the tests and ./run need: the Debian packages of scripts/packages.txt and the
# bundled font. Safe to run again: it only installs what is missing.
# usage: setup.sh [--bench]   --bench also installs what the benchmarks need (scripts/bench-packages.txt)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")

lists=("$here/packages.txt")
for arg in "$@"; do
    case $arg in
        --bench) lists+=("$here/bench-packages.txt") ;;
        *) echo "usage: $(basename "$0") [--bench]" >&2; exit 2 ;;
    esac
done

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

mapfile -t wanted < <(cat "${lists[@]}" | grep -v -E '^\s*(#|$)')
missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

"$here/fetch_font.sh" "$top/assets/fonts"
