#!/usr/bin/env bash
# The window on a real X server with a window manager, driven as a person
# drives it, started as a desktop menu starts it: standard output to a file.
#
#   desktop-session-test.sh KERNMARK SESSION_FILES_TOOL [SCREENSHOT.png]
#
# A missing file and a file of points each give the error box with the
# window kept, and closing it then saves the name and ends with status 0;
# the user's own table beside the points stays as it was; the window shows
# our icon; a win.ini that cannot be written asks before closing without it;
# `kernmark FILE.shp` converts FILE; the open dialog reads Japanese; a
# Shift-JIS win.ini keeps its other entries byte for byte; during a long run
# of the label placement the progress bar moves, and closing the window asks
# whether to stop: はい leaves the old table byte for byte and nothing beside
# it, and saves the settings; a GeoJSON converts through the module that
# reads GDAL's sources, and a GeoPackage of two layers is an error box. Needs xvfb-run, openbox, xdotool and
# ImageMagick; the optional screenshot shows the box of a missing file.
# Waits are polls with long limits, for a loaded two-core machine.
set -euo pipefail
# Titles are found by their Japanese text, which needs a UTF-8 locale on
# both sides; a desktop session has one, a CI job may have none.
export LC_ALL=C.UTF-8
if [[ ${1:-} != --inside ]]; then
    exec xvfb-run -a -s "-screen 0 1024x600x24 -nolisten tcp" "$0" --inside "$@"
fi
shift
program=$(realpath "$1") make_files=$(realpath "$2") screenshot=${3:+$(realpath -m "$3")}

scratch=$(mktemp -d)
wm=
cleanup() {
    [[ -n $wm ]] && kill "$wm" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "desktop-session-test: $*" >&2; exit 1; }

# Polls `$@` every 0.2 s for up to 30 s.
wait_for() {
    for _ in $(seq 150); do "$@" && return 0; sleep 0.2; done
    return 1
}
visible_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
count_windows() { [[ $(visible_windows "$1" | wc -l) -eq $2 ]]; }
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

openbox >/dev/null 2>&1 & wm=$!
wait_for wm_ready || fail "openbox did not start"

mkdir -p "$scratch/config" "$scratch/data"
# A million small polygons: on one core the label placement takes seconds.
"$make_files" "$scratch/data" 1000000
# Another program's entries in Shift-JIS: [次期ペイント] 表示=表欄
others=$'[\x8E\x9F\x8A\xFA\x83\x79\x83\x43\x83\x93\x83\x67]\r\n\x95\x5C\x8E\xA6=\x95\x5C\x97\x5B\r\n'
printf '%s' "$others" > "$scratch/config/win.ini"
# The user's own table beside the points, an exported attribute table.
own_table=$'id,name\r\n1,\xE9\xA7\x85\r\n'
printf '%s' "$own_table" > "$scratch/data/points.csv"

