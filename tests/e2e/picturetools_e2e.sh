#!/usr/bin/env bash
# Starts varnik-spirale on the X display this runs on, rests the pointer on the
# disc of 2 and checks that the read-out window shows, then saves the picture with
# Ctrl+S and a path typed into the dialog, and compares the file with
# varnik-render's picture of the same values; then marks a polynomial typed into
# the Ctrl+M dialog and compares the paint box with varnik-render --mark.
# Usage: picturetools_e2e.sh PROGRAM RENDERER OUTPUT_DIR
set -euo pipefail
program=$1
renderer=$2
out=$3
caption='Varnik-Spirale, Archimedische Primzahlspirale'

rm -rf "$out"
mkdir -p "$out"
export XDG_RUNTIME_DIR="$out/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export HOME="$out/home" # the dialog starts in a pictures folder of this run's own
mkdir -p "$HOME"

"$program" >"$out/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${caption}\$" | head -n 1)
sleep 0.5

# The start picture: centre (342, 321), 2 one grid step (4 pixels) above it.
xdotool mousemove --window "$window" 342 317
sleep 0.6
if ! readout=$(timeout 5 xdotool search --sync --onlyvisible --name '^Varnik-Spirale Zahl$' | head -n 1); then
    echo "FAIL: no read-out beside the pointer over the disc of 2"
    exit 1
fi
import -window root "$out/readout.png"
xdotool mousemove --window "$window" 342 660 # onto the strip: the read-out goes
sleep 0.5
if xdotool search --onlyvisible --name '^Varnik-Spirale Zahl$' >/dev/null; then
    echo "FAIL: the read-out stays after the pointer left the picture"
    exit 1
fi

xdotool windowfocus --sync "$window"
xdotool key ctrl+s
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Bild speichern unter$' | head -n 1)
xdotool windowfocus --sync "$dialog"
sleep 0.5
import -window root "$out/dialog.png"
xdotool key ctrl+a
xdotool type --delay 20 "$out/saved.png"
xdotool key Return
sleep 0.5
# Enter may first have closed the completer's list of matching files.
for _ in 1 2; do
    xdotool search --onlyvisible --name '^Bild speichern unter$' >/dev/null || break
    xdotool key Return
    sleep 0.5
done
for _ in $(seq 50); do
    [[ -f "$out/saved.png" ]] && break
    sleep 0.1
done
sleep 0.3
"$renderer" --spacing 2 --length 360 --size 684x643 --output "$out/expected.png"
differing=$(compare -metric AE "$out/saved.png" "$out/expected.png" "$out/diff.png" 2>&1 || true)
if [[ "$differing" != 0 ]]; then
    echo "FAIL: the saved picture differs from varnik-render's in $differing pixels; see $out/{saved,expected,diff}.png"
    exit 1
fi

xdotool windowfocus --sync "$window"
xdotool key ctrl+m
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Polynom markieren$' | head -n 1)
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 'k^2+k+41'
xdotool key Return
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y
import -window root "$out/screen-marked.png"
convert "$out/screen-marked.png" -crop "684x643+$X+$Y" +repage "$out/paintbox-marked.png"
"$renderer" --mark 'k^2+k+41' --size 684x643 --output "$out/expected-marked.png"
differing=$(compare -metric AE "$out/paintbox-marked.png" "$out/expected-marked.png" "$out/diff-marked.png" 2>&1 || true)
if [[ "$differing" != 0 ]]; then
    echo "FAIL: the marked paint box differs from varnik-render --mark in $differing pixels; see $out/*-marked.png"
    exit 1
fi
echo "PASS: the read-out shows over a number and goes off the picture; Ctrl+S saved varnik-render's picture;"
echo "      Ctrl+M marked the polynomial as varnik-render --mark does"
