#!/usr/bin/env bash
# both-points-picture.sh FILE.shp OUT.png [SIZE]: one picture of a shapefile
# with both of its points, for comparing the placements by eye: the label
# placement's picture (its dots and their circles, kernmark-cli --place
# label --picture png), with the table placement's points laid over it as
# orange dots. Needs ImageMagick's convert. The tables and pictures beside
# FILE.shp are written and removed again.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 FILE.shp OUT.png [SIZE]" >&2; exit 64; }
shp=$1 out=$2 size=${3:-800}
cli=${KERNMARK_CLI:-$(dirname "$0")/../build/cli/kernmark-cli}
base=${shp%.shp}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cli" --no-limits --picture png --picture-size "$size" "$shp" 2>/dev/null
mv "${base}_points.png" "$work/table.png"
"$cli" --no-limits --place label --picture png --picture-size "$size" "$shp" 2>/dev/null
mv "${base}_points.png" "$work/label.png"
rm -f "${base}.csv"

# Where the table's picture has its dot colour, the label's picture turns orange.
convert "$work/table.png" -fill black +opaque "rgb(24,52,120)" -fill white -opaque "rgb(24,52,120)" "$work/dots.png"
convert "$work/label.png" \( +clone -fill "rgb(235,120,0)" -colorize 100 \) "$work/dots.png" -composite "$out"
