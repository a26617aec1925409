#!/usr/bin/env bash
# Takes pictures of the window as a person sees it: the `kernmark` program
# under a virtual X server with a window manager, settings from a scratch
# folder holding a sample file name, standard output to a file as from a
# desktop menu. The second picture is the error box after 作成実行, since
# the sample file does not exist. Writes docs/window.png and
# docs/error-box.png by default.
#
#   ui/take-screenshot.sh [BUILD_FOLDER] [OUTPUT.png] [ERROR_BOX.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/window.png}
box_out=${3:-docs/error-box.png}
program="$build/ui/kernmark"
[[ -x "$program" ]] || { echo "take-screenshot: $program is not built" >&2; exit 1; }

tools/install-deps.sh xvfb xauth openbox x11-utils imagemagick xdotool

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config"
printf '[files]\nName=/home/chizu/データ/市町村界.shp\n[scale]\nketa=3\n' > "$scratch/config/win.ini"

cat > "$scratch/inside.sh" <<'INSIDE'
set -euo pipefail
program=$1 out=$2 box_out=$3
openbox 2>/dev/null & wm=$!
sleep 1
XDG_CONFIG_HOME=$SCRATCH/config "$program" >"$SCRATCH/stdout" & app=$!
id=
for _ in $(seq 50); do
    id=$(xwininfo -name 'カーンマーク' 2>/dev/null | awk '/Window id:/ {print $4}') && [[ -n "$id" ]] && break
    sleep 0.2
done
[[ -n "$id" ]] || { echo "take-screenshot: the window did not appear" >&2; exit 1; }
sleep 1  # let the window manager decorate and the window paint
import -frame -window "$id" "$out"
# The box opens over the window; the picture takes in both.
xdotool mousemove --window "$id" 429 100 click 1
sleep 2
eval "$(xwininfo -id "$id" -frame | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}')"
import -window root -crop "541x228+$((x - 20))+$((y - 40))" +repage "$box_out"
kill "$app" "$wm"
INSIDE
SCRATCH="$scratch" xvfb-run -a -s "-screen 0 1024x600x24" bash "$scratch/inside.sh" "$program" "$out" "$box_out"
echo "wrote $out and $box_out"
