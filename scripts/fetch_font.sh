#!/usr/bin/env bash
# Puts the interface font (family "sans" in the client) into the folder given: Vazirmatn from the npm
# registry, or Debian's Noto Sans Arabic when the registry cannot be reached. Never committed.
set -euo pipefail
dest=$1
[ -s "$dest/ui-regular.ttf" ] && [ -s "$dest/ui-bold.ttf" ] && exit 0
mkdir -p "$dest"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if (cd "$work" && npm pack --silent vazirmatn@33.0.3 >/dev/null 2>&1); then
    tar -xzf "$work"/vazirmatn-*.tgz -C "$work"
    cp "$work/package/fonts/ttf/Vazirmatn-Regular.ttf" "$dest/ui-regular.ttf"
    cp "$work/package/fonts/ttf/Vazirmatn-Bold.ttf" "$dest/ui-bold.ttf"
else
    echo "fetch_font: npm registry not reached, using Noto Sans Arabic" >&2
    cp /usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf "$dest/ui-regular.ttf"
    cp /usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf "$dest/ui-bold.ttf"
fi
