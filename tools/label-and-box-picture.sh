#!/usr/bin/env bash
# label-and-box-picture.sh FILE.shp OUT.png [SIZE] [W:H]: one picture of a
# shapefile with its label and its box placements, for comparing them by
# eye: the label placement's picture (its dots and their circles,
# kernmark-cli --place label --picture png) with the box placement's dots
# and boxes (--place box, 3:1 unless W:H is given) laid over it in orange.
# Needs ImageMagick's convert. The tables and pictures beside FILE.shp are
# written and removed again.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 FILE.shp OUT.png [SIZE] [W:H]" >&2; exit 64; }
shp=$1 out=$2 size=${3:-800} aspect=${4:-3:1}
cli=${KERNMARK_CLI:-$(dirname "$0")/../build/cli/kernmark-cli}
base=${shp%.shp}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cli" --no-limits --place label --picture png --picture-size "$size" "$shp" 2>/dev/null
mv "${base}_points.png" "$work/label.png"
"$cli" --no-limits --place box --box-aspect "$aspect" --picture png --picture-size "$size" "$shp" 2>/dev/null
mv "${base}_points.png" "$work/box.png"
rm -f "${base}.csv"

# The box picture's marks are its blue ones (the shapes are drawn in greys
# and greens): where it has them, the label's picture turns orange.
convert "$work/box.png" -fx '(b - r) > 0.15 ? 1 : 0' "$work/marks.png"
convert "$work/label.png" \( +clone -fill "rgb(235,120,0)" -colorize 100 \) "$work/marks.png" -composite "$out"
