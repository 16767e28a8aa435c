#!/usr/bin/env bash
# Starts varnik-spirale on the X display this runs on and explores the square
# spiral with the real pointer and keys: Ctrl+G to 10^18 (the paint box then
# equals varnik-render --center), the read-out on it, a wheel notch at the
# centre (varnik-render --spacing 3), a drag that the picture follows pixel for
# pixel, and Ctrl+Home back to the picture of the fields.
# Usage: explorer_e2e.sh PROGRAM RENDERER OUTPUT_DIR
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
sleep 0.5

# The paint box as it is on the screen now, into $out/$1.png, with the pointer
# and so the read-out away from it.
shoot() {
    xdotool mousemove --window "$window" 342 700
    sleep 0.4
    eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y
    import -window root "$out/screen-$1.png"
    convert "$out/screen-$1.png" -crop "684x643+$X+$Y" +repage "$out/$1.png"
}
# Fails unless the box shot $1 equals the picture file $2 in every pixel.
same() {
    local differing
    differing=$(compare -metric AE "$out/$1.png" "$2" "$out/diff-$1.png" 2>&1 || true)
    if [[ "$differing" != 0 ]]; then
        echo "FAIL: $3: $differing pixels differ; see $out/$1.png, $2 and $out/diff-$1.png"
        exit 1
    fi
}

xdotool windowfocus --sync "$window"
xdotool key ctrl+g
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Gehe zu Zahl$' | head -n 1)
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 '1.000.000.000.000.000.000'
xdotool key Return
sleep 1
if ! timeout 5 xdotool search --sync --onlyvisible --name '^Varnik-Spirale Zahl$' >/dev/null; then
    echo "FAIL: no read-out on the number gone to"
    exit 1
fi
shoot far
"$renderer" --center 1000000000000000000 --size 684x643 --output "$out/expected-far.png"
same far "$out/expected-far.png" "the box at 10^18 differs from varnik-render --center"

# A wheel notch on the centre pixel: spacing 3 around the same number.
xdotool mousemove --window "$window" 342 321
sleep 0.2
xdotool click 4
sleep 0.5
shoot zoomed
"$renderer" --center 1000000000000000000 --spacing 3 --size 684x643 --output "$out/expected-zoomed.png"
same zoomed "$out/expected-zoomed.png" "after a wheel notch the box differs from varnik-render --spacing 3"

# A drag by (40, 24): what stays in sight lies 40 pixels right and 24 down.
xdotool mousemove --window "$window" 342 321
sleep 0.1
xdotool mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --window "$window" $((342 + 10 * step)) $((321 + 6 * step))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.5
shoot dragged
convert "$out/zoomed.png" -crop 644x619+0+0 +repage "$out/zoomed-kept.png"
convert "$out/dragged.png" -crop 644x619+40+24 +repage "$out/dragged-kept.png"
differing=$(compare -metric AE "$out/dragged-kept.png" "$out/zoomed-kept.png" "$out/diff-drag.png" 2>&1 || true)
if [[ "$differing" != 0 ]]; then
    echo "FAIL: the picture did not follow the pointer: $differing pixels differ; see $out/*-kept.png"
    exit 1
fi

xdotool windowfocus --sync "$window"
xdotool key ctrl+Home
sleep 0.5
shoot home
"$renderer" --spacing 3 --length 360 --size 684x643 --output "$out/expected-home.png"
same home "$out/expected-home.png" "after Ctrl+Home the box differs from the picture of the fields"
echo "PASS: Ctrl+G went to 10^18 with the read-out; the wheel zoomed around the pointer; the picture followed"
echo "      a drag pixel for pixel; Ctrl+Home brought back the picture of the fields"
