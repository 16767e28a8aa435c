#!/usr/bin/env bash
# Starts varnik-spirale on the X display this runs on, checks that the window is
# centred, clicks the up arrow of "Abstand" and the check box, and compares a
# screenshot of the paint box with varnik-render's picture for spacing 3,
# length 360, Archimedean spiral.
# Usage: window_e2e.sh PROGRAM RENDERER OUTPUT_DIR
set -euo pipefail
program=$1
renderer=$2
out=$3
caption='Varnik-Spirale, Archimedische Primzahlspirale'

rm -rf "$out"
mkdir -p "$out"
export XDG_RUNTIME_DIR="$out/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$program" >"$out/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${caption}\$" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
screen_width=1280
screen_height=1024
if [[ "$WIDTH" != 684 || "$HEIGHT" != 684 ]]; then
    echo "FAIL: window is ${WIDTH}x${HEIGHT}, not 684x684"
    exit 1
fi
if [[ "$X" != $(((screen_width - WIDTH) / 2)) || "$Y" != $(((screen_height - HEIGHT) / 2)) ]]; then
    echo "FAIL: window at $X,$Y is not centred on the ${screen_width}x${screen_height} screen"
    exit 1
fi

# Positions within the window: the strip starts at y 643; the up arrow of
# "Abstand" is the upper half of 113,8 16x24, the check box's box at 496,12.
xdotool mousemove --window "$window" 121 657 click 1
sleep 0.5
xdotool mousemove --window "$window" 504 663 click 1
sleep 1
xdotool mousemove --window "$window" 600 20 # the pointer off the strip, no hover effects in the picture

import -window root "$out/screen.png"
convert "$out/screen.png" -crop "684x643+$X+$Y" +repage "$out/paintbox.png"
"$renderer" --spacing 3 --length 360 --archimedean --size 684x643 --output "$out/expected.png"

differing=$(compare -metric AE "$out/paintbox.png" "$out/expected.png" "$out/diff.png" 2>&1 || true)
if [[ "$differing" != 0 ]]; then
    echo "FAIL: $differing pixels of the paint box differ from varnik-render's picture; see $out/{paintbox,expected,diff}.png"
    exit 1
fi
echo "PASS: window centred, arrow and check box clicked, paint box equals varnik-render's picture"
