#!/usr/bin/env bash
# Renders kernmark.svg to the PNG sizes installed beside it, for menus and
# task bars that cannot draw SVG. Run after changing the drawing; the PNGs
# are kept in the repository so that a build needs no renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
    convert -background none -density $((size * 96 / 48 * 2)) kernmark.svg -resize "${size}x${size}" \
        -depth 8 -strip "kernmark-${size}.png"
done
