#!/usr/bin/env bash
# Checks the manual pages as man shows them: groff renders them without a
# single warning, every option of `kernmark-cli --help` is an entry of its
# own under OPTIONS, and every file under FILES is one, as a tag at the left
# of its paragraph. An entry that runs into the one before it renders as
# part of that paragraph, which this finds.
#
#   check-man-pages.sh KERNMARK_CLI PAGE...
set -euo pipefail

cli=$1
shift
status=0
render() { groff -k -Tutf8 -man -rLL=80n -P-cbou "$1"; }

for page in "$@"; do
    warnings=$(groff -k -Tutf8 -man -ww -z "$page" 2>&1 || true)
    if [[ -n "$warnings" ]]; then
        echo "$page: groff warns:"; echo "$warnings"; status=1
    fi
done

# A tag of its own starts a line at the indent of the section's paragraphs.
tags=$(render "$1" | sed -n '/^OPTIONS/,/^EXIT STATUS/p;/^FILES/,/^EXAMPLES/p' | grep -E '^ {7}[^ ]' | sed 's/^ *//')
options=$("$cli" --help | grep -oE -- '--[a-z-]+' | sort -u)
for option in $options; do
    if ! grep -qE -- "^${option}( |,|$)" <<<"$tags"; then
        echo "$1: no entry of its own for $option"; status=1
    fi
done
for file in FILE.shp FILE.dbf FILE.cpg FILE.prj FILE.csv FILE_points.gpkg FILE_points.geojson FILE_points.shp \
    FILE_points.png FILE_points.svg; do
    if ! grep -qxF -- "$file" <<<"$tags"; then
        echo "$1: no entry of its own for $file"; status=1
    fi
done
exit $status
