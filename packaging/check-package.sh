#!/usr/bin/env bash
# Inspects the Debian package that `make deb` wrote: its control fields, the
# files it installs with their owners and modes, the binaries inside, and
# the manual pages against the options the program knows.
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
    printf '%s\n' "${depends[@]}" | grep -Eqx "$pattern" ||
        fail "Depends ($(field Depends)) names no package matching $pattern"
done
build_only='-dev$|^(cmake|make|g\+\+.*|gcc.*|clang.*|pkg-config|valgrind|xvfb|xauth|dpkg-dev|lintian|file)$'
for pkg in "${depends[@]}"; do
    [[ $pkg =~ $build_only ]] && fail "Depends names the build-only package $pkg"
done

# --- Files, owners and modes ------------------------------------------------

declare -A listed_mode=()
while read -r mode owner _size _date _time path _rest; do
    path=${path#./}
    [[ $owner == root/root ]] || fail "$path is owned by $owner"
    case $mode in
        d*) [[ $mode == drwxr-xr-x ]] || fail "folder $path has mode $mode" ;;
        -*) listed_mode[$path]=$mode ;;
        *) fail "$path is neither a file nor a folder ($mode)" ;;
    esac
done < <(dpkg-deb --contents "$deb")

declare -A expected=()
for entry in "${expected_files[@]}"; do
    read -r mode path <<<"$entry"
    expected[$path]=1
    if [[ -z ${listed_mode[$path]:-} ]]; then
        fail "$path is missing"
    elif [[ ${listed_mode[$path]} != "$mode" ]]; then
        fail "$path has mode ${listed_mode[$path]}, not $mode"
    fi
done
for path in "${!listed_mode[@]}"; do
    [[ -n ${expected[$path]:-} ]] || fail "$path is in the package but not expected"
done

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

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "All checks passed"
