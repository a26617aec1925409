#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop reads
# from it: the entry validates and names an installed icon, and the
# shapefile type is known once the MIME database is rebuilt.
#
#   check-install.sh BUILD_FOLDER SCRATCH_PREFIX
set -euo pipefail
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check-install: $*" >&2; exit 1; }

entry=$prefix/share/applications/kernmark.desktop
[[ -f $entry ]] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"

value() { sed -n "s/^$1=//p" "$entry"; }
[[ $(value Exec) == "kernmark %f" ]] || fail "Exec is '$(value Exec)'"
[[ -x $prefix/bin/kernmark ]] || fail "bin/kernmark is not installed"
icon=$(value Icon)
[[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon '$icon'"
for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [[ $(identify -format '%wx%h' "$png" 2>/dev/null) == "${size}x${size}" ]] || fail "$png is not a ${size}x${size} PNG"
done
identify "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" >/dev/null 2>&1 || fail "the SVG icon does not render"

# The entry's type must be one the MIME database, ours included, knows by *.shp.
update-mime-database "$prefix/share/mime" || fail "update-mime-database fails"
type=$(value MimeType); type=${type%;}
grep -qx "50:$type:\*.shp" "$prefix/share/mime/globs2" || fail "$type is not the type of *.shp"
echo "check-install: entry, icon and shapefile type in order"