app=
# Starts the program with standard output to a file and waits for its window;
# $cores, when set, are the only cores it may run on.
cores=
start() {
    XDG_CONFIG_HOME=$scratch/config ${cores:+taskset -c "$cores"} "$program" "$@" >"$scratch/stdout" 2>"$scratch/stderr" &
    app=$!
    wait_for count_windows カーンマーク 1 || fail "the window did not appear ($*)"
    main=$(visible_windows カーンマーク)
    sleep 0.5  # let it take the focus and paint
}
# Clicks the control whose client-area centre is at x y.
click() {
    xdotool mousemove --window "$main" "$1" "$2" click 1
}
press_run() { click 429 100; }           # 作成実行: left 392, top 88, 75 x 25
# Closes the window as its title bar's close button does, and checks the exit status.
close_and_expect_status() {
    xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
    local status=0
    wait_for bash -c "! kill -0 $app 2>/dev/null" || fail "the window did not close"
    wait "$app" || status=$?
    [[ $status -eq $1 ]] || fail "exit status $status, expected $1"
}
saved_name() { sed -n 's/^Name=//p' "$scratch/config/win.ini" | tr -d '\r'; }
other_entries_kept() {
    local LC_ALL=C  # ${#...} in bytes, not characters
    [[ $(head -c ${#others} "$scratch/config/win.ini" | od -An -tx1) == $(printf '%s' "$others" | od -An -tx1) ]]
}

# 1 and 2: a fatal input check shows its line, the window stays, the close saves.
for case in missing points; do
    shp=$scratch/data/$case.shp
    line="..cannot open $shp"
    [[ $case == points ]] && line="..cannot polygon data $shp"
    start "$shp"
    if [[ $case == missing ]]; then
        icon=$(xprop -id "$main" _NET_WM_ICON)  # whole, not into grep -q: pipefail and SIGPIPE
        [[ $icon == *"Icon (16 x 16)"* ]] || fail "the window has no icon"
    fi
    press_run
    wait_for count_windows カーンマーク 2 || fail "$case: no error box"
    [[ $(cat "$scratch/stdout") == "$line" ]] || fail "$case: standard output holds '$(cat "$scratch/stdout")'"
    [[ $case == missing && -n $screenshot ]] && { sleep 0.5; import -window root "$screenshot"; }
    xdotool key --clearmodifiers Return  # the box has the focus; OK
    wait_for count_windows カーンマーク 1 || fail "$case: the box did not go"
    kill -0 "$app" 2>/dev/null || fail "$case: the program ended"
    close_and_expect_status 0
    [[ $(saved_name) == "$shp" ]] || fail "$case: saved name '$(saved_name)'"
    other_entries_kept || fail "$case: other programs' entries changed"
done
[[ ! -e $scratch/data/missing.csv ]] || fail "a table beside the missing file"
[[ $(od -An -tx1 "$scratch/data/points.csv") == $(printf '%s' "$own_table" | od -An -tx1) ]] ||
    fail "the table beside the points changed: $(od -c "$scratch/data/points.csv" | head -3)"

# A win.ini that cannot be written: the close asks; いいえ (Enter) keeps the
# window, はい closes it without the settings.
printf 'not a folder' > "$scratch/plain"
XDG_CONFIG_HOME=$scratch/plain "$program" >"$scratch/stdout" 2>"$scratch/stderr" &
app=$!
wait_for count_windows カーンマーク 1 || fail "the window did not appear (unwritable win.ini)"
main=$(visible_windows カーンマーク)
sleep 0.5
for answer in Return "Tab space"; do
    xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
    wait_for count_windows カーンマーク 2 || fail "no question when win.ini cannot be written"
    xdotool key --clearmodifiers $answer
    [[ $answer == Return ]] || break
    wait_for count_windows カーンマーク 1 || fail "the question did not go"
    kill -0 "$app" 2>/dev/null || fail "いいえ ended the program"
done
wait_for bash -c "! kill -0 $app 2>/dev/null" || fail "はい did not close the window"
status=0
wait "$app" || status=$?
[[ $status -eq 0 ]] || fail "closing without the settings: exit status $status"
[[ $(cat "$scratch/plain") == "not a folder" ]] || fail "the unwritable settings path changed"

# 3: the file from the command line; the dialog on the way reads Japanese.
start "$scratch/data/square.shp"
click 429 12  # 参　照: left 392, top 0
wait_for count_windows 開く 1 || fail "no open dialog titled 開く"
xdotool key --clearmodifiers Escape
wait_for count_windows 開く 0 || fail "the dialog did not close"
press_run
status=0
wait_for bash -c "! kill -0 $app 2>/dev/null" || fail "the window did not close after the run"
wait "$app" || status=$?
[[ $status -eq 0 ]] || fail "run: exit status $status"
[[ $(cat "$scratch/data/square.csv") == $'no,X,Y,iPart,leng_a\r\n0,5.000,5.000,1,1000000000\r' ]] ||
    fail "table: $(od -c "$scratch/data/square.csv" | head)"
[[ $(saved_name) == "$scratch/data/square.shp" ]] || fail "run: saved name '$(saved_name)'"
other_entries_kept || fail "run: other programs' entries changed"
# 5: a source GDAL reads, through the module loaded for it alone: a GeoJSON
# converts as the shapefile of the same square did, and a GeoPackage of two
# layers, which the window cannot choose between, is an error box naming
# them, the window kept and no table written. A build without the module
# (KERNMARK_GDAL_SOURCE unset) cannot open the GeoJSON.
rm "$scratch/data/square.csv"
printf '%s' '{"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {},
 "geometry": {"type": "Polygon", "coordinates": [[[0,0],[0,10],[10,10],[10,0],[0,0]]]}}]}' >"$scratch/data/square.geojson"
start "$scratch/data/square.geojson"
press_run
if [[ ${KERNMARK_GDAL_SOURCE:-} == 1 ]]; then
    status=0
    wait_for bash -c "! kill -0 $app 2>/dev/null" || fail "the window did not close after the GeoJSON's run"
    wait "$app" || status=$?
    [[ $status -eq 0 ]] || fail "GeoJSON run: exit status $status"
    cmp -s "$scratch/data/square.csv" <(printf 'no,X,Y,iPart,leng_a\r\n0,5.000,5.000,1,1000000000\r\n') ||
        fail "GeoJSON table: $(od -c "$scratch/data/square.csv" | head)"
    ogr2ogr -f GPKG -nln parcels "$scratch/data/two.gpkg" "$scratch/data/square.geojson"
    ogr2ogr -update -nln blocks "$scratch/data/two.gpkg" "$scratch/data/square.geojson"
    start "$scratch/data/two.gpkg"
    press_run
    wait_for count_windows カーンマーク 2 || fail "two layers: no error box"
    [[ ! -s $scratch/stdout ]] || fail "two layers: standard output holds '$(cat "$scratch/stdout")'"
    xdotool key --clearmodifiers Return
    wait_for count_windows カーンマーク 1 || fail "two layers: the box did not go"
    close_and_expect_status 0
    [[ ! -e $scratch/data/two.csv ]] || fail "a table of one of two layers"
else
    wait_for count_windows カーンマーク 2 || fail "GeoJSON without the module: no error box"
    [[ $(cat "$scratch/stdout") == "..cannot open $scratch/data/square.geojson" ]] ||
        fail "GeoJSON without the module: standard output holds '$(cat "$scratch/stdout")'"
    xdotool key --clearmodifiers Return
    wait_for count_windows カーンマーク 1 || fail "GeoJSON without the module: the box did not go"
    close_and_expect_status 0
fi
# 4: a long run shows its progress, and closing during it asks; はい stops it.
# One core, so that the run outlasts the checks on any machine.
old_table=$'no,X,Y,iPart,leng_a\r\n0,1.000,2.000,1,1000000000\r\n'
printf '%s' "$old_table" > "$scratch/data/many.csv"
cores=0 start "$scratch/data/many.shp"
click 220 74   # the placement's list: left 112, top 64, 217 x 20
sleep 0.3
xdotool key --clearmodifiers Down Return  # its second entry, ラベル位置 (内接円の中心)
sleep 0.3
press_run
# The bar's row, 465 x 20 at 16, 120, a second apart.
bar() { import -window "$main" -crop 465x20+16+120 +repage "$scratch/bar-$1.png"; }
sleep 1.5; bar 1; sleep 1; bar 2
kill -0 "$app" 2>/dev/null || fail "the run ended before it could be watched"
differing=$(compare -metric AE "$scratch/bar-1.png" "$scratch/bar-2.png" /dev/null 2>&1 || true)
[[ $differing =~ ^[0-9]+$ && $differing -gt 0 ]] || fail "the progress bar did not move in a second ($differing)"
echo "desktop-session-test: the bar differs in $differing pixels a second apart"
xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
wait_for count_windows カーンマーク 2 || fail "no question on closing during the run"
xdotool key --clearmodifiers Tab space  # はい
status=0
wait_for bash -c "! kill -0 $app 2>/dev/null" || fail "はい did not close the window during the run"
wait "$app" || status=$?
[[ $status -eq 0 ]] || fail "stopped run: exit status $status"
[[ $(od -An -tx1 "$scratch/data/many.csv") == $(printf '%s' "$old_table" | od -An -tx1) ]] ||
    fail "the stopped run changed the table: $(head -c 200 "$scratch/data/many.csv" | od -c | head -3)"
leftovers=$(find "$scratch/data" -name '*many*' ! -name many.shp ! -name many.shx ! -name many.csv)
[[ -z $leftovers ]] || fail "the stopped run left $leftovers"
[[ $(saved_name) == "$scratch/data/many.shp" ]] || fail "stopped run: saved name '$(saved_name)'"
grep -q '^label=1' "$scratch/config/win.ini" || fail "stopped run: the label flag was not saved"
grep -q '^kind=1' "$scratch/config/win.ini" || fail "stopped run: the placement was not saved"
echo "desktop-session-test: error boxes kept the window, the run converted, win.ini kept its entries," \
     "the progress bar moved and a stopped run left the old table"
