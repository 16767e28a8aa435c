#!/usr/bin/env bash
# The window's exploring as a user sees it: the time from an X input event to the
# changed pixels on the screen, for a drag step, a wheel notch and a jump (Gehe zu
# Zahl near 10^18), with the paint box at 684x643 and at 3840x2160, in a virtual X
# server of its own. By hand, never part of the test run.
# Usage: bench/explorer_latency.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
missing=()
for package in libx11-dev libxtst-dev xvfb xdotool; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
out=$(mktemp -d)
trap 'rm -rf "$out"; kill "${app:-0}" "${server:-0}" 2>/dev/null || true' EXIT
cc -O2 -o "$out/eventlatency" "$here/eventlatency.c" -lX11 -lXtst

export DISPLAY=:93 XDG_RUNTIME_DIR="$out/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
Xvfb "$DISPLAY" -screen 0 3900x2300x24 >/dev/null 2>&1 &
server=$!
sleep 1
caption='Varnik-Spirale, Archimedische Primzahlspirale'
for size in 684x643 3840x2160; do
    "$program" >/dev/null 2>&1 &
    app=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${caption}\$" | head -n 1)
    width=${size%x*}
    height=${size#*x}
    # The strip below the paint box is 40 pixels high at scale 1.
    xdotool windowmove --sync "$window" 0 0 2>/dev/null || true
    xdotool windowsize --sync "$window" "$width" $((height + 40)) 2>/dev/null || true
    sleep 1
    box=$(xdotool search --onlyvisible --name "^${caption}\$" | head -n 1)
    echo "== paint box $size"
    "$out/eventlatency" "$box" $((height / 2)) drag 40
    "$out/eventlatency" "$box" $((height / 2)) wheel 10
    xdotool windowfocus --sync "$window"
    xdotool key ctrl+g
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Gehe zu Zahl$' | head -n 1)
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 5 '999999999999999989'
    printf 'jump to 999.999.999.999.999.989, '
    "$out/eventlatency" "$box" 8 key 1 # a row the dialog, centred over the box, does not cover
    kill "$app"
    wait "$app" 2>/dev/null || true
done
