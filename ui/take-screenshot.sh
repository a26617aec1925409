#!/usr/bin/env bash
# Takes a picture of the window as a person sees it: the `kernmark` program
# under a virtual X server with a window manager, settings from a scratch
# folder holding a sample file name. Writes docs/window.png by default.
#
#   ui/take-screenshot.sh [BUILD_FOLDER] [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/window.png}
program="$build/ui/kernmark"
[[ -x "$program" ]] || { echo "take-screenshot: $program is not built" >&2; exit 1; }

tools/install-deps.sh xvfb xauth openbox x11-utils imagemagick

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config"
printf '[files]\nName=/home/chizu/データ/市町村界.shp\n[scale]\nketa=3\n' > "$scratch/config/win.ini"

cat > "$scratch/inside.sh" <<'INSIDE'
set -euo pipefail
program=$1 out=$2
openbox 2>/dev/null & wm=$!
sleep 1
XDG_CONFIG_HOME=$SCRATCH/config "$program" & app=$!
id=
for _ in $(seq 50); do
    id=$(xwininfo -name 'カーンマーク' 2>/dev/null | awk '/Window id:/ {print $4}') && [[ -n "$id" ]] && break
    sleep 0.2
done
[[ -n "$id" ]] || { echo "take-screenshot: the window did not appear" >&2; exit 1; }
sleep 1  # let the window manager decorate and the window paint
import -frame -window "$id" "$out"
kill "$app" "$wm"
INSIDE
SCRATCH="$scratch" xvfb-run -a -s "-screen 0 1024x600x24" bash "$scratch/inside.sh" "$program" "$out"
echo "wrote $out"
