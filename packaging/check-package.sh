#!/usr/bin/env bash
# Inspects the Debian packages that `make deb` wrote, kernmark,
# kernmark-layer and kernmark-qgis: their control fields, the files they
# install with their owners and modes, the binaries inside, the manual pages
# against the options the program knows, --layer with and without the second
# package, and the QGIS provider run from the three unpacked together.
#
#   check-package.sh DEB_DIR VERSION
#
# Exit status 77 (skipped) when DEB_DIR holds no package of VERSION.
set -uo pipefail

deb_dir=$1
version=$2

shopt -s nullglob
debs=("$deb_dir"/kernmark_"$version"_*.deb)
if ((${#debs[@]} == 0)); then
    echo "Skipped: no kernmark_${version}_*.deb in $deb_dir; \`make deb\` builds it."
    exit 77
fi
deb=${debs[0]}
echo "Checking $deb"
layer_debs=("$deb_dir"/kernmark-layer_"$version"_*.deb)
qgis_debs=("$deb_dir"/kernmark-qgis_"$version"_all.deb)

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Every file the package must install, with its mode. Folders are implied.
expected_files=(
    "-rwxr-xr-x usr/bin/kernmark"
    "-rwxr-xr-x usr/bin/kernmark-cli"
    "-rw-r--r-- usr/share/applications/kernmark.desktop"
    "-rw-r--r-- usr/share/man/man1/kernmark.1.gz"
    "-rw-r--r-- usr/share/man/man1/kernmark-cli.1.gz"
    "-rw-r--r-- usr/share/doc/kernmark/copyright"
    "-rw-r--r-- usr/share/doc/kernmark/changelog.gz"
    "-rw-r--r-- usr/share/icons/hicolor/scalable/apps/kernmark.svg"
    "-rw-r--r-- usr/share/mime/packages/kernmark.xml"
    "-rw-r--r-- usr/lib/x86_64-linux-gnu/kernmark/kernmark-picture.so"
)
for size in 16 24 32 48 64 128 256; do
    expected_files+=("-rw-r--r-- usr/share/icons/hicolor/${size}x${size}/apps/kernmark.png")
done

# --- Control fields ---------------------------------------------------------

field() { dpkg-deb --field "$deb" "$1"; }

[[ $(field Package) == kernmark ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', the project's is $version"
[[ $(field Section) == science ]] || fail "Section is '$(field Section)'"
[[ $(field Priority) == optional ]] || fail "Priority is '$(field Priority)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -z $(field Homepage) ]] || fail "Homepage is set: $(field Homepage)"
[[ $(field Description) == *カーンマーク* ]] || fail "the description lacks the Japanese name"

# Package names of Depends, without versions; alternatives count as well.
mapfile -t depends < <(field Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | grep -v '^$')
required_depends=('libshp[0-9]+' 'libqt6core6' 'libqt6gui6' 'libqt6widgets6' 'libqt6svg6' 'qt6-translations-l10n'
                  'fonts-ipafont-gothic' 'fonts-japanese-gothic')
for pattern in "${required_depends[@]}"; do
    # A here-string, not a pipe: grep -q stops at the first match, and
    # under pipefail the writer's SIGPIPE would fail the check at random.
    grep -Eqx "$pattern" <<<"$(printf '%s\n' "${depends[@]}")" ||
        fail "Depends ($(field Depends)) names no package matching $pattern"
done
build_only='-dev$|^(cmake|make|g\+\+.*|gcc.*|clang.*|pkg-config|valgrind|xvfb|xauth|dpkg-dev|lintian|file)$'
for pkg in "${depends[@]}"; do
    [[ $pkg =~ $build_only ]] && fail "Depends names the build-only package $pkg"
    [[ $pkg == libgdal* ]] && fail "Depends names $pkg: GDAL belongs to kernmark-layer"
done
[[ $(field Recommends) == *kernmark-layer* ]] || fail "Recommends ($(field Recommends)) does not name kernmark-layer"

# --- Files, owners and modes ------------------------------------------------

# check_files DEB "MODE PATH"...: the package installs exactly these files,
# with these modes, and every file and folder belongs to root.
check_files() {
    local package=$1
    shift
    declare -A listed_mode=()
    local mode owner path
    while read -r mode owner _size _date _time path _rest; do
        path=${path#./}
        [[ $owner == root/root ]] || fail "$path is owned by $owner"
        case $mode in
            d*) [[ $mode == drwxr-xr-x ]] || fail "folder $path has mode $mode" ;;
            -*) listed_mode[$path]=$mode ;;
            *) fail "$path is neither a file nor a folder ($mode)" ;;
        esac
    done < <(dpkg-deb --contents "$package")

    declare -A expected=()
    local entry
    for entry in "$@"; do
        read -r mode path <<<"$entry"
        expected[$path]=1
        if [[ -z ${listed_mode[$path]:-} ]]; then
            fail "$path is missing"
        elif [[ ${listed_mode[$path]} != "$mode" ]]; then
            fail "$path has mode ${listed_mode[$path]}, not $mode"
        fi
    done
    for path in "${!listed_mode[@]}"; do
        [[ -n ${expected[$path]:-} ]] || fail "$path is in $(basename "$package") but not expected"
    done
}
check_files "$deb" "${expected_files[@]}"

# --- What is inside ---------------------------------------------------------

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb --extract "$deb" "$tree" || fail "dpkg-deb --extract failed"

for program in kernmark kernmark-cli; do
    binary=$tree/usr/bin/$program
    [[ -f $binary ]] || continue
    sections=$(readelf --section-headers --wide "$binary") || { fail "$program is not an ELF file"; continue; }
    grep -Eq ' \.(symtab|debug_[a-z]+) ' <<<"$sections" && fail "$program is not stripped"
done

if [[ -x $tree/usr/bin/kernmark-cli ]]; then
    shown=$("$tree/usr/bin/kernmark-cli" --version)
    [[ $shown == "kernmark-cli $version" ]] || fail "kernmark-cli --version says '$shown'"
fi

changelog_top=$(zcat "$tree/usr/share/doc/kernmark/changelog.gz" 2>/dev/null | head -n 1)
[[ $changelog_top == "kernmark ($version) "* ]] ||
    fail "the changelog's latest entry is '$changelog_top', not version $version"

# Each manual page has the parts a user looks for, and names every option
# that the program's own usage text lists.
for program in kernmark kernmark-cli; do
    page=$tree/usr/share/man/man1/$program.1.gz
    [[ -f $page ]] || continue
    text=$(zcat "$page" | sed 's/\\-/-/g')
    for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES; do
        grep -q "^\.SH \"\?$heading\"\?$" <<<"$text" || fail "$program.1 has no $heading section"
    done
done
if [[ -x $tree/usr/bin/kernmark-cli && -f $tree/usr/share/man/man1/kernmark-cli.1.gz ]]; then
    page=$(zcat "$tree/usr/share/man/man1/kernmark-cli.1.gz" | sed 's/\\-/-/g')
    for option in $("$tree/usr/bin/kernmark-cli" --help | grep -Eo -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$option" <<<"$page" || fail "kernmark-cli.1 does not describe $option"
    done
fi

# --- The layer package -------------------------------------------------------

sample=$(cd "$(dirname "$0")/.." && pwd)/sample
if ((${#layer_debs[@]} == 0)); then
    fail "no kernmark-layer_${version}_*.deb in $deb_dir"
else
    layer_deb=${layer_debs[0]}
    echo "Checking $layer_deb"
    lfield() { dpkg-deb --field "$layer_deb" "$1"; }
    [[ $(lfield Package) == kernmark-layer ]] || fail "kernmark-layer: Package is '$(lfield Package)'"
    [[ $(lfield Version) == "$version" ]] || fail "kernmark-layer: Version is '$(lfield Version)'"
    [[ $(lfield Section) == science ]] || fail "kernmark-layer: Section is '$(lfield Section)'"
    layer_depends=$(lfield Depends)
    grep -Eq '(^|, )libgdal[0-9]+( |,|$)' <<<"$layer_depends" ||
        fail "kernmark-layer: Depends ($layer_depends) names no libgdal package"
    grep -Fq "kernmark (= $version)" <<<"$layer_depends" ||
        fail "kernmark-layer: Depends ($layer_depends) lacks kernmark (= $version)"

    module=$(dpkg-deb --contents "$layer_deb" | grep -Eo 'usr/lib/[^ ]*/kernmark/kernmark-layer\.so$')
    [[ -n $module ]] || fail "kernmark-layer: no usr/lib/<multiarch>/kernmark/kernmark-layer.so"
    source_module=${module%/kernmark-layer.so}/kernmark-gdal-source.so
    group_module=${module%/kernmark-layer.so}/kernmark-group.so
    check_files "$layer_deb" "-rw-r--r-- $module" "-rw-r--r-- $source_module" "-rw-r--r-- $group_module" \
        "-rw-r--r-- usr/share/doc/kernmark-layer/copyright" \
        "-rw-r--r-- usr/share/doc/kernmark-layer/changelog.gz"

    # Both packages in one tree, as installed: --layer writes a GeoPackage.
    # The main package alone: --layer names the package to install.
    both=$(mktemp -d)
    trap 'rm -rf "$tree" "$both"' EXIT
    dpkg-deb --extract "$deb" "$both" && dpkg-deb --extract "$layer_deb" "$both" || fail "dpkg-deb --extract failed"
    sections=$(readelf --section-headers --wide "$both/$module") || fail "kernmark-layer.so is not an ELF file"
    grep -Eq ' \.(symtab|debug_[a-z]+) ' <<<"$sections" && fail "kernmark-layer.so is not stripped"
    changelog_top=$(zcat "$both/usr/share/doc/kernmark-layer/changelog.gz" 2>/dev/null | head -n 1)
    [[ $changelog_top == "kernmark-layer ($version) "* ]] ||
        fail "kernmark-layer's changelog begins '$changelog_top', not version $version"

    cp "$sample"/sample.shp "$sample"/sample.shx "$both"
    "$both/usr/bin/kernmark-cli" --layer gpkg "$both/sample.shp" 2>"$both/err.txt" ||
        fail "kernmark-cli --layer gpkg with both packages: status $? ($(cat "$both/err.txt"))"
    [[ $(head -c 15 "$both/sample_points.gpkg" 2>/dev/null) == "SQLite format 3" ]] ||
        fail "kernmark-cli --layer gpkg wrote no GeoPackage"
    # A GeoPackage goes to GDAL through the layer's package: a file that is
    # none is GDAL's "cannot open", and without the package, exit 69.
    echo "not a database" >"$both/city.gpkg"
    out=$("$both/usr/bin/kernmark-cli" "$both/city.gpkg" 2>"$both/err.txt")
    status=$?
    ((status == 1)) && [[ $out == "..cannot open $both/city.gpkg" ]] ||
        fail "kernmark-cli city.gpkg with both packages: status $status, '$out' ($(cat "$both/err.txt"))"
    if [[ -x $tree/usr/bin/kernmark-cli ]]; then
        "$tree/usr/bin/kernmark-cli" "$tree/city.gpkg" 2>"$tree/err.txt"
        status=$?
        ((status == 69)) || fail "kernmark-cli city.gpkg without kernmark-layer: status $status, not 69"
        cp "$sample"/sample.shp "$sample"/sample.shx "$tree"
        "$tree/usr/bin/kernmark-cli" --layer gpkg "$tree/sample.shp" 2>"$tree/err.txt"
        status=$?
        ((status == 69)) || fail "kernmark-cli --layer without kernmark-layer: status $status, not 69"
        grep -q "kernmark-layer パッケージが要ります" "$tree/err.txt" ||
            fail "kernmark-cli --layer without kernmark-layer says: $(cat "$tree/err.txt")"
        "$tree/usr/bin/kernmark-cli" --place label --group-by code "$tree/sample.shp" 2>"$tree/err.txt"
        status=$?
        ((status == 69)) && (($(wc -l <"$tree/err.txt") == 1)) ||
            fail "kernmark-cli --group-by without kernmark-layer: status $status, not 69 ($(cat "$tree/err.txt"))"
    fi
fi

# --- The QGIS provider's package ---------------------------------------------

if ((${#qgis_debs[@]} == 0)); then
    fail "no kernmark-qgis_${version}_all.deb in $deb_dir"
else
    qgis_deb=${qgis_debs[0]}
    echo "Checking $qgis_deb"
    qfield() { dpkg-deb --field "$qgis_deb" "$1"; }
    [[ $(qfield Package) == kernmark-qgis ]] || fail "kernmark-qgis: Package is '$(qfield Package)'"
    [[ $(qfield Version) == "$version" ]] || fail "kernmark-qgis: Version is '$(qfield Version)'"
    [[ $(qfield Architecture) == all ]] || fail "kernmark-qgis: Architecture is '$(qfield Architecture)'"
    [[ $(qfield Section) == science ]] || fail "kernmark-qgis: Section is '$(qfield Section)'"
    qgis_depends=$(qfield Depends)
    for needed in "kernmark (= $version)" "kernmark-layer (= $version)" python3-qgis; do
        grep -Fq "$needed" <<<"$qgis_depends" || fail "kernmark-qgis: Depends ($qgis_depends) lacks $needed"
    done
    plugin=usr/share/qgis/python/plugins/kernmark
    plugin_files=()
    for file in __init__.py algorithms.py command.py groups.py plugin.py points.py progress.py provider.py source_file.py \
        texts.py metadata.txt icon.svg; do
        plugin_files+=("-rw-r--r-- $plugin/$file")
    done
    check_files "$qgis_deb" "${plugin_files[@]}" \
        "-rw-r--r-- usr/share/doc/kernmark-qgis/copyright" \
        "-rw-r--r-- usr/share/doc/kernmark-qgis/changelog.gz"

    all=$(mktemp -d)
    trap 'rm -rf "$tree" "${both:-}" "$all"' EXIT
    for package in "$deb" "${layer_debs[@]:0:1}" "$qgis_deb"; do
        dpkg-deb --extract "$package" "$all" || fail "dpkg-deb --extract $package failed"
    done
    metadata=$all/$plugin/metadata.txt
    grep -qx "version=$version" "$metadata" || fail "kernmark-qgis: metadata.txt has $(grep '^version=' "$metadata")"
    grep -qx "hasProcessingProvider=yes" "$metadata" || fail "kernmark-qgis: metadata.txt lacks hasProcessingProvider=yes"
    changelog_top=$(zcat "$all/usr/share/doc/kernmark-qgis/changelog.gz" 2>/dev/null | head -n 1)
    [[ $changelog_top == "kernmark-qgis ($version) "* ]] ||
        fail "kernmark-qgis's changelog begins '$changelog_top', not version $version"

    # QGIS finds the plugin where the package puts it and runs the packaged
    # kernmark-cli; with a profile of this check's own.
    qgis_process=$(command -v qgis_process.bin || true)
    if [[ -z $qgis_process ]]; then
        echo "Note: no qgis_process.bin, the packaged plugin was not run"
    else
        export QT_QPA_PLATFORM=offscreen QGIS_CUSTOM_CONFIG_PATH=$all/profile QGIS_PLUGINPATH=$all/usr/share/qgis/python/plugins
        export PATH=$all/usr/bin:$PATH
        cp "$sample"/sample.shp "$sample"/sample.shx "$all"
        "$qgis_process" plugins enable kernmark >"$all/enable.txt" 2>&1 || fail "qgis_process plugins enable kernmark: $(cat "$all/enable.txt")"
        "$qgis_process" run kernmark:label -- INPUT="$all/sample.shp" OUTPUT="$all/points.gpkg" >"$all/run.txt" 2>&1 ||
            fail "qgis_process run kernmark:label with the packages: $(cat "$all/run.txt")"
        grep -q "^$all/usr/bin/kernmark-cli --progress" "$all/run.txt" || fail "the packaged plugin did not run the packaged kernmark-cli"
        [[ $(head -c 15 "$all/points.gpkg" 2>/dev/null) == "SQLite format 3" ]] || fail "the packaged plugin wrote no GeoPackage"
        [[ ! -e $all/sample.csv ]] || fail "the packaged plugin wrote a table beside the source"
    fi
fi

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "All checks passed"
