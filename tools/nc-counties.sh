#!/usr/bin/env bash
# Puts North Carolina's 100 counties, the GeoPackage Debian ships in
# r-cran-sf, at DIR/nc.gpkg for the QGIS provider's test, and prints its
# path. The package is fetched with apt-get download and only that file is
# taken out of it, so R is not installed. A file already there is kept; where
# the package cannot be fetched, says so on standard error, prints nothing and
# the test that wants the file is skipped.
set -uo pipefail

mkdir -p "$1"
dir=$(cd "$1" && pwd)
if [[ ! -f $dir/nc.gpkg ]]; then
    work=$(mktemp -d "$dir/fetch.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    if ! (cd "$work" && apt-get download -qq r-cran-sf >/dev/null 2>&1); then
        echo "nc-counties: apt-get download r-cran-sf failed; the counties' test will be skipped" >&2
        exit 0
    fi
    dpkg-deb --fsys-tarfile "$work"/r-cran-sf_*.deb |
        tar -x -C "$work" ./usr/lib/R/site-library/sf/gpkg/nc.gpkg || exit 0
    # Moved into place whole, so a second run never finds half a file.
    mv "$work/usr/lib/R/site-library/sf/gpkg/nc.gpkg" "$dir/nc.gpkg"
fi
echo "$dir/nc.gpkg"
