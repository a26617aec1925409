#!/usr/bin/env bash
# Writes the real outlines `make bench` times the label placement on into
# DIR, from Debian's gmt-dcw through gmt and ogr2ogr, as README's pictures
# are made: the countries (one shape each, islands and lakes included), the
# first-level states, Japan island by island, and the islands of
# gmt-gshhg-low's shorelines at its intermediate resolution (land only).
# Files already there are kept. Prints the .shp paths, one a line.
set -euo pipefail

tools=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
dir=$(cd "$1" && pwd)
# gmt leaves its gmt.history in the folder it runs in.
cd "$dir"

# name, then how gmt coast is asked, then the converter's option
make_outline() {
    local name=$1 convert=$2
    shift 2
    if [[ ! -f "$dir/$name.shp" ]]; then
        "$@" | "$tools/gmt-segments-to-csv.py" $convert > "$dir/$name-wkt.csv"
        ogr2ogr --config OGR_CSV_MAX_LINE_SIZE 0 -f "ESRI Shapefile" "$dir/$name.shp" "$dir/$name-wkt.csv" \
            -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO
        rm -f "$dir/$name-wkt.csv"
    fi
    echo "$dir/$name.shp"
}

states() {
    # One state at a time: gmt takes only so many codes in one -E.
    for code in $(gmt coast -E+L | cut -f1); do gmt coast -E"$code" -M; done
}

make_outline countries "" gmt coast -E=AF,=AN,=AS,=EU,=OC,=NA,=SA -M
make_outline states "" states
make_outline japan-islands --per-segment gmt coast -EJP -M
make_outline gshhg-islands "--per-segment --closed-only" gmt coast -Rd -Di -W -M -A0/1/1
